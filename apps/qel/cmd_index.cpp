// qel index build|update|status, the index options of grep and find (--index,
// --no-refresh), and qel compile --to (the candidate query for other engines).
// Tested by tests/apps/qel/index_cli_test.cpp.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <iostream>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include "cli_support.h"
#include "commands.h"
#include "index/Qelsearchindex.h"
#include "option_rules.h"
#include "rtl/Application.h"

namespace {

// A signal handler may write this type without a data race on a torn value. Nothing here sets it
// back to 0, so one Ctrl-C marks the rest of the process as interrupted.
volatile std::sig_atomic_t GIndexInterrupted = 0;

void OnIndexInterrupt(int) {
  GIndexInterrupted = 1;
  Application->Terminate();
}

// ${XDG_DATA_HOME:-$HOME/.local/share}/qel/index.sqlite: one default index per user,
// outside the trees it indexes.
std::string DefaultDb() {
  // An empty or relative XDG_DATA_HOME counts as unset. With XDG_DATA_HOME=data and HOME=/home/u
  // the result is /home/u/.local/share/qel/index.sqlite.
  const char* Data = std::getenv("XDG_DATA_HOME");
  std::string Base;
  if (Data != nullptr && *Data == '/') Base = Data;
  else if (const char* Home = std::getenv("HOME"); Home != nullptr && *Home != '\0')
    Base = std::string(Home) + "/.local/share";
  else
    throw TUsageError("no default index location (neither XDG_DATA_HOME nor HOME is set): give --db FILE");
  return Base + "/qel/index.sqlite";
}

// An explicit --db wins, and then the environment is not looked at, so its usage error cannot
// arise.
std::string DbOf(const TIndexSettings& S) { return S.Db.empty() ? DefaultDb() : S.Db; }

// 1572864 bytes give "1.5 MiB". The largest 64-bit count needs 13 digits before the point, so the
// buffer has room to spare.
std::string Mib(std::int64_t Bytes) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.1f MiB", double(Bytes) / (1024.0 * 1024.0));
  return Text;
}

// A time of zero or less stands for something that has not happened, such as the update time of an
// index that was only built.
std::string When(std::int64_t Seconds) {
  return Seconds <= 0 ? std::string("never") : IsoLocal(Seconds);
}

// The updating line on standard error while files are read.
class TIndexProgress {
public:
  explicit TIndexProgress(bool On) : FLine(On) {}
  void Show(const TQelIndexProgress& P) {
    // Due is told when the last file has been read, and the text is put together only if it
    // answers yes.
    if (!FLine.Due(P.Done == P.Total)) return;
    FLine.Show(std::to_string(P.Done) + " of " + std::to_string(P.Total) + " files read, " + Mib(P.Bytes));
  }
  void Clear() { FLine.Clear(); }

private:
  TProgressLine FLine;
};

// Both callbacks keep a reference to Progress, so it has to outlive the options returned.
// RunIndexAction declares it first for that reason of lifetime.
TQelIndexBuildOptions BuildOptions(const TIndexSettings& S, TIndexProgress& Progress) {
  TQelIndexBuildOptions O;
  O.Jobs = S.Jobs;
  O.IndexBinary = S.Binary;
  O.OnProgress = [&Progress](const TQelIndexProgress& P) { Progress.Show(P); };
  O.OnWarning = [&Progress](const std::string& Path, const std::string& Message) {
    // The updating line is wiped first, or the warning would run on from its text. Both go to
    // standard error, which leaves standard output to the results.
    Progress.Clear();
    std::cerr << "qel: not indexed " << Quote(Path) << ": " << AnsiToUtf8(Message) << '\n';
  };
  return O;
}

// Carries out the one action the parser stored: build, update, or status for anything else,
// against PostgreSQL or a file. Index errors become usage errors, except after Ctrl-C, when the
// exit code alone tells of the interruption.
int RunIndexAction(const TIndexSettings& S) {
  if (!S.CodePage.empty()) ApplyCodePage(S.CodePage);
  const std::string Db = DbOf(S);
  // --progress shows the line even into a pipe and --no-progress hides it; with neither, it shows
  // when standard error is a terminal. The callback in AddIndexCommand leaves at most one of the
  // two set.
  TIndexProgress Progress(S.ProgressOn || (!S.ProgressOff && isatty(STDERR_FILENO) != 0));
  const TQelIndexBuildOptions Options = BuildOptions(S, Progress);
  // Handed to Build and Update as their way to ask whether Ctrl-C has been pressed.
  const auto Interrupted = [] { return GIndexInterrupted != 0; };
  auto* Previous = std::signal(SIGINT, OnIndexInterrupt);
  // Puts the earlier SIGINT handler back on every way out of the function, exceptions and early
  // returns included.
  struct TRestore {
    decltype(Previous) P;
    ~TRestore() { std::signal(SIGINT, P); }
  } Restore{Previous};
  try {
    if (!S.Postgres.empty()) {
      if (!S.Db.empty()) throw TUsageError("--db and --postgres name two indexes: give one");
      if (S.Action == "build") {
        TQelPgIndex::Build(S.Postgres, S.Dirs.empty() ? std::vector<std::string>{"."} : S.Dirs, Options,
                           Interrupted);
        Progress.Clear();
        // The index is opened again after the build, so the totals printed are those it now holds
        // and not a count kept along the way.
        TQelPgIndex Index(S.Postgres);
        const TQelIndexStatus St = Index.Status();
        std::cout << "indexed " << St.Files << " files, " << Mib(St.Bytes) << ", into PostgreSQL\n";
      } else if (S.Action == "update") {
        TQelPgIndex Index(S.Postgres);
        const TQelIndexUpdateResult R = Index.Update(Options, Interrupted);
        Progress.Clear();
        std::cout << R.Changed << " changed, " << R.Added << " added, " << R.Deleted << " deleted, "
                  << R.Unchanged << " unchanged in PostgreSQL\n";
      } else {
        TQelPgIndex Index(S.Postgres);
        const TQelIndexStatus St = Index.Status();
        std::cout << "index:   PostgreSQL (format " << St.Format << ", " << St.CodePage << ")\n";
        for (const std::string& R : St.Roots) std::cout << "folder:  " << AnsiToUtf8(R) << '\n';
        std::cout << "files:   " << St.Files << " (" << St.Unindexed << " not indexed), " << Mib(St.Bytes)
                  << "\nbuilt:   " << When(St.Built) << "\nupdated: " << When(St.Updated) << '\n';
      }
    } else if (S.Action == "build") {
      // Folders are made just for the default location, which may not exist on first use. For a
      // path given with --db, no folder is created here.
      if (S.Db.empty()) std::filesystem::create_directories(std::filesystem::path(Db).parent_path());
      TQelSearchIndex::Build(Db, S.Dirs.empty() ? std::vector<std::string>{"."} : S.Dirs, Options,
                             Interrupted);
      Progress.Clear();
      TQelSearchIndex Index(Db);
      // False skips the comparison with the disk, as --quick does for status: the folders have
      // just been read.
      const TQelIndexStatus St = Index.Status(false);
      std::cout << "indexed " << St.Files << " files, " << Mib(St.Bytes) << ", into " << Db << '\n';
    } else if (S.Action == "update") {
      TQelSearchIndex Index(Db);
      const TQelIndexUpdateResult R = Index.Update(Options, Interrupted);
      Progress.Clear();
      std::cout << R.Changed << " changed, " << R.Added << " added, " << R.Deleted << " deleted, "
                << R.Unchanged << " unchanged in " << Db << '\n';
    } else {
      TQelSearchIndex Index(Db);
      const TQelIndexStatus St = Index.Status(!S.Quick);
      if (S.Json) {
        // The ordered kind keeps the keys in the order they are added, so the output has a steady
        // layout.
        nlohmann::ordered_json J;
        J["index"] = St.File;
        J["format"] = St.Format;
        J["code_page"] = St.CodePage;
        J["roots"] = nlohmann::ordered_json::array();
        // Converted because dump() throws on a string that is not valid UTF-8, and folder names
        // may come in the code page of the files.
        for (const std::string& R : St.Roots) J["roots"].push_back(AnsiToUtf8(R));
        J["files"] = St.Files;
        J["bytes"] = St.Bytes;
        J["not_indexed"] = St.Unindexed;
        J["built"] = When(St.Built);
        // An index without an update gives null here, where the text form prints "never".
        J["updated"] = St.Updated > 0 ? nlohmann::ordered_json(When(St.Updated)) : nlohmann::ordered_json(nullptr);
        // Without a check of the disk these keys are left out, so a script can tell "not checked"
        // from a count of 0.
        if (St.Checked) {
          J["changed"] = St.Changed;
          J["added"] = St.Added;
          J["deleted"] = St.Deleted;
          J["missing_roots"] = nlohmann::ordered_json::array();
          for (const std::string& R : St.MissingRoots) J["missing_roots"].push_back(AnsiToUtf8(R));
        }
        std::cout << J.dump() << '\n';
      } else {
        std::cout << "index:   " << St.File << " (format " << St.Format << ", " << St.CodePage << ")\n";
        for (const std::string& R : St.Roots) std::cout << "folder:  " << AnsiToUtf8(R) << '\n';
        std::cout << "files:   " << St.Files << " (" << St.Unindexed << " not indexed), " << Mib(St.Bytes)
                  << '\n';
        std::cout << "built:   " << When(St.Built) << "\nupdated: " << When(St.Updated) << '\n';
        if (St.Checked) {
          std::cout << "since:   " << St.Changed << " changed, " << St.Added << " added, " << St.Deleted
                    << " deleted\n";
          for (const std::string& R : St.MissingRoots) std::cout << "missing: " << AnsiToUtf8(R) << '\n';
        }
      }
    }
  } catch (const EQelIndexError& Error) {
    Progress.Clear();
    // Once SIGINT has come, an index error is taken as the outcome of the interruption and its
    // message is dropped. Without the signal the same error goes on to the user as a usage error.
    if (GIndexInterrupted) return kExitInterrupted;
    throw TUsageError(Error.what());
  }
  FlushOutput();
  return kExitMatch;
}

}  // namespace

// All three subcommands write into the one settings object by reference, so it must live until
// parsing ends. RunIndex then reads the action and its options from there.
CLI::App* AddIndexCommand(CLI::App& App, TIndexSettings& S) {
  CLI::App* Cmd = App.add_subcommand("index", "Build, update or describe a search index of folders");
  // Exactly one subcommand is required, so a command line that parses has set Action.
  Cmd->require_subcommand(1);
  // Options of all three subcommands; those in Reading go to build and update, which read files.
  auto Common = [&S](CLI::App* Sub) {
    Sub->add_option("--db", S.Db,
                    "The index file (default $XDG_DATA_HOME/qel/index.sqlite, else "
                    "~/.local/share/qel/index.sqlite)");
    Sub->add_option("--code-page", S.CodePage, "Code page of the files: utf8 or 1252");
    Sub->add_option("--postgres", S.Postgres,
                    "The index is in this PostgreSQL database (a libpq connection string, "
                    "e.g. 'host=/run/db dbname=archive')");
  };
  auto Reading = [&S](CLI::App* Sub) {
    Sub->add_option("-j,--jobs", S.Jobs, "Read files on N threads (default: one per core)")
        ->check(CLI::Range(1, 1024));
    CLI::Option* On = Sub->add_flag("--progress", S.ProgressOn,
                                    "Show the files read on one updating line of standard error "
                                    "(default: when it is a terminal)");
    CLI::Option* Off = Sub->add_flag("--no-progress", S.ProgressOff, "Never show the progress line");
    // The last of the two flags wins. For "--progress --no-progress" the search from the end meets
    // the second one first, so ProgressOn turns false and ProgressOff true. With neither flag the
    // search reaches rend, both stay false, and the terminal test decides.
    Sub->callback([Sub, &S, On, Off] {
      const std::vector<CLI::Option*>& Order = Sub->parse_order();
      const auto Last = std::find_if(Order.rbegin(), Order.rend(),
                                     [&](const CLI::Option* Opt) { return Opt == On || Opt == Off; });
      S.ProgressOn = Last != Order.rend() && *Last == On;
      S.ProgressOff = Last != Order.rend() && *Last == Off;
    });
  };
  CLI::App* Build = Cmd->add_subcommand("build", "Index the files under DIR... (default .), replacing the index");
  Build->add_option("DIR", S.Dirs, "Folders to index (default .)");
  Build->add_flag("--binary", S.Binary, "Index the text of binary files too (default: listed only)");
  Common(Build);
  Reading(Build);
  // The action has a callback slot of its own: Reading has already used callback() for the
  // progress flags, and a second call to that would replace the rule.
  Build->parse_complete_callback([&S] { S.Action = "build"; });
  CLI::App* Update = Cmd->add_subcommand("update", "Read again what changed under the indexed folders");
  Common(Update);
  Reading(Update);
  Update->parse_complete_callback([&S] { S.Action = "update"; });
  CLI::App* Status = Cmd->add_subcommand("status", "Say what the index holds and how much changed since");
  Common(Status);
  Status->add_flag("--json", S.Json, "One JSON object instead of lines");
  Status->add_flag("--quick", S.Quick, "Leave the disk alone: do not count the files changed since");
  Status->parse_complete_callback([&S] { S.Action = "status"; });
  Cmd->footer(
      "The index holds every file under the folders with its size and times, and the text\n"
      "of the files that are not binary. qel grep --index FILE uses it to skip the files\n"
      "that cannot match; the hits are those of qel grep without it (see docs/INDEX.md).\n"
      "A build writes the new index beside the old one and replaces it when complete; an\n"
      "update runs in one transaction: interrupted, either leaves the last index usable.\n"
      "Files that cannot be read are reported and kept as always searched. Exit 0 when\n"
      "done, 2 on bad input (a file that is not an index, a folder that has gone), 130\n"
      "when interrupted.\n\n"
      "Examples:\n"
      "  qel index build samples --db /tmp/samples.idx\n"
      "  qel grep --index /tmp/samples.idx 'fox AND hound'\n"
      "  qel index update --db /tmp/samples.idx\n");
  ApplyOptionRules(*Cmd);
  return Cmd;
}

// The door for other files, since RunIndexAction is local to this one.
int RunIndex(const TIndexSettings& S) { return RunIndexAction(S); }

// Only declares the options. Combinations that make no sense, such as --index with --postgres,
// parse here and are refused in ExecuteIndexed.
void AddIndexOptions(CLI::App* Cmd, TFindSettings& S) {
  Cmd->add_option("--index", S.Index,
                  "Take the candidates from this index (qel index build): the same hits, "
                  "fewer files read");
  Cmd->add_option("--postgres", S.Postgres,
                  "Search the PostgreSQL index at this libpq connection string (qel index "
                  "build --postgres): the database is the archive, its contents are searched");
  Cmd->add_flag("--no-refresh", S.NoRefresh,
                "With --index: trust the index for which files exist instead of walking "
                "the folders (each candidate is still tested on disk)");
}

// Runs a prepared grep against an index, in PostgreSQL or in a file. With neither named, the one
// option left to explain the call is --no-refresh, hence the wording of the error.
void ExecuteIndexed(TQelSearchFileGrep& Grep, const TFindSettings& S) {
  if (S.Index.empty() && S.Postgres.empty()) throw TUsageError("--no-refresh needs --index FILE");
  try {
    if (!S.Postgres.empty()) {
      if (!S.Index.empty()) throw TUsageError("--index and --postgres name two indexes: give one");
      TQelPgIndex Index(S.Postgres);
      // As with an index file below, no DIR means the whole index. The refresh and thread settings
      // play no part in a PostgreSQL search.
      if (S.Dirs.empty()) Grep.SetDirs("");
      QelPgGrep(Grep, Index);
      return;
    }
    // No DIR: every indexed folder, which the walk then names as the index does.
    if (S.Dirs.empty()) Grep.SetDirs("");
    // A positive --jobs is taken as it stands. Otherwise there is one thread per core, and at
    // least one, because hardware_concurrency may return 0 when it cannot tell.
    QelIndexedGrep(Grep, S.Index, !S.NoRefresh,
                   S.Jobs > 0 ? S.Jobs : Integer(std::max(1u, std::thread::hardware_concurrency())));
  } catch (const EQelIndexError& Error) {
    throw TUsageError(Error.what());
  }
}

// Searches nothing: the expression is parsed, its program is reduced to an index condition, and
// that condition is written out in the syntax of the chosen engine.
int RunCompileTo(const TCompileSettings& S) {
  if (!S.CodePage.empty()) ApplyCodePage(S.CodePage);
  TQelRefine Refine(nullptr);
  Refine.SetMatchCase(S.MatchCase);
  // The program is read further down, so a failed parse has to stop here; the compile log supplies
  // the reason shown to the user.
  if (!Refine.ParseTemplate(S.Expression))
    throw TUsageError(InvalidExpressionMessage(S.Expression, Refine.CompileLog()));
  const TQelIndexCondition C = QelIndexCondition(*Refine.Program());
  if (S.To == "fts5") {
    std::cout << QelIndexToFts5(C) << '\n';
  } else if (S.To == "postgres") {
    std::vector<std::string> Params;
    nlohmann::ordered_json J;
    // This call writes the clause and fills Params along the way, so it must come before the loop
    // that copies them. Clause and values are printed apart, for the caller to bind.
    J["where"] = QelIndexToPostgres(C, "search", Params);
    J["params"] = nlohmann::ordered_json::array();
    for (const std::string& P : Params) J["params"].push_back(AnsiToUtf8(P));
    std::cout << J.dump() << '\n';
  } else if (S.To == "tsquery") {
    std::cout << QelIndexToTsQuery(C) << '\n';
  } else if (S.To == "lucene") {
    std::cout << QelIndexToLucene(C) << '\n';
  } else {
    // The engine's name is tested after the expression, so when both are wrong the user hears
    // about the expression first.
    throw TUsageError("--to: unknown engine " + Quote(S.To) + " (expected fts5, postgres, tsquery or lucene)");
  }
  FlushOutput();
  return kExitMatch;
}
