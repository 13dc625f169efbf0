// The file search with an index as its source of candidates: the walk (or, without
// refresh, the index's list) names the files, the index rules out those it can, and
// the rest are tested by the search program on the files as they are now, on worker
// threads, the hits raised in walk order. Tested by tests/runtime/index/index_test.cpp.
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include "index/index_internal.h"
#include "language/Qelbaserefine.h"
#include "matching/Qelstrsupp.h"
#include "rtl/Application.h"

using namespace QelIndexDetail;

namespace {

std::vector<std::string> SplitList(const std::string& List) {
  std::vector<std::string> Parts(1);
  for (char C : List) {
    if (C == ';') Parts.emplace_back(); else Parts.back() += C;
  }
  return Parts;
}

// Under Root, or Root itself.
bool Inside(const std::string& Path, const std::string& Root) {
  if (Root == "/") return !Path.empty() && Path[0] == '/';
  return Path == Root || (Path.size() > Root.size() && Path.compare(0, Root.size(), Root) == 0 &&
                          Path[Root.size()] == '/');
}

struct TProgramCopy {
  TSegment Program;
  Integer Near = 50;
  bool MatchCase = false, WholeWords = false;
};

enum TVerdict { vdNoMatch, vdMatch, vdOpenFailed, vdGone };

// What a worker needs to find a walked file's row: the rows by absolute path, the
// candidates' ids, and the folder relative paths start from.
struct TLookup {
  const std::unordered_map<std::string, const TQelIndexEntry*>* ByPath = nullptr;
  const std::unordered_set<std::int64_t>* Candidates = nullptr;
  std::string Cwd;
};

// The absolute, lexically normal form of a walked path; the walk's own paths are
// normal already but for a relative start, which costs a join.
std::string Absolute(const std::string& Cwd, const std::string& Path) {
  std::string Abs = Path[0] == '/' ? Path : (Cwd == "/" ? "/" : Cwd + "/") + Path;
  const bool Normal = Abs.find("//") == std::string::npos && Abs.find("/./") == std::string::npos &&
                      Abs.find("/../") == std::string::npos && Abs.back() != '/';
  return Normal ? Abs : TQelSearchIndex::AbsolutePath(Abs);
}

struct TJob {
  TQelHxFileRecord Record;
  std::string Path;           // as the walk names it
  const TLookup* Lookup = nullptr;  // set: the worker finds Entry and Candidate
  const TQelIndexEntry* Entry = nullptr;  // the index's row, or null: unknown
  bool Candidate = true;      // the index cannot rule the file out
  bool DropMissing = false;   // without refresh: a file gone is no hit and no error
  std::optional<TVerdict> Verdict;
  std::string Message;
};

// One worker's executer run on one file, as the file search opens and reads it.
TVerdict Test(TQelRefineExecuter& Executer, const TSegment& Program, TJob& Job) {
  if (Job.Lookup != nullptr) {
    auto It = Job.Lookup->ByPath->find(Absolute(Job.Lookup->Cwd, Job.Path));
    if (It != Job.Lookup->ByPath->end()) {
      Job.Entry = It->second;
      Job.Candidate = Job.Lookup->Candidates->count(It->second->Id) > 0;
    }
  }
  if (Job.Entry != nullptr && !Job.Candidate) {
    const TFileStamp Now = StampOf(Job.Path);
    const TQelIndexEntry& E = *Job.Entry;
    if (Now.Known && Now == TFileStamp{true, Now.Regular, E.Size, E.MTimeNs, E.CTimeNs, E.Inode})
      return vdNoMatch;
  }
  const int Fd = ::open(Job.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) {
    if (Job.DropMissing && errno == ENOENT) return vdGone;
    Job.Message = "Cannot open file \"" + Job.Path + "\". " + std::strerror(errno);
    return vdOpenFailed;
  }
  const TFileStamp Now = StampOf(Fd);
  // Contents are those of regular files, as the walk tests them.
  if (Now.Known && !Now.Regular) {
    ::close(Fd);
    return vdNoMatch;
  }
  THandleStream Stream(Fd);
  bool Matched = false;
  try {
    Matched = Executer.ExecuteCodeByStream(&Program, &Stream);
  } catch (const std::exception&) {
    Matched = false;  // a read error is no match, as the file search answers it
  }
  ::close(Fd);
  return Matched ? vdMatch : vdNoMatch;
}

// Tests jobs on worker threads; the caller takes the finished ones in order. Most jobs
// cost one status query, so a worker takes them in chunks: one lock and one wake-up
// per chunk rather than per file.
class TTester {
public:
  static constexpr std::size_t Chunk = 32;

  TTester(const TProgramCopy& Program, int Jobs) : FProgram(Program) {
    for (int I = 0; I < Jobs; ++I) FThreads.emplace_back([this] { Work(); });
  }
  ~TTester() {
    {
      std::lock_guard<std::mutex> L(FLock);
      FStop = true;
    }
    FWake.notify_all();
    for (std::thread& T : FThreads) T.join();
  }
  void Add(TJob&& Job) {
    std::lock_guard<std::mutex> L(FLock);
    FJobs.push_back(std::move(Job));
    if (FJobs.size() - FNext >= Chunk) FWake.notify_one();
  }
  // No more jobs: the workers take what is left however little.
  void Close() {
    {
      std::lock_guard<std::mutex> L(FLock);
      FClosed = true;
    }
    FWake.notify_all();
  }
  // The oldest job once tested (Wait) or when it already is; null when there is none.
  std::optional<TJob> Take(bool Wait) {
    std::unique_lock<std::mutex> L(FLock);
    if (Wait) {
      if (!FClosed && FNext < FJobs.size()) FWake.notify_all();  // a short last chunk
      FWaiting = true;
      FDone.wait(L, [&] { return FJobs.empty() || FJobs.front().Verdict.has_value(); });
      FWaiting = false;
    }
    if (FJobs.empty() || !FJobs.front().Verdict) return std::nullopt;
    TJob J = std::move(FJobs.front());
    FJobs.pop_front();
    --FNext;
    return J;
  }
  std::size_t Pending() {
    std::lock_guard<std::mutex> L(FLock);
    return FJobs.size();
  }

private:
  void Work() {
    TQelRefineExecuter Executer;
    Executer.SetNearestLength(FProgram.Near);
    Executer.SetWholeWordsOnly(FProgram.WholeWords);
    Executer.SetMatchCase(FProgram.MatchCase);
    Executer.SetDetailsNeeded(false);
    TSegment Program;
    Program.AddSegment(&FProgram.Program);
    std::vector<TJob*> Mine;
    std::vector<TVerdict> Verdicts;
    std::unique_lock<std::mutex> L(FLock);
    for (;;) {
      FWake.wait(L, [&] {
        const std::size_t Ready = FJobs.size() - FNext;
        return FStop || Ready >= Chunk || (Ready > 0 && (FClosed || FWaiting));
      });
      if (FStop) return;
      Mine.clear();
      // A deque keeps references to its elements through push_back and pop_front.
      while (FNext < FJobs.size() && Mine.size() < Chunk) Mine.push_back(&FJobs[FNext++]);
      L.unlock();
      Verdicts.clear();
      for (TJob* Job : Mine) Verdicts.push_back(Test(Executer, Program, *Job));
      L.lock();
      for (std::size_t I = 0; I < Mine.size(); ++I) Mine[I]->Verdict = Verdicts[I];
      FDone.notify_all();
    }
  }
  const TProgramCopy& FProgram;
  std::mutex FLock;
  std::condition_variable FWake, FDone;
  std::deque<TJob> FJobs;
  std::size_t FNext = 0;  // the first job no worker has taken
  bool FStop = false, FClosed = false, FWaiting = false;
  std::vector<std::thread> FThreads;
};

// The component's IndexFile: the search through the index it names.
void RunThroughIndex(TQelSearchFileGrep& Grep) {
  TQelSearchIndex Index(Grep.IndexFile());
  QelIndexedGrep(Grep, Index, true, Grep.Workers());
}

const bool Hooked = (QelHxIndexedSearchHook = RunThroughIndex, true);

}  // namespace

void QelIndexedGrep(TQelSearchFileGrep& Grep, TQelSearchIndex& Index, bool Refresh, int Jobs) {
  const std::string Template = Grep.SearchString();
  if (Template.empty()) {  // no content test: nothing for an index to narrow
    Grep.Execute();
    return;
  }
  std::vector<std::string> Dirs = SplitList(Grep.Dirs());
  if (Grep.Dirs().empty()) Dirs = Index.Roots();
  // Where the search may look, and that the index's folders are still there.
  for (const std::string& Root : Index.Roots()) {
    std::error_code Error;
    if (!std::filesystem::is_directory(Root, Error))
      throw EQelIndexError("the indexed folder " + Root +
                           " no longer exists (moved or deleted): build the index again");
  }
  std::vector<std::string> AbsDirs;
  for (const std::string& Dir : Dirs) {
    const std::string Abs = TQelSearchIndex::AbsolutePath(Dir);
    bool Covered = false;
    for (const std::string& Root : Index.Roots()) Covered = Covered || Inside(Abs, Root);
    if (!Covered) throw EQelIndexError(Dir + " is not inside the indexed folders of " + Index.File());
    AbsDirs.push_back(Abs);
  }
  if (!Refresh) {
    const Word AnyFile = QelHxBit(fmAnyfile);
    if (Grep.CheckDates() != 0 || (Grep.Attributes() != AnyFile && Grep.Attributes() != 0))
      throw EQelIndexError("without refresh the index's list of files is searched: "
                           "date and attribute criteria need the walk");
  }

  // The program the search runs, compiled with its options as the component compiles it.
  TProgramCopy Program;
  TQelSearchOptions* Options = Grep.SearchOptions();
  Program.MatchCase = Options->MatchCase();
  Program.WholeWords = Options->WholeWordsOnly();
  Program.Near = Options->NearestLength();
  {
    TQelRefine Refine(nullptr);
    Refine.SetMatchCase(Program.MatchCase);
    if (!Template.empty() && !Refine.ParseTemplate(Template))
      throw EQelIndexError("the search expression does not compile");
    Program.Program.AddSegment(Refine.Program());
  }
  // With the walk: every row, to tell unchanged files; without: only the candidates.
  const TQelIndexCondition Condition = QelIndexCondition(Program.Program);
  const std::vector<TQelIndexEntry> Entries =
      Refresh ? Index.Entries() : Index.CandidateEntries(Condition);
  std::unordered_map<std::string, const TQelIndexEntry*> ByPath;
  std::unordered_set<std::int64_t> Candidates;
  if (Refresh) {
    ByPath.reserve(Entries.size());
    for (const TQelIndexEntry& E : Entries) ByPath.emplace(E.Path, &E);
    Candidates = Index.Candidates(Condition);
  }

  const TQelHxResults Asked = Grep.ResultValues();
  const bool WasCancelled = Grep.Cancelled();
  auto Cancelled = [&] { return (Grep.Cancelled() && !WasCancelled) || Application->Terminated(); };
  if (Grep.InternalFoundList()) Grep.FoundList()->Clear();
  std::optional<TTester> Tester;
  Tester.emplace(Program, JobsOf(Jobs));
  TQelSearchFileGrep* Sender = &Grep;
  // Raises the events of the jobs tested, in order; Wait: all of them.
  auto Drain = [&](bool Wait) {
    while (std::optional<TJob> Job = Tester->Take(Wait)) {
      if (Cancelled()) continue;
      if (*Job->Verdict == vdOpenFailed) {
        bool Continue = false;
        Grep.OnFileError(Sender, Job->Path, Job->Message, Continue);
        if (!Continue) throw EFOpenError(Job->Message);
      } else if (*Job->Verdict == vdMatch) {
        if (Grep.InternalFoundList()) Grep.FoundList()->Add(Job->Path);
        Grep.OnFound(Sender, &Job->Record);
      }
    }
  };
  const TLookup Lookup{&ByPath, &Candidates, TQelSearchIndex::AbsolutePath(".")};

  if (Refresh) {
    // The walk of the component's criteria without the content test: the same files,
    // in the same order, with the same events for folders and entries.
    TQelSearchFileGrep Walk(nullptr);
    Walk.SetDirs(Grep.Dirs().empty() ? [&] {
      std::string D;
      for (const std::string& R : Dirs) D += (D.empty() ? "" : ";") + R;
      return D;
    }() : Grep.Dirs());
    Walk.SetFileMasks(Grep.FileMasks());
    Walk.SetRecurseSubDirs(Grep.RecurseSubDirs());
    Walk.SetFollowLinks(Grep.FollowLinks());
    Walk.SetMinSize(Grep.MinSize());
    Walk.SetMaxSize(Grep.MaxSize());
    Walk.SetAttributes(Grep.Attributes());
    Walk.SetCheckDates(Grep.CheckDates());
    TQelHxDateTime* Mine[6] = {Walk.CreatedAfter(), Walk.CreatedBefore(), Walk.AccessedAfter(),
                               Walk.AccessedBefore(), Walk.ModifiedAfter(), Walk.ModifiedBefore()};
    const TQelHxDateTime* Theirs[6] = {Grep.CreatedAfter(), Grep.CreatedBefore(), Grep.AccessedAfter(),
                                       Grep.AccessedBefore(), Grep.ModifiedAfter(), Grep.ModifiedBefore()};
    for (int I = 0; I < 6; ++I) Mine[I]->SetDateTime(Theirs[I]->DateTime());
    Walk.SetThreadedSearch(false);
    Walk.SetInternalFoundList(false);
    Walk.SetResultValues(Asked | QelHxBit(srsAttr));
    Walk.OnDirChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& Dir) {
      Grep.OnDirChange(Sender, Dir);
      if (Cancelled()) Walk.Cancel();
    });
    Walk.OnFileChange = TQelHxOnFileChangeEvent(nullptr, [&](TObject*, const AnsiString& Name) {
      Grep.OnFileChange(Sender, Name);
      if (Cancelled()) Walk.Cancel();
    });
    Walk.OnFileError = TQelHxOnFileErrorEvent(
        nullptr, [&](TObject*, const AnsiString& File, const AnsiString& Message, bool& Continue) {
          Grep.OnFileError(Sender, File, Message, Continue);
          if (Cancelled()) Walk.Cancel();
        });
    Walk.OnFound = TQelHxOnFoundEvent(nullptr, [&](TObject*, PQelHxFileRecord R) {
      if (R->FileName == "." || R->FileName == ".." || R->AttrString.find('d') != AnsiString::npos)
        return;  // folders have no contents to test
      TJob Job;
      Job.Record = *R;
      if (!QelHxInSet(Asked, srsAttr)) {
        Job.Record.Attributes = 0;
        Job.Record.AttrString.clear();
      }
      Job.Path = R->Dir + R->FileName;
      Job.Lookup = &Lookup;
      Tester->Add(std::move(Job));
      Drain(Tester->Pending() > 4096);
      if (Cancelled()) Walk.Cancel();
    });
    Walk.Execute();
  } else {
    std::vector<std::string> Masks = SplitList(Grep.FileMasks());
    if (Grep.FileMasks().empty()) Masks = {"*"};
    for (std::size_t D = 0; D < Dirs.size() && !Cancelled(); ++D) {
      const std::string Shown = QelHxSlashAdd(Dirs[D]);
      const std::string& Abs = AbsDirs[D];
      for (const TQelIndexEntry& E : Entries) {
        if (Cancelled()) break;
        if (!Inside(E.Path, Abs) || E.Path == Abs) continue;
        const std::string Rel = E.Path.substr(Abs == "/" ? 1 : Abs.size() + 1);
        const std::size_t Slash = Rel.rfind('/');
        if (!Grep.RecurseSubDirs() && Slash != std::string::npos) continue;
        const std::string Name = Slash == std::string::npos ? Rel : Rel.substr(Slash + 1);
        bool Masked = false;
        for (const std::string& M : Masks) Masked = Masked || MatchesMask(M, Name);
        if (!Masked) continue;
        if (E.Size < Grep.MinSize() || (Grep.MaxSize() > 0 && E.Size > Grep.MaxSize())) continue;
        TJob Job;
        Job.Path = Shown + Rel;
        if (QelHxInSet(Asked, srsDir)) Job.Record.Dir = Shown + (Slash == std::string::npos ? "" : Rel.substr(0, Slash + 1));
        if (QelHxInSet(Asked, srsFilename)) Job.Record.FileName = Name;
        if (QelHxInSet(Asked, srsSize)) Job.Record.Size = E.Size;
        if (QelHxInSet(Asked, srsAttr)) Job.Record.AttrString = E.Attr;
        Job.DropMissing = true;
        Job.Entry = &E;
        Job.Candidate = true;  // the index lists only candidates here
        Tester->Add(std::move(Job));
        Drain(Tester->Pending() > 4096);
      }
    }
  }
  Tester->Close();
  Drain(true);
  Tester.reset();
  if (Cancelled()) Grep.OnCancel(Sender); else Grep.OnFinished(Sender);
  Grep.OnEnd(Sender);
}
