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
#include <system_error>
#include "filesearch/content_search.h"
#include "filesearch/worker_thread.h"
#include "index/index_internal.h"
#include "language/Qelbaserefine.h"
#include "matching/Qelstrsupp.h"
#include "rtl/Application.h"

using namespace QelIndexDetail;

namespace {

enum TVerdict { vdNoMatch, vdMatch, vdOpenFailed, vdGone, vdBinary };

// A candidate of the index's list, tested on disk. Its record is made for its events
// only: the candidates of a large list wait in this form.
struct TJob {
  std::string Path;         // as the search names it: its folder part, then its name
  std::size_t NameAt = 0;   // where the name starts in Path
  std::int64_t Size = 0;
  std::string Attr;
  std::optional<TVerdict> Verdict;
  bool Taken = false;       // by a worker or the caller, to test
  std::string Message;
  PQelHxHitDetail Detail;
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
    FLoader = TQelWorkerThread([this, &Index, Condition] {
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
  TQelWorkerThread FLoader;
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
    case cvMatch: Job.Detail = std::move(Answer.Detail); return vdMatch;
    case cvBinary: return vdBinary;
    case cvOpenFailed: Job.Message = Answer.Message; return vdOpenFailed;
    case cvNoMatch: break;
  }
  return vdNoMatch;
}

// Tests jobs on worker threads; the caller takes the finished ones in the order they
// were added (Take), or, once all are added, in an order of its own (Await). A worker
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
    for (TQelWorkerThread& T : FThreads) T.join();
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
    // Where no thread can be made, fewer workers (or none: the caller then tests
    // every job itself).
    try {
      FStarter = TQelWorkerThread([this] {
        std::unique_lock<std::mutex> L(FLock);
        for (;;) {
          // Once no more jobs come, no more workers are asked for: it ends then, so
          // that the search's end does not wait for it to be woken.
          FStart.wait(L, [&] { return FStop || FClosed || FThreads.size() < FWanted; });
          if (FStop || (FClosed && FThreads.size() >= FWanted)) return;
          L.unlock();
          TQelWorkerThread Worker;
          try {
            Worker = TQelWorkerThread([this] { Work(); });
          } catch (const std::system_error&) {
            L.lock();
            FWanted = FThreads.size();
            continue;
          }
          L.lock();
          FThreads.push_back(std::move(Worker));
        }
      });
    } catch (const std::system_error&) {
    }
  }
  void Add(TJob&& Job) {
    std::lock_guard<std::mutex> L(FLock);
    FJobs.push_back(std::move(Job));
    if (FJobs.size() - FNext >= Chunk) FWake.notify_one();
  }
  // Jobs added together, under one lock and with one worker woken, as a worker takes
  // them: the caller, listing candidates meanwhile, locked and woke a worker for each
  // before, which slowed the listing by half. A job whose flag is set (a large file)
  // goes first and alone to a worker, so that it does not end the search late, nor
  // hold up the few taken with it: only for jobs Awaited, not Taken. Batch is left
  // empty.
  void Add(std::vector<std::pair<TJob, bool>>& Batch) {
    if (Batch.empty()) return;
    {
      std::lock_guard<std::mutex> L(FLock);
      for (auto& [Job, First] : Batch) {
        FJobs.push_back(std::move(Job));
        if (First) FFirst.push_back(FJobs.size() - 1);
      }
    }
    Batch.clear();
    FWake.notify_one();
  }
  // No more jobs: the workers take what is left however little.
  void Close() {
    {
      std::lock_guard<std::mutex> L(FLock);
      FClosed = true;
    }
    FWake.notify_all();
    FStart.notify_all();
  }
  // The oldest job once tested (Wait) or when it already is; null when there is none.
  std::optional<TJob> Take(bool Wait) {
    std::unique_lock<std::mutex> L(FLock);
    if (Wait) {
      if (!FClosed && FNext < FJobs.size()) FWake.notify_all();  // a short last chunk
      WaitFor(L, [&] { return FJobs.empty() || FJobs.front().Verdict.has_value(); });
    }
    if (FJobs.empty() || !FJobs.front().Verdict) return std::nullopt;
    TJob J = std::move(FJobs.front());
    FJobs.pop_front();
    --FNext;
    return J;
  }
  // Job I (in the order added) once tested; after Close, with nothing Taken.
  TJob& Await(std::size_t I) {
    std::unique_lock<std::mutex> L(FLock);
    WaitFor(L, [&] { return FJobs[I].Verdict.has_value(); });
    return FJobs[I];
  }
  std::size_t Pending() {
    std::lock_guard<std::mutex> L(FLock);
    return FJobs.size();
  }
  const std::shared_ptr<const TQelContentProgram>& Program() const { return FProgram; }

private:
  // Until Done: meanwhile the caller tests the jobs no worker has taken, so that the
  // search goes on while workers start, and ends should none be made at all.
  template <class TDone>
  void WaitFor(std::unique_lock<std::mutex>& L, TDone Done) {
    FWaiting = true;
    while (!Done()) {
      TJob* Next = TakeNext();
      if (Next == nullptr) {
        FDone.wait(L, [&] { return Done() || Untaken(); });
        continue;
      }
      TJob& Job = *Next;
      L.unlock();
      if (!FOwnSearcher) {
        FOwnSearcher.emplace();
        FOwnSearcher->SetSkipBinary(FSkipBinary);
      }
      const TVerdict Verdict = Test(*FOwnSearcher, FProgram, Job);
      L.lock();
      Job.Verdict = Verdict;
    }
    FWaiting = false;
  }
  // Under FLock: whether some job is left to take, and the next one in order.
  bool Untaken() {
    while (FNext < FJobs.size() && FJobs[FNext].Taken) ++FNext;
    return FNext < FJobs.size();
  }
  TJob* TakeNext() {
    if (!Untaken()) return nullptr;
    TJob& Job = FJobs[FNext++];
    Job.Taken = true;
    return &Job;
  }
  void Work() {
    TQelContentSearcher Searcher;
    Searcher.SetSkipBinary(FSkipBinary);
    std::vector<TJob*> Mine;
    std::vector<TVerdict> Verdicts;
    std::unique_lock<std::mutex> L(FLock);
    for (;;) {
      FWake.wait(L, [&] {
        const std::size_t Ready = FJobs.size() - FNext;
        return FStop || FClosed || !FFirst.empty() || Ready >= Chunk || (Ready > 0 && FWaiting);
      });
      Mine.clear();
      // A deque keeps references to its elements through push_back and pop_front.
      while (!FStop && !FFirst.empty() && Mine.empty()) {
        TJob& Large = FJobs[FFirst.front()];
        FFirst.pop_front();
        if (Large.Taken) continue;  // reached in order already
        Large.Taken = true;
        Mine.push_back(&Large);
      }
      if (!FStop && Mine.empty())
        while (Mine.size() < Chunk) {
          TJob* Job = TakeNext();
          if (Job == nullptr) break;
          Mine.push_back(Job);
        }
      // Once no job is left to take, a worker ends while the caller raises the last
      // events, rather than waiting to be woken and joined after them.
      if (FStop || (Mine.empty() && FClosed)) return;
      if (Mine.empty()) continue;  // what woke it was taken by another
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
  std::optional<TQelContentSearcher> FOwnSearcher;  // the caller's, once it tests a job
  std::mutex FLock;
  std::condition_variable FWake, FDone, FStart;
  std::deque<TJob> FJobs;
  std::size_t FNext = 0;  // no job before it is left to take
  std::deque<std::size_t> FFirst;  // large jobs not taken yet, to be taken first
  bool FStop = false, FClosed = false, FWaiting = false;
  std::size_t FWanted = 0;
  std::vector<TQelWorkerThread> FThreads;  // written by FStarter only, under FLock
  TQelWorkerThread FStarter;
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

// The workers of a search without the walk, a few of them started before the
// candidates are known.
void StartTester(std::optional<TTester>& Tester, std::shared_ptr<const TQelContentProgram> Program,
                 TQelSearchFileGrep& Grep, int Jobs) {
  constexpr int kEarlyWorkers = 4;
  Tester.emplace(std::move(Program), Grep.SkipBinary());
  Tester->Want(std::min(JobsOf(Jobs), kEarlyWorkers));
}

// The program the search runs, compiled with its options as the component compiles
// it; null when Template does not compile.
std::shared_ptr<const TQelContentProgram> ContentProgram(TQelSearchFileGrep& Grep, const std::string& Template) {
  auto Program = std::make_shared<TQelContentProgram>();
  TQelSearchOptions* Options = Grep.SearchOptions();
  Program->MatchCase = Options->MatchCase();
  Program->WholeWordsOnly = Options->WholeWordsOnly();
  Program->NearestLength = Options->NearestLength();
  Program->HitDetail = Grep.HitDetail();
  TQelRefine Refine(nullptr);
  Refine.SetMatchCase(Program->MatchCase);
  if (!Template.empty() && !Refine.ParseTemplate(Template)) return nullptr;
  Program->Program.AddSegment(Refine.Program());
  return Program;
}

// Whether the criteria are those a search without the walk can keep.
bool KeptWithoutWalk(TQelSearchFileGrep& Grep) {
  const Word AnyFile = QelHxBit(fmAnyfile);
  return Grep.CheckDates() == 0 && (Grep.Attributes() == AnyFile || Grep.Attributes() == 0);
}

// The search with the index open; Tester: the workers of a search without the walk
// when they were started already.
void IndexedGrep(TQelSearchFileGrep& Grep, TQelSearchIndex& Index, bool Refresh, int Jobs,
                 std::optional<TTester>& Tester) {
  const std::string Template = Grep.SearchString();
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
  if (!Refresh && !KeptWithoutWalk(Grep))
    throw EQelIndexError("without refresh the index's list of files is searched: "
                         "date and attribute criteria need the walk");
  const std::shared_ptr<const TQelContentProgram> Program =
      Tester ? Tester->Program() : ContentProgram(Grep, Template);
  if (!Program) throw EQelIndexError("the search expression does not compile");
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
  if (!Tester) StartTester(Tester, Program, Grep, Jobs);
  constexpr std::size_t kFilesPerWorker = 64;
  auto WantFor = [&](std::size_t Candidates) {
    Tester->Want(int(std::min<std::size_t>(std::size_t(JobsOf(Jobs)),
                                           (Candidates + kFilesPerWorker - 1) / kFilesPerWorker)));
  };
  // A file that takes a worker about as long as a few dozen others (1 MiB: a
  // millisecond or more of reading when no early hit stops it).
  constexpr std::int64_t kLargeFile = std::int64_t(1) << 20;
  const TQelHxResults Asked = Grep.ResultValues();
  const bool WasCancelled = Grep.Cancelled();
  auto Cancelled = [&] { return (Grep.Cancelled() && !WasCancelled) || Application->Terminated(); };
  if (Grep.InternalFoundList()) Grep.FoundList()->Clear();
  TQelSearchFileGrep* Sender = &Grep;
  // The events of a job tested.
  auto Raise = [&](TJob& Job) {
    if (Cancelled()) return;
    if (*Job.Verdict == vdOpenFailed) {
      bool Continue = false;
      Grep.OnFileError(Sender, Job.Path, Job.Message, Continue);
      if (!Continue) throw EFOpenError(Job.Message);
    } else if (*Job.Verdict == vdMatch) {
      TQelHxFileRecord Record;
      if (QelHxInSet(Asked, srsDir)) Record.Dir = Job.Path.substr(0, Job.NameAt);
      if (QelHxInSet(Asked, srsFilename)) Record.FileName = Job.Path.substr(Job.NameAt);
      if (QelHxInSet(Asked, srsSize)) Record.Size = Job.Size;
      if (QelHxInSet(Asked, srsAttr)) Record.AttrString = Job.Attr;
      Record.Detail = std::move(Job.Detail);  // the host's detail is not kept beyond its event
      if (Grep.InternalFoundList()) Grep.FoundList()->Add(Job.Path);
      Grep.OnFound(Sender, &Record);
    } else if (*Job.Verdict == vdBinary) {
      Grep.OnBinaryFile(Sender, Job.Path);
    }
  };
  const TQelScanRules Rules = IndexedRules(Grep);
  // The job of entry E under the search's folder D; false when it is not searched there.
  TIndexedPlace Place;
  auto JobOf = [&](const TQelIndexEntry& E, std::size_t D, TJob& Job) {
    if (!SelectIndexed(E.Path, Dirs[D], AbsDirs[D], Grep.RecurseSubDirs(), Rules, Place)) return false;
    if (E.Size < Grep.MinSize() || (Grep.MaxSize() > 0 && E.Size > Grep.MaxSize())) return false;
    Job.Path = std::move(Place.Path);
    Job.NameAt = Place.Dir.size();
    Job.Size = E.Size;
    Job.Attr = E.Attr;
    return true;
  };
  // The candidates go to the workers as the index reads them, so that testing them
  // overlaps looking them up (a page of the index for each); their events then come
  // in walk order, folder by folder, once all are known.
  std::vector<std::pair<std::pair<std::size_t, std::int64_t>, std::size_t>> Order;  // (folder, seq), job
  std::vector<std::pair<TJob, bool>> Batch;  // a worker's chunk; a large file alone
  const bool Narrowed = Index.StreamCandidates(Condition, Grep.SkipBinary(), [&](TQelIndexEntry&& E) {
    if (Cancelled()) return;
    for (std::size_t D = 0; D < Dirs.size(); ++D) {
      TJob Job;
      if (!JobOf(E, D, Job)) continue;
      Order.push_back({{D, E.Seq}, Order.size()});
      const bool Large = E.Size >= kLargeFile;
      Batch.emplace_back(std::move(Job), Large);
      if (Large || Batch.size() >= TTester::Chunk) Tester->Add(Batch);
      // A worker for every kFilesPerWorker candidates, as they come.
      if (Order.size() % kFilesPerWorker == 1) WantFor(Order.size());
    }
  });
  if (Narrowed) {
    Tester->Add(Batch);
    Tester->Close();
    std::sort(Order.begin(), Order.end());
    for (const auto& Entry : Order) {
      if (Cancelled()) break;
      Raise(Tester->Await(Entry.second));
    }
  } else {
    // Every file, in walk order already: raised as they are tested, a bounded number
    // waiting.
    const std::vector<TQelIndexEntry> Entries = Index.Entries();
    WantFor(Entries.size());
    auto Drain = [&](bool Wait) {
      while (std::optional<TJob> Job = Tester->Take(Wait)) Raise(*Job);
    };
    for (std::size_t D = 0; D < Dirs.size() && !Cancelled(); ++D) {
      for (const TQelIndexEntry& E : Entries) {
        if (Cancelled()) break;
        TJob Job;
        if (!JobOf(E, D, Job)) continue;
        Tester->Add(std::move(Job));
        Drain(Tester->Pending() > 4096);
      }
    }
    Tester->Close();
    Drain(true);
  }
  Tester.reset();
  if (Cancelled()) Grep.OnCancel(Sender); else Grep.OnFinished(Sender);
  Grep.OnEnd(Sender);
}

}  // namespace

void QelIndexedGrep(TQelSearchFileGrep& Grep, TQelSearchIndex& Index, bool Refresh, int Jobs) {
  if (Grep.SearchString().empty()) {  // no content test: nothing for an index to narrow
    Grep.Execute();
    return;
  }
  std::optional<TTester> Tester;
  IndexedGrep(Grep, Index, Refresh, Jobs, Tester);
}

void QelIndexedGrep(TQelSearchFileGrep& Grep, const std::string& IndexFile, bool Refresh, int Jobs) {
  // Without the walk, the first workers start while the index opens: a thread takes a
  // few tenths of a millisecond to run, the first one's heap as long again, and
  // started after the open they came when half the candidates had been listed. Not
  // when the search is bound to fail: its errors come as they would otherwise.
  std::optional<TTester> Tester;
  const std::string Template = Grep.SearchString();
  if (!Refresh && !Template.empty() && KeptWithoutWalk(Grep))
    if (std::shared_ptr<const TQelContentProgram> Program = ContentProgram(Grep, Template))
      StartTester(Tester, std::move(Program), Grep, Jobs);
  TQelSearchIndex Index(IndexFile, TQelSearchIndex::iaRead);
  if (Template.empty()) {
    Grep.Execute();
    return;
  }
  IndexedGrep(Grep, Index, Refresh, Jobs, Tester);
}
