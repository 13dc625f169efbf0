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
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include "cli_support.h"
#include "commands.h"
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/Application.h"

namespace {

const char* const kDateOptions[6] = {"--created-after", "--created-before", "--accessed-after",
                                     "--accessed-before", "--modified-after", "--modified-before"};
const char* const kDateHelp[6] = {
    "Only entries created at or after D", "Only entries created at or before D",
    "Only entries last read at or after D", "Only entries last read at or before D",
    "Only entries last written at or after D", "Only entries last written at or before D"};

// Expr is find's -e, or null for grep, whose expression is always given.
void AddSearchOptions(CLI::App* Cmd, TFindSettings& S, const CLI::Option* Expr) {
  Cmd->add_option("-m,--mask", S.Masks,
                  "File name mask with * and ? (a name, no /); repeatable, one mask each (default *)");
  Cmd->add_flag("--no-recurse", S.NoRecurse, "Search only the given directories, not their subdirectories");
  Cmd->add_flag("-L,--follow", S.Follow,
                "Descend through symbolic links to directories (a link back into the path "
                "being walked is left out); without it they are listed but not entered");
  Cmd->add_option("--min-size", S.MinSize, "Only entries of at least N bytes (k, M, G suffixes: 1024-based)");
  Cmd->add_option("--max-size", S.MaxSize, "Only entries of at most N bytes (0: no limit)");
  Cmd->add_option("--attr", S.Attr,
                  "Only entries with all of these attributes: a comma list of readonly, hidden, "
                  "system, archive");
  for (int I = 0; I < 6; ++I) Cmd->add_option(kDateOptions[I], S.Dates[I], kDateHelp[I]);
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
  Cmd->add_flag("--json", S.Json, "One JSON object per hit instead of its path");
  CLI::Option* On = Cmd->add_flag("--progress", S.ProgressOn,
                                  "Show directories and files examined and hits on one updating "
                                  "line of standard error (default: when it is a terminal)");
  CLI::Option* Off = Cmd->add_flag("--no-progress", S.ProgressOff, "Never show the progress line");
  Cmd->add_option("--code-page", S.CodePage, "Code page of the expression and the files: utf8 or 1252");
  Cmd->callback([Cmd, &S, Expr, On, Off] {
    S.HaveExpression = Expr == nullptr || Expr->count() > 0;
    // --progress and --no-progress: the last one given wins, as for every other option.
    const std::vector<CLI::Option*>& Order = Cmd->parse_order();
    const auto Last = std::find_if(Order.rbegin(), Order.rend(),
                                   [&](const CLI::Option* Opt) { return Opt == On || Opt == Off; });
    S.ProgressOn = Last != Order.rend() && *Last == On;
    S.ProgressOff = Last != Order.rend() && *Last == Off;
  });
}

const char* const kFindFooter =
    "Dates are local times, YYYY-MM-DD (midnight) or YYYY-MM-DDTHH:MM:SS; both bounds are\n"
    "inclusive. Without an expression every entry that passes the other tests is a hit,\n"
    "directories included; with one, only files whose contents match. Each hit is printed\n"
    "in the order found: its path, or with --json {\"path\", \"dir\", \"name\", \"size\",\n"
    "\"attributes\", \"created\", \"accessed\", \"modified\"}, the dates local ISO 8601 times\n"
    "with their UTC offset (2024-05-01T10:12:30+02:00). An empty or blank EXPR is refused.\n"
    "Directories, files and entries that cannot be read are reported on standard error and\n"
    "skipped. Exit 0 when something was found, 1 when nothing was, 2 on bad input or when\n"
    "something could not be read (also when something was found).\n";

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

// Validates every option and sets up the component; TUsageError on bad input.
void Configure(TQelSearchFileGrep& Grep, const TFindSettings& S) {
  const std::vector<std::string> Dirs = S.Dirs.empty() ? std::vector<std::string>{"."} : S.Dirs;
  for (const std::string& Dir : Dirs) {
    // The component reads an empty folder name as the root folder.
    if (Dir.empty()) throw TUsageError("an empty directory name is not a directory (use . for this one)");
    if (Dir.find(';') != std::string::npos)
      throw TUsageError("directory " + Quote(Dir) + " contains ';', which separates directories");
  }
  // A directory that does not exist is reported by the search, which goes on with the others.
  for (const std::string& Mask : S.Masks) {
    if (Mask.find('/') != std::string::npos)
      throw TUsageError("-m: " + Quote(Mask) +
                        " contains '/': a mask is one name pattern with * and ? (give folders as DIR)");
    if (Mask.empty() || Mask.find(';') != std::string::npos)
      throw TUsageError("-m: " + Quote(Mask) + " is not a mask (one name pattern with * and ?)");
  }
  Grep.SetDirs(Join(Dirs));
  Grep.SetFileMasks(S.Masks.empty() ? "*" : Join(S.Masks));
  Grep.SetRecurseSubDirs(!S.NoRecurse);
  Grep.SetFollowLinks(S.Follow);
  if (!S.MinSize.empty()) Grep.SetMinSize(ParseSize("--min-size", S.MinSize));
  if (!S.MaxSize.empty()) Grep.SetMaxSize(ParseSize("--max-size", S.MaxSize));
  if (!S.Attr.empty()) Grep.SetAttributes(ParseAttributes(S.Attr));
  TQelHxCheckDates Check = 0;
  TQelHxDateTime* Dates[6] = {Grep.CreatedAfter(),  Grep.CreatedBefore(),  Grep.AccessedAfter(),
                              Grep.AccessedBefore(), Grep.ModifiedAfter(), Grep.ModifiedBefore()};
  for (int I = 0; I < 6; ++I) {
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
      throw TUsageError(InvalidExpressionMessage(S.Expression, Grep.Refine()->CompileLog()));
    // An expression of blanks compiles to no program at all, which the search would
    // take as no content test: every entry, folders included, would be a hit.
    if (Grep.Refine()->Program()->Count() == 0)
      throw TUsageError("empty search expression" + (S.Expression.empty() ? "" : " " + Quote(S.Expression)) +
                        ": it has no word to look for (without -e, qel find lists every entry)");
    Grep.SetSearchString(S.Expression);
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
  explicit TProgress(bool On) : FOn(On) {}
  long Dirs = 0, Files = 0, Hits = 0;
  void Tick() {
    if (!FOn) return;
    const auto Now = std::chrono::steady_clock::now();
    if (Now - FLast < std::chrono::milliseconds(100)) return;
    FLast = Now;
    std::fprintf(stderr, "\r\033[K%ld directories, %ld files examined, %ld hits", Dirs, Files, Hits);
    std::fflush(stderr);
    FShown = true;
  }
  // Clears the line before anything else is written to the terminal.
  void Clear() {
    if (!FShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    FShown = false;
  }
private:
  bool FOn;
  bool FShown = false;
  std::chrono::steady_clock::time_point FLast{};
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
  Cmd->add_option("DIR", S.Dirs, "Directories to search (default .)");
  const CLI::Option* Expr =
      Cmd->add_option("-e,--expr", S.Expression, "Only files whose contents match this search expression");
  AddSearchOptions(Cmd, S, Expr);
  AddIndexOptions(Cmd, S);
  Cmd->footer(std::string(kFindFooter) +
              "\nExamples:\n"
              "  qel find samples -m '*.txt' --min-size 1k\n"
              "  qel find . -e 'fox NEAR hound' --modified-after 2024-01-01 --json\n");
  return Cmd;
}

CLI::App* AddGrepCommand(CLI::App& App, TFindSettings& S) {
  CLI::App* Cmd = App.add_subcommand("grep", "Find files whose contents match EXPR (find -e EXPR)");
  Cmd->add_option("EXPR", S.Expression, "The search expression")->required();
  Cmd->add_option("DIR", S.Dirs, "Directories to search (default .)");
  AddSearchOptions(Cmd, S, nullptr);
  AddIndexOptions(Cmd, S);
  Cmd->footer(std::string(kFindFooter) +
              "\nExamples:\n"
              "  qel grep '(fox OR hound) AND NOT cat' samples\n"
              "  qel grep --whole-words -m '*.txt' -m '*.md' 'fox - cat' docs notes\n");
  return Cmd;
}

int RunFind(const TFindSettings& S) {
  if (!S.CodePage.empty()) ApplyCodePage(S.CodePage);
  TQelSearchFileGrep Grep(nullptr);
  Configure(Grep, S);
  TProgress Progress(S.ProgressOn || (!S.ProgressOff && isatty(STDERR_FILENO) != 0));
  long Errors = 0;
  bool Ended = false;
  std::string WriteFailed;  // why standard output failed; the search then stops
  Grep.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString&) {
    ++Progress.Dirs;
    Progress.Tick();
  });
  Grep.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& Name) {
    if (Name != "." && Name != "..") ++Progress.Files;
    Progress.Tick();
  });
  Grep.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
    ++Progress.Hits;
    Progress.Clear();
    if (S.Json) std::cout << RecordToJson(*R).dump() << '\n';
    else std::cout << R->Dir << R->FileName << '\n';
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
  Grep.OnEnd = TNotifyEvent(nullptr, [&](TObject*) { Ended = true; });
  auto* Previous = std::signal(SIGINT, OnInterrupt);
  if (!S.Index.empty() || !S.Postgres.empty() || S.NoRefresh) ExecuteIndexed(Grep, S);
  else if (S.Threaded) RunThreaded(Grep, Ended);
  else Grep.Execute();
  std::signal(SIGINT, Previous);
  Progress.Clear();
  if (!WriteFailed.empty()) throw TWriteError(WriteFailed);
  FlushOutput();
  if (GInterrupted) return kExitInterrupted;
  // As grep and rg do: whatever was found, a search that could not read everything
  // says so.
  if (Errors > 0) return kExitError;
  return Progress.Hits > 0 ? kExitMatch : kExitNoMatch;
}
