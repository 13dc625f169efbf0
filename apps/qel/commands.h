// The qel commands: each registers its subcommand and options on the application and
// runs from the settings that parsing filled in. main() dispatches between them.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "rtl/System.h"

namespace CLI { class App; }

// Options shared by every command that compiles an expression.
struct TExprSettings {
  std::string Expression;
  std::string CodePage;          // empty: the locale's
  bool MatchCase = false;
};

struct TCompileSettings : TExprSettings {
  std::string To;                // empty: the program; else the candidate query for that engine
};

struct TMatchSettings : TExprSettings {
  bool WholeWords = false;
  Integer Near = 50;
  bool Stream = false;
  std::string File;              // empty or "-": standard input
  std::string Text;
  bool HaveText = false;
};

struct TFindSettings : TExprSettings {
  bool HaveExpression = false;   // grep, or find with -e or -f: the files' contents are tested
  bool ExprGiven = false;        // the expression came as grep's EXPR or find's -e
  std::string ExprFile;          // -f: the file holding the expression ("-": standard input)
  std::vector<std::string> Dirs; // the paths: folders, files, "-" for standard input
  std::vector<std::string> Masks;
  std::vector<std::string> Excludes;  // --exclude: names left out of the walk
  bool NoRecurse = false;
  int MaxDepth = -1;             // --max-depth; -1: not given
  bool IgnoreCaseMasks = false;
  bool SkipHidden = false;       // --no-hidden (the last of --hidden and --no-hidden counts)
  bool HiddenOn = false, HiddenOff = false;  // given: --hidden, --no-hidden
  bool SkipBinary = false;
  bool Follow = false;           // descend through links to folders (-L)
  std::string MinSize, MaxSize;
  std::string Attr;
  std::string Dates[6];          // one per TQelHxCheckDate, in its order
  bool WholeWords = false;
  Integer Near = 50;
  bool Threaded = false;
  int Jobs = 0;                  // content-test threads; 0: one per core
  bool Json = false;
  bool ProgressOn = false;       // neither: when standard error is a terminal
  bool ProgressOff = false;
  // What each hit prints (grep_output.h).
  bool Lines = false;            // -n: the lines that hold an accepted occurrence
  bool OnlyMatching = false;     // -o: the occurrences' bytes
  int Context = 0;               // -C N: lines around the matching ones
  bool ContextGiven = false;
  bool Count = false;            // -c: the number of accepted occurrences
  bool FilesWithMatches = false; // -l: the paths (the default)
  bool FilesWithoutMatch = false;// the paths of the files whose contents do not match
  bool Quiet = false;            // -q: the exit status only
  bool Null = false;             // -0: a zero byte after each path
  std::string Color = "auto";
  std::string Sort = "none";
  std::string Index;             // --index FILE: candidates from that index
  bool NoRefresh = false;        // with --index: no walk, the index's list of files
  std::string Postgres;          // --postgres CONNINFO: the shared index instead
};

// qel index build|update|status.
struct TIndexSettings {
  std::string Action;            // build, update or status
  std::vector<std::string> Dirs;
  std::string Db;                // empty: the default location
  std::string Postgres;          // libpq connection string: the index is in PostgreSQL
  std::string CodePage;
  int Jobs = 0;
  bool Binary = false;
  bool Json = false;
  bool Quick = false;
  bool ProgressOn = false;
  bool ProgressOff = false;
};

CLI::App* AddCompileCommand(CLI::App& App, TCompileSettings& Settings);
CLI::App* AddMatchCommand(CLI::App& App, TMatchSettings& Settings);
// find, and grep (find with the expression as its first argument).
CLI::App* AddFindCommand(CLI::App& App, TFindSettings& Settings);
CLI::App* AddGrepCommand(CLI::App& App, TFindSettings& Settings);

// Each returns the exit code; bad input raises TUsageError (cli_support.h).
int RunCompile(const TCompileSettings& Settings);
int RunMatch(const TMatchSettings& Settings);
int RunFind(const TFindSettings& Settings, bool IsGrep);

// The index (cmd_index.cpp): its command, grep's and find's options for it, the search
// through it (in place of Execute), and compile --to.
class TQelSearchFileGrep;
CLI::App* AddIndexCommand(CLI::App& App, TIndexSettings& Settings);
int RunIndex(const TIndexSettings& Settings);
void AddIndexOptions(CLI::App* Cmd, TFindSettings& Settings);
void ExecuteIndexed(TQelSearchFileGrep& Grep, const TFindSettings& Settings);
int RunCompileTo(const TCompileSettings& Settings);

// The GUI commands (gui_commands.cpp): registered for the help and the parse here,
// run by the program qel-gui, which qel runs only then.
std::vector<CLI::App*> AddGuiCommands(CLI::App& App);
// Runs the GUI command Name with its arguments: qel-gui takes the process's place.
int RunGuiCommand(const std::string& Name, const std::vector<std::string>& Arguments);

// Inside qel-gui (gui_main.cpp, cmd_builder.cpp): the visual search builder
// registers its subcommand and sets Run to the function that runs it.
CLI::App* AddBuilderCommand(CLI::App& App, std::function<int()>& Run);
// The Object Inspector on one component (cmd_inspect.cpp).
CLI::App* AddInspectCommand(CLI::App& App, std::function<int()>& Run);
// Registers the component with a property for every design editor (inspect_sample.cpp).
void RegisterInspectSamples();
// The shared design controls on one form (cmd_gallery.cpp).
CLI::App* AddGalleryCommand(CLI::App& App, std::function<int()>& Run);
