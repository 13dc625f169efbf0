// The file search with an index as its source of candidates: the walk (or, without
// refresh, the index's list) names the files, the index rules out those it can, and
// the rest are tested by the search program on the files as they are now, on worker
// threads, the hits raised in walk order. Tested by tests/runtime/index/index_test.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>
#include "filesearch/content_search.h"
#include "index/index_internal.h"
#include "language/Qelbaserefine.h"
#include "matching/Qelstrsupp.h"
#include "rtl/Application.h"

using namespace QelIndexDetail;

namespace {

enum TVerdict { vdNoMatch, vdMatch, vdOpenFailed, vdGone, vdBinary };

// A candidate of the index's list, tested on disk.
struct TJob {
  TQelHxFileRecord Record;
  std::string Path;           // as the search names it
  std::optional<TVerdict> Verdict;
  std::string Message;
};

// The index's word on the files the walk is about to read: a file whose inode, size
// and times are those of an indexed file that the index rules out holds no match (an
// inode with both its times unchanged holds the bytes that were indexed, under
// whatever name). Every other file (not in the index, changed since, a candidate) is
// read. The files ruled out are read on a thread of their own while the walk lists
// the first folders; MayMatch waits for them. Should reading them fail, every file is
// read (the hits stay exact) and Finish raises the error.
class TIndexFilter : public TQelCandidateFilter {
public:
  TIndexFilter(TQelSearchIndex& Index, const TQelIndexCondition& Condition, bool KeepBinary)
      : FKeepBinary(KeepBinary) {
    FLoader = std::thread([this, &Index, Condition] {
      try {
        FReady = Index.LookupRuledOut(Condition, FStamps);
      } catch (...) {
        FReady = false;
        FFailure = std::current_exception();
      }
      FLoaded.count_down();
    });
  }
  ~TIndexFilter() override {
    if (FLoader.joinable()) FLoader.join();
  }
  // After the walk: raises what reading the rows raised.
  void Finish() {
    if (FLoader.joinable()) FLoader.join();
    if (FFailure) std::rethrow_exception(FFailure);
  }
  bool MayMatch(const TPathAt& Where, const AnsiString&) const override {
    // The status first: the first folders' files are looked at while the rows load.
    struct statx Now;
    if (statx(Where.Dir(), Where.Rel.c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_INO,
              &Now) != 0)
      return true;
    FLoaded.wait();
    bool Binary = false;
    if (!FReady || !FStamps.Find(std::int64_t(Now.stx_ino), std::int64_t(Now.stx_size),
                                 Nanoseconds(Now.stx_mtime), Nanoseconds(Now.stx_ctime), Binary))
      return true;
    // Left out as binary, a file is an event of its own: the walk must meet it.
    return FKeepBinary && Binary;
  }

private:
  static std::int64_t Nanoseconds(const statx_timestamp& T) {
    return std::int64_t(T.tv_sec) * 1000000000 + T.tv_nsec;
  }
  const bool FKeepBinary;
  // Written by the loader before FLoaded, read only after it.
  bool FReady = false;  // FStamps holds what the index rules out
  TQelRuledOutStamps FStamps;
  std::exception_ptr FFailure;
  mutable std::latch FLoaded{1};
  std::thread FLoader;
};

// One file tested on a worker by the file search's own content test (its reads, its
// binary test, its hit detail); a file that has gone is no hit and no error (it was
// listed by the index, not found).
TVerdict Test(TQelContentSearcher& Searcher, const std::shared_ptr<const TQelContentProgram>& Program,
              TJob& Job) {
  const int Fd = OpenLong(Job.Path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) {
    // Gone, or a folder of its path is no longer one (replaced by a file).
    if (errno == ENOENT || errno == ENOTDIR) return vdGone;
    Job.Message = "Cannot open file \"" + Job.Path + "\". " + std::strerror(errno);
    return vdOpenFailed;
  }
  const TFileStamp Now = StampOf(Fd);
  // Contents are those of regular files, as the walk tests them.
  if (Now.Known && !Now.Regular) {
    ::close(Fd);
    return vdNoMatch;
  }
  TQelContentResult Answer = Searcher.SearchOpened(Fd, Job.Path, Program, Now.Known ? Now.Size : -1);
  switch (Answer.Verdict) {
    case cvMatch: Job.Record.Detail = std::move(Answer.Detail); return vdMatch;
    case cvBinary: return vdBinary;
    case cvOpenFailed: Job.Message = Answer.Message; return vdOpenFailed;
    case cvNoMatch: break;
  }
  return vdNoMatch;
}

// Tests jobs on worker threads; the caller takes the finished ones in order. A worker
// takes them a few at a time: one lock and one wake-up per chunk rather than per file.
class TTester {
public:
  static constexpr std::size_t Chunk = 4;

  TTester(std::shared_ptr<const TQelContentProgram> Program, bool SkipBinary)
      : FProgram(std::move(Program)), FSkipBinary(SkipBinary) {}
  ~TTester() {
    {
      std::lock_guard<std::mutex> L(FLock);
      FStop = true;
    }
    FWake.notify_all();
    FStart.notify_all();
    if (FStarter.joinable()) FStarter.join();  // FThreads is complete once it has returned
    for (std::thread& T : FThreads) T.join();
  }
  // At least Jobs workers, started one after another by a thread of their own, so that
  // the caller goes on (to its query, to the first events) while they start. Jobs are
  // added only once some worker has been asked for.
  void Want(int Jobs) {
    {
      std::lock_guard<std::mutex> L(FLock);
      if (Jobs <= 0 || std::size_t(Jobs) <= FWanted) return;
      FWanted = std::size_t(Jobs);
    }
    if (FStarter.joinable()) {
      FStart.notify_one();
      return;
    }
    FStarter = std::thread([this] {
      std::unique_lock<std::mutex> L(FLock);
      for (;;) {
        FStart.wait(L, [&] { return FStop || FThreads.size() < FWanted; });
        if (FStop) return;
        L.unlock();
        std::thread Worker([this] { Work(); });
        L.lock();
        FThreads.push_back(std::move(Worker));
      }
    });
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
    TQelContentSearcher Searcher;
    Searcher.SetSkipBinary(FSkipBinary);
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
      for (TJob* Job : Mine) Verdicts.push_back(Test(Searcher, FProgram, *Job));
      L.lock();
      for (std::size_t I = 0; I < Mine.size(); ++I) Mine[I]->Verdict = Verdicts[I];
      FDone.notify_all();
    }
  }
  const std::shared_ptr<const TQelContentProgram> FProgram;
  const bool FSkipBinary;
  std::mutex FLock;
  std::condition_variable FWake, FDone, FStart;
  std::deque<TJob> FJobs;
  std::size_t FNext = 0;  // the first job no worker has taken
  bool FStop = false, FClosed = false, FWaiting = false;
  std::size_t FWanted = 0;
  std::vector<std::thread> FThreads;  // written by FStarter only, under FLock
  std::thread FStarter;
};

// The component's IndexFile: the search through the index it names.
void RunThroughIndex(TQelSearchFileGrep& Grep) {
  TQelSearchIndex Index(Grep.IndexFile(), TQelSearchIndex::iaRead);
  QelIndexedGrep(Grep, Index, true, Grep.Workers());
}

const bool Hooked = (QelHxIndexedSearchHook = RunThroughIndex, true);

}  // namespace

namespace {

// The component's own search with the index's filter and Jobs workers, as Execute
// runs it on the calling thread: the walk, its events and their order are the scan's.
void WalkWithFilter(TQelSearchFileGrep& Grep, const std::string& Dirs,
                    std::shared_ptr<const TQelCandidateFilter> Filter, int Jobs) {
  struct TRestore {
    TQelSearchFileGrep& Grep;
    std::shared_ptr<const TQelCandidateFilter> Filter;
    Integer Workers;
    TQelWorkerDescriptors Descriptors;
    ~TRestore() {
      Grep.SetCandidateFilter(std::move(Filter));
      Grep.SetWorkers(Workers);
      Grep.SetWorkerDescriptors(Descriptors);
    }
  } Restore{Grep, Grep.CandidateFilter(), Grep.Workers(), Grep.WorkerDescriptors()};
  // The index's filter reaches files only through the walk's folders: it does not keep
  // the workers on the process's descriptor table, the host's HitDetail still may.
  if (Grep.WorkerDescriptors() == wdAuto && !Grep.HitDetail()) Grep.SetWorkerDescriptors(wdOwn);
  Grep.SetCandidateFilter(std::move(Filter));
  Grep.SetWorkers(JobsOf(Jobs));
  if (Grep.InternalFoundList()) Grep.FoundList()->Clear();
  Grep.GrepFiles(Dirs, Grep.FileMasks(), Grep.RecurseSubDirs(), Grep.MinSize(), Grep.MaxSize(),
                 Grep.GetCheckDate(scdCreateAfter), Grep.GetCheckDate(scdCreateBefore),
                 Grep.GetCheckDate(scdAccessedAfter), Grep.GetCheckDate(scdAccessedBefore),
                 Grep.GetCheckDate(scdModifiedAfter), Grep.GetCheckDate(scdModifiedBefore),
                 Grep.getAttr(), Grep.Refine(), Grep.SearchOptions(), Grep.GetTemplate());
}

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
    AbsDirs.push_back(IndexedForm(Dir, Index.Roots(), Index.File()));
  }
  if (!Refresh) {
    const Word AnyFile = QelHxBit(fmAnyfile);
    if (Grep.CheckDates() != 0 || (Grep.Attributes() != AnyFile && Grep.Attributes() != 0))
      throw EQelIndexError("without refresh the index's list of files is searched: "
                           "date and attribute criteria need the walk");
  }

  // The program the search runs, compiled with its options as the component compiles it.
  auto Program = std::make_shared<TQelContentProgram>();
  TQelSearchOptions* Options = Grep.SearchOptions();
  Program->MatchCase = Options->MatchCase();
  Program->WholeWordsOnly = Options->WholeWordsOnly();
  Program->NearestLength = Options->NearestLength();
  Program->HitDetail = Grep.HitDetail();
  {
    TQelRefine Refine(nullptr);
    Refine.SetMatchCase(Program->MatchCase);
    if (!Template.empty() && !Refine.ParseTemplate(Template))
      throw EQelIndexError("the search expression does not compile");
    Program->Program.AddSegment(Refine.Program());
  }
  const TQelIndexCondition Condition = QelIndexCondition(Program->Program);

  if (Refresh) {
    // The walk takes every file's status on its workers and reads only the files the
    // index cannot rule out: the scan's events, in its order, with fewer reads.
    std::string Walked = Grep.Dirs();
    if (Walked.empty())
      for (const std::string& R : Dirs) Walked += (Walked.empty() ? "" : ";") + R;
    std::shared_ptr<TIndexFilter> Filter;
    if (Index.Narrows(Condition)) Filter = std::make_shared<TIndexFilter>(Index, Condition, Grep.SkipBinary());
    WalkWithFilter(Grep, Walked, Filter, Jobs);
    if (Filter) Filter->Finish();
    return;
  }

  // Without the walk: the candidates the index lists under Dirs, in its order, tested
  // by as many workers as they keep busy. A thread costs about as much as testing a
  // few dozen candidates (its start, its stack, its heap, and the other threads held
  // up while the process's mappings change for them): a few hundred candidates do
  // not pay for all the cores. A few start while the index answers the query, so
  // that the first candidates do not wait for them.
  std::optional<TTester> Tester;
  Tester.emplace(Program, Grep.SkipBinary());
  constexpr int kEarlyWorkers = 4;
  Tester->Want(std::min(JobsOf(Jobs), kEarlyWorkers));
  const std::vector<TQelIndexEntry> Entries = Index.CandidateEntries(Condition, Grep.SkipBinary());
  constexpr std::size_t kFilesPerWorker = 64;
  Tester->Want(int(std::min<std::size_t>(std::size_t(JobsOf(Jobs)),
                                         (Entries.size() + kFilesPerWorker - 1) / kFilesPerWorker)));
  const TQelHxResults Asked = Grep.ResultValues();
  const bool WasCancelled = Grep.Cancelled();
  auto Cancelled = [&] { return (Grep.Cancelled() && !WasCancelled) || Application->Terminated(); };
  if (Grep.InternalFoundList()) Grep.FoundList()->Clear();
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
        Job->Record.Detail.reset();  // the host's detail is not kept beyond its event
      } else if (*Job->Verdict == vdBinary) {
        Grep.OnBinaryFile(Sender, Job->Path);
      }
    }
  };
  const TQelScanRules Rules = IndexedRules(Grep);
  for (std::size_t D = 0; D < Dirs.size() && !Cancelled(); ++D) {
    const std::string& Abs = AbsDirs[D];
    TIndexedPlace Place;
    for (const TQelIndexEntry& E : Entries) {
      if (Cancelled()) break;
      if (!SelectIndexed(E.Path, Dirs[D], Abs, Grep.RecurseSubDirs(), Rules, Place)) continue;
      if (E.Size < Grep.MinSize() || (Grep.MaxSize() > 0 && E.Size > Grep.MaxSize())) continue;
      TJob Job;
      Job.Path = Place.Path;
      if (QelHxInSet(Asked, srsDir)) Job.Record.Dir = Place.Dir;
      if (QelHxInSet(Asked, srsFilename)) Job.Record.FileName = Place.Name;
      if (QelHxInSet(Asked, srsSize)) Job.Record.Size = E.Size;
      if (QelHxInSet(Asked, srsAttr)) Job.Record.AttrString = E.Attr;
      Tester->Add(std::move(Job));
      Drain(Tester->Pending() > 4096);
    }
  }
  Tester->Close();
  Drain(true);
  Tester.reset();
  if (Cancelled()) Grep.OnCancel(Sender); else Grep.OnFinished(Sender);
  Grep.OnEnd(Sender);
}
