// qel find and qel grep: run the file search component over directories and print
// each hit as a path or as a JSON line, with optional progress on standard error.
// Tested by tests/apps/qel/qel_cli_test.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>
#include <type_traits>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include "cli_support.h"
#include "commands.h"
#include "grep_output.h"
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/Application.h"

namespace {

// By TQelHxCheckDate.
const char* const kDateOptions[QelHxCheckDateCount] = {
    "--created-after", "--created-before", "--accessed-after",
    "--accessed-before", "--modified-after", "--modified-before"};
const char* const kDateHelp[QelHxCheckDateCount] = {
    "Only entries created at or after D", "Only entries created at or before D",
    "Only entries last read at or after D", "Only entries last read at or before D",
    "Only entries last written at or after D", "Only entries last written at or before D"};
static_assert(std::extent_v<decltype(TFindSettings::Dates)> == QelHxCheckDateCount);

// Expr is find's -e or grep's EXPR, which with -f is the first PATH.
void AddSearchOptions(CLI::App* Cmd, TFindSettings& S, CLI::Option* Expr, bool Grep) {
  CLI::Option* File = Cmd->add_option("-f,--expr-file", S.ExprFile,
                                      "Read the search expression from FILE (- for standard input); with "
                                      "grep, EXPR is then the first PATH");
  Cmd->add_option("-m,--mask", S.Masks,
                  "File name mask with * and ? (a name, no /); repeatable, one mask each (default *)");
  Cmd->add_option("--exclude", S.Excludes,
                  "Leave out files and directories whose name matches MASK (* and ?, no /): not "
                  "searched, not entered; repeatable");
  Cmd->add_flag("--ignore-case-masks", S.IgnoreCaseMasks,
                "Compare the masks of -m and --exclude with names in either case");
  Cmd->add_flag("--no-recurse", S.NoRecurse, "Search only the given directories, not their subdirectories");
  Cmd->add_option("--max-depth", S.MaxDepth,
                  "Descend at most N levels: 1 searches only the entries of the directories given (as "
                  "--no-recurse), 0 only the files given (default: no limit)")
      ->check(CLI::Range(0, 999999999).description(""));
  CLI::Option* Hidden = Cmd->add_flag("--hidden", S.HiddenOn, "Search hidden files and directories, those whose name "
                                                  "starts with a dot (the default)");
  CLI::Option* NoHidden = Cmd->add_flag("--no-hidden", S.HiddenOff, "Leave out hidden files and directories (those given "
                                                       "as PATH are searched)");
  Cmd->add_flag("--skip-binary", S.SkipBinary,
                "Do not search the contents of binary files (a zero byte in their first 4 KiB); "
                "default: search them");
  Cmd->add_flag("-L,--follow", S.Follow,
                "Descend through symbolic links to directories (a link back into the path "
                "being walked is left out); without it they are listed but not entered");
  Cmd->add_option("--min-size", S.MinSize, "Only entries of at least N bytes (k, M, G suffixes: 1024-based)");
  Cmd->add_option("--max-size", S.MaxSize, "Only entries of at most N bytes (0: no limit)");
  Cmd->add_option("--attr", S.Attr,
                  "Only entries with all of these attributes: a comma list of readonly, hidden, "
                  "system, archive");
  for (int I = 0; I < QelHxCheckDateCount; ++I) Cmd->add_option(kDateOptions[I], S.Dates[I], kDateHelp[I]);
  Cmd->add_flag("--match-case", S.MatchCase, "Compare letters exactly (default: ignore case)");
  Cmd->add_flag("--whole-words", S.WholeWords, "Accept a word only between separators");
  Cmd->add_option("--near", S.Near, "Greatest distance in bytes (exclusive) between the words of a NEAR")
      ->check(CLI::Range(1, 999999999).description(""))  // below 1 no NEAR could ever match
      ->capture_default_str();
  Cmd->add_flag("--threaded", S.Threaded, "Run the search through the component's worker thread");
  Cmd->add_option("-j,--jobs", S.Jobs,
                  "Test file contents on N threads (default: one per core); the hits come in "
                  "the same order for every N, and 1 tests each file as the walk meets it")
      ->check(CLI::Range(1, 1024));
  Cmd->add_flag("--json", S.Json, "One JSON object per hit instead of its path (with -n or -c, its matches or counts)");
  CLI::Option* On = Cmd->add_flag("--progress", S.ProgressOn,
                                  "Show directories and files examined and hits on one updating "
                                  "line of standard error (default: when it is a terminal)");
  CLI::Option* Off = Cmd->add_flag("--no-progress", S.ProgressOff, "Never show the progress line");
  Cmd->add_option("--code-page", S.CodePage, "Code page of the expression and the files: utf8 or 1252");
  AddOutputOptions(Cmd, S);
  Cmd->callback([Cmd, &S, Expr, Grep, File, On, Off, Hidden, NoHidden] {
    ResolveOutputOptions(Cmd, S);
    S.ExprGiven = Expr->count() > 0;
    if (Grep && File->count() > 0 && S.ExprGiven) {
      // grep -f FILE: every argument is a path, the first one included.
      S.Dirs.insert(S.Dirs.begin(), S.Expression);
      S.Expression.clear();
      S.ExprGiven = false;
    }
    S.HaveExpression = S.ExprGiven || File->count() > 0 || Grep;
    // --progress and --no-progress, --hidden and --no-hidden: the last one given wins,
    // as for every other option.
    const std::vector<CLI::Option*>& Order = Cmd->parse_order();
    const auto LastOf = [&](const CLI::Option* A, const CLI::Option* B) -> const CLI::Option* {
      const auto It = std::find_if(Order.rbegin(), Order.rend(),
                                   [&](const CLI::Option* Opt) { return Opt == A || Opt == B; });
      return It == Order.rend() ? nullptr : *It;
    };
    const CLI::Option* Progress = LastOf(On, Off);
    S.ProgressOn = Progress == On;
    S.ProgressOff = Progress == Off;
    S.SkipHidden = LastOf(Hidden, NoHidden) == NoHidden;
  });
}

const char* const kFindFooter =
    "Dates are local times, YYYY-MM-DD (midnight) or YYYY-MM-DDTHH:MM:SS; both bounds are\n"
    "inclusive. Without an expression every entry that passes the other tests is a hit,\n"
    "directories included; with one, only files whose contents match. Each hit is printed\n"
    "in the order found: its path, or with --json {\"path\", \"dir\", \"name\", \"size\",\n"
    "\"attributes\", \"created\", \"accessed\", \"modified\"}, the dates local ISO 8601 times\n"
    "with their UTC offset (2024-05-01T10:12:30+02:00). An empty or blank EXPR is refused.\n"
    "With an expression, -n prints PATH:LINE:TEXT for each line that holds an accepted\n"
    "occurrence (an occurrence of a word that takes part in the match: words under NOT\n"
    "never, of a NEAR only the pairs); -o prints the matched bytes, -c PATH:N, the count of\n"
    "those occurrences; --json then adds \"matches\" [{\"line\", \"column\", \"offset\",\n"
    "\"text\", \"word\"}] or \"count\" and \"words\" [{\"word\", \"count\"}]. Of the output modes\n"
    "-q wins over -l and --files-without-match (the last given counts), those over -c, and\n"
    "-c over -n and -o.\n"
    "Each PATH is a directory to walk or a file to test, in the order given; a file named\n"
    "is tested whatever -m, --exclude and --no-hidden say, - is standard input, shown as\n"
    "(standard input), and a named pipe given, such as <(command), is read as it is.\n"
    "Hidden files and binary files are searched unless --no-hidden or --skip-binary says\n"
    "otherwise; without --skip-binary, -n, -o and -C print \"Binary file PATH matches\" for\n"
    "a binary file (a zero byte in its first 4 KiB), and --json marks it \"binary\": true;\n"
    "with it, --json writes {\"path\", \"dir\", \"name\", \"binary\": true, \"skipped\": true}\n"
    "for each binary file left out.\n"
    "Directories, files and entries that cannot be read are reported on standard error and\n"
    "skipped. Exit 0 when something was found, 1 when nothing was, 2 on bad input or when\n"
    "something could not be read (also when something was found, except after a hit of -q).\n";

volatile std::sig_atomic_t GInterrupted = 0;

void OnInterrupt(int) {
  GInterrupted = 1;
  Application->Terminate();  // a lock-free store: the walk stops at its next check
}

TQelHxFileAttributes ParseAttributes(const std::string& List) {
  TQelHxFileAttributes Set = 0;
  std::size_t From = 0;
  do {
    const std::size_t Comma = List.find(',', From);
    const std::string Name = List.substr(From, Comma == std::string::npos ? std::string::npos : Comma - From);
    if (Name == "readonly") Set |= QelHxBit(fmReadOnly);
    else if (Name == "hidden") Set |= QelHxBit(fmHidden);
    else if (Name == "system") Set |= QelHxBit(fmSystem);
    else if (Name == "archive") Set |= QelHxBit(fmArchive);
    else
      throw TUsageError("--attr: unknown attribute " + Quote(Name) +
                        " (expected a comma list of readonly, hidden, system, archive)");
    From = Comma == std::string::npos ? std::string::npos : Comma + 1;
  } while (From != std::string::npos);
  return Set;
}

std::string Join(const std::vector<std::string>& Parts) {
  std::string Out;
  for (std::size_t I = 0; I < Parts.size(); ++I) Out += (I == 0 ? "" : ";") + Parts[I];
  return Out;
}

// The name of standard input in the output, as grep names it.
const char* const kStandardInput = "(standard input)";

// -f: the expression read from its file, without the line end that ends the file's
// last line. grep's EXPR is then required no more, and without -f it is.
void ReadExpression(TFindSettings& S, bool Grep) {
  if (S.ExprFile.empty()) {
    if (Grep && !S.ExprGiven) throw TUsageError("EXPR is required (see qel grep --help)");
    return;
  }
  if (S.ExprGiven) throw TUsageError("-e and -f both give the expression: give one of them");
  if (S.ExprFile == "-" && std::count(S.Dirs.begin(), S.Dirs.end(), "-") > 0)
    throw TUsageError("standard input cannot hold both the expression (-f -) and a text to search (-)");
  AnsiString Text = S.ExprFile == "-" ? ReadStandardInput() : ReadWholeFile(S.ExprFile);
  if (!Text.empty() && Text.back() == '\n') Text.pop_back();
  if (!Text.empty() && Text.back() == '\r') Text.pop_back();
  if (Text.empty())
    throw TUsageError("empty search expression in " +
                      (S.ExprFile == "-" ? std::string("standard input") : Quote(S.ExprFile)) +
                      " (-f): it has no word to look for");
  S.Expression = Text;
}

// One run of the component over consecutive paths of the command line, or one stream
// that qel reads itself: standard input where a path is "-", and a named pipe or a
// device named (<(command) gives one), which the walk does not read (it could wait
// forever on one it meets in a folder, but one named is meant to be read).
struct TInputRun {
  std::string Stream;            // "-" or the pipe's path; empty: Paths
  std::vector<std::string> Paths;
};

// Checks the paths and splits them at the streams. With --max-depth 0 only the paths
// named are searched: a directory named is not entered (one that does not exist is
// left to the search, which reports it).
std::vector<TInputRun> InputRuns(const TFindSettings& S) {
  const std::vector<std::string> Paths = S.Dirs.empty() ? std::vector<std::string>{"."} : S.Dirs;
  std::vector<TInputRun> Runs;
  bool StandardInput = false;
  for (const std::string& Path : Paths) {
    // The component reads an empty folder name as the root folder.
    if (Path.empty()) throw TUsageError("an empty path names no file or directory (use . for this one)");
    if (Path.find(';') != std::string::npos)
      throw TUsageError("path " + Quote(Path) + " contains ';', which separates paths");
    if (Path == "-") {
      if (!S.HaveExpression)
        throw TUsageError("- (standard input) needs an expression to look for (qel grep EXPR -, or qel find -e EXPR -)");
      if (StandardInput) throw TUsageError("- (standard input) is given twice: it can be read once");
      StandardInput = true;
      Runs.push_back({Path, {}});
      continue;
    }
    struct stat Info {};
    const bool Known = ::stat(Path.c_str(), &Info) == 0;
    if (Known && S.MaxDepth == 0 && S_ISDIR(Info.st_mode)) continue;
    if (Known && S.HaveExpression && (S_ISFIFO(Info.st_mode) || S_ISCHR(Info.st_mode))) {
      Runs.push_back({Path, {}});
      continue;
    }
    if (Runs.empty() || !Runs.back().Stream.empty()) Runs.push_back({});
    Runs.back().Paths.push_back(Path);
  }
  return Runs;
}

void CheckMasks(const char* Option, const std::vector<std::string>& Masks) {
  for (const std::string& Mask : Masks) {
    if (Mask.find('/') != std::string::npos)
      throw TUsageError(std::string(Option) + ": " + Quote(Mask) +
                        " contains '/': a mask is one name pattern with * and ? (give folders as PATH)");
    if (Mask.empty() || Mask.find(';') != std::string::npos)
      throw TUsageError(std::string(Option) + ": " + Quote(Mask) + " is not a mask (one name pattern with * and ?)");
  }
}

// Validates every option and sets up the component but for its paths; TUsageError on
// bad input. Program receives the compiled expression, for the occurrences of each hit.
void Configure(TQelSearchFileGrep& Grep, const TFindSettings& S, TSegment& Program) {
  // A path that does not exist is reported by the search, which goes on with the others.
  CheckMasks("-m", S.Masks);
  CheckMasks("--exclude", S.Excludes);
  Grep.SetFileMasks(S.Masks.empty() ? "*" : Join(S.Masks));
  Grep.SetExcludeMasks(Join(S.Excludes));
  Grep.SetIgnoreCaseMasks(S.IgnoreCaseMasks);
  Grep.SetNamedFiles(true);
  Grep.SetRecurseSubDirs(!S.NoRecurse);
  Grep.SetMaxDepth(S.MaxDepth > 0 ? S.MaxDepth : 0);
  Grep.SetSkipHidden(S.SkipHidden);
  Grep.SetSkipBinary(S.SkipBinary);
  Grep.SetFollowLinks(S.Follow);
  if (!S.MinSize.empty()) Grep.SetMinSize(ParseSize("--min-size", S.MinSize));
  if (!S.MaxSize.empty()) Grep.SetMaxSize(ParseSize("--max-size", S.MaxSize));
  if (!S.Attr.empty()) Grep.SetAttributes(ParseAttributes(S.Attr));
  TQelHxCheckDates Check = 0;
  TQelHxDateTime* Dates[QelHxCheckDateCount] = {
      Grep.CreatedAfter(),   Grep.CreatedBefore(),  Grep.AccessedAfter(),
      Grep.AccessedBefore(), Grep.ModifiedAfter(), Grep.ModifiedBefore()};
  for (int I = 0; I < QelHxCheckDateCount; ++I) {
    if (S.Dates[I].empty()) continue;
    Dates[I]->SetDateTime(ParseLocalDate(kDateOptions[I], S.Dates[I]));
    Check |= QelHxBit(TQelHxCheckDate(I));
  }
  Grep.SetCheckDates(Check);
  TQelSearchOptions* Options = Grep.SearchOptions();
  Options->SetMatchCase(S.MatchCase);
  Options->SetWholeWordsOnly(S.WholeWords);
  Options->SetNearestLength(S.Near);
  if (S.HaveExpression) {
    if (!Grep.Refine()->ParseTemplate(S.Expression))
      throw ExpressionError(S.Expression, *Grep.Refine());
    // An expression of blanks compiles to no program at all, which the search would
    // take as no content test: every entry, folders included, would be a hit.
    if (Grep.Refine()->Program()->Count() == 0)
      throw TUsageError("empty search expression" + (S.Expression.empty() ? "" : " " + Quote(S.Expression)) +
                        ": it has no word to look for (without -e, qel find lists every entry)");
    Program.AddSegment(Grep.Refine()->Program());
    if (!S.FilesWithoutMatch) {
      Grep.SetSearchString(S.Expression);
    } else {
      // The files whose contents do not match are the hits of the negation; an
      // expression that compiles compiles in parentheses too, short of the nesting limit.
      const std::string Negated = "NOT (" + S.Expression + ")";
      if (!Grep.Refine()->ParseTemplate(Negated))
        throw TUsageError("--files-without-match: " + Quote(S.Expression) + " is nested too deeply to be negated");
      Grep.SetSearchString(Negated);
    }
  }
  // The JSON dates come from the entry itself (RecordToJson), not from the record.
  const TQelHxResults Names = QelHxBit(srsDir) | QelHxBit(srsFilename);
  Grep.SetResultValues(S.Json ? TQelHxResults(Names | QelHxBit(srsAttr) | QelHxBit(srsSize)) : Names);
  Grep.SetInternalFoundList(false);  // hits are printed as they come, not collected
  Grep.SetThreadedSearch(S.Threaded);
  Grep.SetWorkers(S.Jobs > 0 ? S.Jobs : Integer(std::max(1u, std::thread::hardware_concurrency())));
}

// The entry's own times, as the file system holds them: the record's dates keep the
// component's two-second resolution and its 1980 to 2107 range, which would show most
// times wrongly and many not at all. A link is described by its target while that
// resolves, as the walk describes it; "created" falls back to the status change time
// where the file system keeps no birth time, as the record's date does.
struct TEntryTimes {
  bool Known = false;
  std::int64_t Created = 0, Accessed = 0, Modified = 0;
};

TEntryTimes EntryTimes(const AnsiString& Path) {
  constexpr unsigned Wanted = STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;
  struct statx Info {};
  TEntryTimes T;
  if (statx(AT_FDCWD, Path.c_str(), 0, Wanted, &Info) != 0 &&
      statx(AT_FDCWD, Path.c_str(), AT_SYMLINK_NOFOLLOW, Wanted, &Info) != 0)
    return T;
  T.Known = true;
  T.Created = (Info.stx_mask & STATX_BTIME) != 0 ? Info.stx_btime.tv_sec : Info.stx_ctime.tv_sec;
  T.Accessed = Info.stx_atime.tv_sec;
  T.Modified = Info.stx_mtime.tv_sec;
  return T;
}

nlohmann::ordered_json RecordToJson(const TQelHxFileRecord& R) {
  const TEntryTimes Times = EntryTimes(R.Dir + R.FileName);
  const auto Time = [&](std::int64_t Seconds) -> nlohmann::ordered_json {
    const std::string Text = Times.Known ? IsoLocal(Seconds) : std::string();
    return Text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(Text);
  };
  return {{"path", AnsiToUtf8(R.Dir + R.FileName)}, {"dir", AnsiToUtf8(R.Dir)},
          {"name", AnsiToUtf8(R.FileName)}, {"size", R.Size}, {"attributes", R.AttrString},
          {"created", Time(Times.Created)}, {"accessed", Time(Times.Accessed)},
          {"modified", Time(Times.Modified)}};
}

// The one updating line on standard error: directories, files examined, hits.
class TProgress {
public:
  explicit TProgress(bool On) : FLine(On) {}
  long Dirs = 0, Files = 0, Hits = 0, Binary = 0;
  void Tick() {
    if (!FLine.Due()) return;
    std::string Text = std::to_string(Dirs) + " directories, " + std::to_string(Files) +
                       " files examined, " + std::to_string(Hits) + " hits";
    if (Binary > 0) Text += ", " + std::to_string(Binary) + " binary files skipped";
    FLine.Show(Text);
  }
  // Clears the line before anything else is written to the terminal.
  void Clear() { FLine.Clear(); }
  bool On() const { return FLine.On(); }
private:
  TProgressLine FLine;
};

void RunThreaded(TQelSearchFileGrep& Grep, const bool& Ended) {
  Grep.Execute();
  // The search runs here, on this thread, as the worker's synchronised calls are
  // pumped; an error inside it drops the worker without OnEnd.
  while (!Ended && Grep.SearchThread() != nullptr) CheckSynchronize(50);
  while (TQelSSearchThread::LiveCount() > 0) CheckSynchronize(10);
  if (!Ended && !GInterrupted) throw std::runtime_error("the search stopped on an error");
}

}  // namespace

CLI::App* AddFindCommand(CLI::App& App, TFindSettings& S) {
  CLI::App* Cmd = App.add_subcommand("find", "Find files by name, size, attributes, dates and contents");
  Cmd->add_option("PATH", S.Dirs,
                  "Directories to walk and files to test (default .); - is standard input, searched "
                  "with an expression");
  CLI::Option* Expr =
      Cmd->add_option("-e,--expr", S.Expression, "Only files whose contents match this search expression");
  AddSearchOptions(Cmd, S, Expr, false);
  AddIndexOptions(Cmd, S);
  Cmd->footer(std::string(kFindFooter) +
              "\nExamples:\n"
              "  qel find samples -m '*.txt' --min-size 1k\n"
              "  qel find . -e 'fox NEAR hound' --modified-after 2024-01-01 --json\n");
  return Cmd;
}

CLI::App* AddGrepCommand(CLI::App& App, TFindSettings& S) {
  CLI::App* Cmd = App.add_subcommand("grep", "Find files whose contents match EXPR (find -e EXPR)");
  CLI::Option* Expr = Cmd->add_option("EXPR", S.Expression, "The search expression (with -f, the first PATH)");
  Cmd->add_option("PATH", S.Dirs,
                  "Directories to walk and files to search (default .); - is standard input");
  AddSearchOptions(Cmd, S, Expr, true);
  AddIndexOptions(Cmd, S);
  Cmd->footer(std::string(kFindFooter) +
              "\nExamples:\n"
              "  qel grep '(fox OR hound) AND NOT cat' samples\n"
              "  qel grep --whole-words -m '*.txt' -m '*.md' 'fox - cat' docs notes\n"
              "  qel grep -n --color=always 'fox NEAR hound' samples\n"
              "  qel grep -c --sort path 'fox OR hound' samples\n"
              "  qel grep -f query.txt --exclude build --max-depth 3 src notes.txt -\n");
  return Cmd;
}

int RunFind(const TFindSettings& Settings, bool IsGrep) {
  TFindSettings S = Settings;
  if (!S.CodePage.empty()) ApplyCodePage(S.CodePage);
  const std::vector<TInputRun> Runs = InputRuns(S);
  ReadExpression(S, IsGrep);
  TQelSearchFileGrep Grep(nullptr);
  TSegment Program;
  Configure(Grep, S, Program);
  TGrepOutput Output(S, &Program);
  Grep.SetHitDetail(Output.HitDetail());
  // The lines are rendered in memory: the workers may keep descriptor tables of their own.
  Grep.SetWorkerDescriptors(wdOwn);
  TProgress Progress(S.ProgressOn || (!S.ProgressOff && isatty(STDERR_FILENO) != 0));
  long Errors = 0;
  bool Ended = false;
  std::string WriteFailed;  // why standard output failed; the search then stops
  // The walk's per-entry events only when they are shown: an event handler is code
  // the walk must assume may change the tree, and costs it a lookup after each call.
  if (Progress.On()) {
    Grep.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString&) {
      ++Progress.Dirs;
      Progress.Tick();
    });
    Grep.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& Name) {
      if (Name != "." && Name != "..") ++Progress.Files;
      Progress.Tick();
    });
  }
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
    ++Progress.Hits;
    Progress.Clear();
    if (Output.Mode() == TOutputMode::Quiet) {
      Grep.Cancel();  // the first hit decides the exit status
      return;
    }
    nlohmann::ordered_json Record = S.Json ? RecordToJson(*R) : nlohmann::ordered_json();
    Output.Hit(*R, S.Json ? &Record : nullptr);
    if (WriteFailed.empty() && OutputFailed(WriteFailed)) Grep.Cancel();
  });
  Grep.OnFileError = TQelHxOnFileErrorEvent(
      nullptr, [&](TObject*, const AnsiString& File, const AnsiString& Message, bool& Continue) {
        ++Errors;
        Progress.Clear();
        std::cout.flush();
        if (WriteFailed.empty() && OutputFailed(WriteFailed)) Grep.Cancel();
        std::cerr << "qel: skipped " << Quote(File) << ": " << AnsiToUtf8(Message) << '\n';
        Continue = true;
      });
  Grep.OnBinaryFile = TQelHxOnBinaryFileEvent(nullptr, [&](TObject*, const AnsiString& File) {
    ++Progress.Binary;
    Progress.Clear();
    Output.Skipped(File);
    if (WriteFailed.empty() && OutputFailed(WriteFailed)) Grep.Cancel();
  });
  Grep.OnEnd = TNotifyEvent(nullptr, [&](TObject*) { Ended = true; });
  auto* Previous = std::signal(SIGINT, OnInterrupt);
  for (const TInputRun& Run : Runs) {
    if (!Run.Stream.empty()) {
      ++Progress.Files;
      const bool Input = Run.Stream == "-";
      const AnsiString Path = Input ? AnsiString(kStandardInput) : AnsiString(Run.Stream);
      AnsiString Bytes;
      try {
        Bytes = Input ? ReadStandardInput() : ReadWholeFile(Run.Stream);
      } catch (const TUsageError& Error) {
        // As a file the walk cannot read: reported, and the others are searched.
        ++Errors;
        Progress.Clear();
        std::cout.flush();
        std::cerr << "qel: skipped " << Quote(Path) << ": " << Error.what() << '\n';
        continue;
      }
      const std::size_t Slash = Input ? AnsiString::npos : Path.rfind('/');
      TQelHxFileRecord Record;
      Record.Dir = Slash == AnsiString::npos ? AnsiString() : Path.substr(0, Slash + 1);
      Record.FileName = Slash == AnsiString::npos ? Path : Path.substr(Slash + 1);
      Record.Size = Int64(Bytes.size());
      if (S.SkipBinary && QelHxLooksBinary(Bytes.data(), Bytes.size())) {
        ++Progress.Binary;
        Output.Skipped(Path);
      } else if (MatchesBytes(S, Program, Bytes) != S.FilesWithoutMatch) {
        ++Progress.Hits;
        if (Output.Mode() != TOutputMode::Quiet) {
          nlohmann::ordered_json Json;
          if (S.Json)
            Json = {{"path", AnsiToUtf8(Path)}, {"dir", AnsiToUtf8(Record.Dir)},
                    {"name", AnsiToUtf8(Record.FileName)}, {"size", Record.Size}, {"attributes", ""},
                    {"created", nullptr}, {"accessed", nullptr}, {"modified", nullptr}};
          Output.Hit(Record, S.Json ? &Json : nullptr, &Bytes);
        }
      }
      if (WriteFailed.empty()) OutputFailed(WriteFailed);
    } else {
      Grep.SetDirs(Join(Run.Paths));
      Ended = false;
      if (!S.Index.empty() || !S.Postgres.empty() || S.NoRefresh) ExecuteIndexed(Grep, S);
      else if (S.Threaded) RunThreaded(Grep, Ended);
      else Grep.Execute();
    }
    if (GInterrupted || !WriteFailed.empty() || (Output.Mode() == TOutputMode::Quiet && Progress.Hits > 0)) break;
  }
  std::signal(SIGINT, Previous);
  Progress.Clear();
  if (WriteFailed.empty()) Output.Finish();
  if (WriteFailed.empty()) OutputFailed(WriteFailed);
  if (!WriteFailed.empty()) throw TWriteError(WriteFailed);
  FlushOutput();
  if (GInterrupted) return kExitInterrupted;
  // As grep and rg do: whatever was found, a search that could not read everything
  // says so.
  // As grep -q: a hit answers the question, whatever could not be read on the way.
  if (Output.Mode() == TOutputMode::Quiet && Progress.Hits > 0) return kExitMatch;
  if (Errors > 0) return kExitError;
  return Progress.Hits > 0 ? kExitMatch : kExitNoMatch;
}
