// The parallel mode's ordered walk (parallel_walk.h).
// External interface: TQelParallelWalk. Tested by
// tests/runtime/filesearch/parallel_walk_test.cpp and parallel_grep_test.cpp.
#include "filesearch/parallel_walk.h"

#include <limits.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include "filesearch/Qelsearchfilegrep.h"

namespace {

// Entries the workers may read ahead of the owner; a folder already started is read to
// its end. Bounds the memory of a walk far ahead of its events.
constexpr std::size_t kAheadLimit = 2048;
// The same when a candidate filter answers most entries: each costs the worker a
// status query and the owner next to nothing, so that the owner soon catches up. With
// the smaller limit, one folder late (its worker held up by the system, or waiting for
// the filter's first answers) stopped every other worker within half a millisecond,
// a millisecond or two of a walk of 20,000 files.
constexpr std::size_t kFilteredAheadLimit = 4 * kAheadLimit;
// Candidates of one folder tested by one job: fewer hand-overs, still spread out.
constexpr std::size_t kBatchFiles = 32;
// Folders that batches waiting to run may keep open, so that their files are opened
// relative to them; beyond it a batch opens its files by their paths. Far below the
// usual limit of a process's descriptors.
constexpr std::size_t kHeldFolderLimit = 128;
// A worker's stack. The C library keeps the stacks of ended threads for the next ones,
// up to 40 MiB in all, and unmaps the rest as they are joined: with its default of
// 8 MiB, joining fifteen workers unmapped ten of theirs, each unmapping a pause of
// every other thread of the process: half a millisecond at the end of an indexed
// search of 20,000 files. A worker's deepest calls (a program's evaluation, the
// host's hit detail) take a small part of this.
constexpr std::size_t kWorkerStack = std::size_t(2) << 20;
// How long the owner spins on an answer before it sleeps on it.
constexpr int kSpinMicroseconds = 50;

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

std::size_t QelRelativeLimit() { return PATH_MAX - NAME_MAX - 2; }

bool QelChildFolder(const TQelWalkFolder& Parent, const AnsiString& Sub, TQelWalkFolder& Child,
                    int& Error) {
  Child.Path = Parent.Path + Sub + PathDelim;
  Child.Where = TPathAt{Parent.Where.Base, Parent.Where.Rel + Sub + PathDelim};
  Child.Listed = false;
  Child.Depth = Parent.Depth + 1;
  Error = 0;
  if (Child.Where.Rel.size() <= QelRelativeLimit()) return true;
  Integer Failure = 0;
  Child.Where.Base = TOpenFolder::Open(TPathAt{Parent.Where.Base, Parent.Where.Rel + Sub}, Failure);
  Child.Where.Rel.clear();
  Error = int(Failure);
  return Child.Where.Base != nullptr;
}

bool TQelParallelWalk::TKeyLess::operator()(const std::shared_ptr<TJob>& A,
                                            const std::shared_ptr<TJob>& B) const {
  return std::lexicographical_compare(A->Key.begin(), A->Key.end(), B->Key.begin(), B->Key.end());
}

TQelParallelWalk::TQelParallelWalk(Integer Workers, const TQelScanRules& Rules,
                                   bool RecurseSubDirs,
                                   std::shared_ptr<const TQelContentProgram> Program,
                                   bool PrivateTables)
    : FRules(Rules), FRecurse(RecurseSubDirs), FProgram(std::move(Program)),
      FPrivateTables(PrivateTables) {
  // No worker starts here: the owner runs the first folder itself, and a walk that finds
  // little to do (an empty folder, a few files) never pays for the threads.
  FMaxThreads = std::size_t(std::max<Integer>(Workers, 1));
  FThreads.reserve(FMaxThreads);
  FAheadLimit = FProgram && FProgram->Filter ? kFilteredAheadLimit : kAheadLimit;
}

// One thread at a time, and each new worker starts the next one it needs, so that the
// thread that queued the jobs does not wait for all the threads to be made.
void TQelParallelWalk::Grow(std::size_t Wanted) {
  if (FFree < Wanted && FThreads.size() < FMaxThreads && !FEnding) StartWorker();
}

void TQelParallelWalk::StartWorker() {
  try {
    FThreads.emplace_back(
        [this] {
          // Every file a worker reads is an open and a close: in a table of its own they
          // do not queue behind the other workers' on the process's lock.
          if (FPrivateTables) UsePrivateDescriptorTable();
          TQelContentSearcher Searcher;
          Searcher.SetAbortFlag(&FAbort);
          Searcher.SetSkipBinary(FRules.SkipBinary);
          Work(Searcher);
        },
        kWorkerStack, false);
    ++FFree;
  } catch (const std::system_error&) {
    // Fewer workers: the owner runs whatever nobody takes, so the walk still ends.
    FMaxThreads = FThreads.size();
  }
}

TQelParallelWalk::~TQelParallelWalk() {
  Stop();
  // What this thread opened to reach the workers' folders, and what they let go of its
  // folders, is closed with them.
  ReleaseThreadDescriptors();
}

void TQelParallelWalk::Stop() {
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FEnding = true;
    FFolders.clear();
    FContents.clear();
  }
  FAbort.store(true);
  FWork.notify_all();
  for (TQelWorkerThread& T : FThreads)
    if (T.joinable()) T.join();
  FThreads.clear();
}

std::shared_ptr<TQelParallelWalk::TFolderJob> TQelParallelWalk::AddRoot(
    const TQelWalkFolder& Folder, const std::shared_ptr<const TQelAncestry>& Ancestry,
    std::uint32_t Index) {
  auto Job = std::make_shared<TFolderJob>();
  Job->Key = {Index};
  Job->Folder = Folder;
  Job->Ancestry = Ancestry;
  std::vector<std::shared_ptr<TJob>> Made{Job};
  {
    std::lock_guard<std::mutex> Guard(FLock);
    Queue(Made);
    // The owner takes the first folder it waits for; the others may go to workers.
    Grow(FFolders.size() + FContents.size() - 1);
  }
  FWork.notify_one();
  return Job;
}

void TQelParallelWalk::RootsAdded() {
  bool End;
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FRootsAdded = true;
    End = Drained();
  }
  if (End) FWork.notify_all();
}

void TQelParallelWalk::Queue(std::vector<std::shared_ptr<TJob>>& Made) {
  for (std::shared_ptr<TJob>& Job : Made) {
    if (dynamic_cast<TFolderJob*>(Job.get()) != nullptr) FFolders.insert(std::move(Job));
    else FContents.insert(std::move(Job));
  }
  Made.clear();
}

// The earliest job in walk order; a folder only while the workers are not too far ahead.
std::shared_ptr<TQelParallelWalk::TJob> TQelParallelWalk::Take() {
  auto* From = &FContents;
  const bool FolderFirst =
      !FFolders.empty() && (FContents.empty() || TKeyLess()(*FFolders.begin(), *FContents.begin()));
  if (FolderFirst && FAhead < FAheadLimit) From = &FFolders;
  else if (FolderFirst) FHeldBack = true;
  if (From->empty()) return nullptr;
  std::shared_ptr<TJob> Job = *From->begin();
  From->erase(From->begin());
  Job->State = TJob::jsRunning;
  ++FRunning;
  return Job;
}

void TQelParallelWalk::Work(TQelContentSearcher& Searcher) {
  std::unique_lock<std::mutex> Guard(FLock);
  for (;;) {
    std::shared_ptr<TJob> Job;
    FWork.wait(Guard, [&] { return FEnding || (Job = Take()) != nullptr || Drained(); });
    if (FEnding) break;
    --FFree;
    if (!Job) break;
    Grow(FFolders.size() + FContents.size());
    // The entries the owner is through with, when a candidate filter rules most of them
    // out, go back to the workers, which made them: freed on the owner, whose pace then
    // sets the walk's, they cost it more than any other step of such a folder.
    std::vector<TTrash> Trash;
    Trash.swap(FTrash);
    Guard.unlock();
    Run(*Job, Searcher);
    Job.reset();
    Trash.clear();
    CloseHandedDescriptors();
    Guard.lock();
    ++FFree;
  }
}

// Runs Job and publishes it with the jobs it made, on whichever thread took it.
void TQelParallelWalk::Run(TJob& Job, TQelContentSearcher& Searcher) {
  std::vector<std::shared_ptr<TJob>> Made;
  std::size_t Entries = 0;
  try {
    if (auto* Folder = dynamic_cast<TFolderJob*>(&Job)) {
      ScanFolder(*Folder, Made);
      Entries = Folder->Entries.size();
    } else {
      RunFiles(static_cast<TContentBatch&>(Job), Searcher, ~std::uint32_t(0));
    }
  } catch (...) {
    Job.Failure = std::current_exception();
  }
  bool Wake, End;
  std::size_t Wakes = Made.size();
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FAhead += Entries;
    Queue(Made);
    Job.State = TJob::jsDone;
    --FRunning;
    Wake = FOwnerWaits.load() == &Job;
    Grow(FFolders.size() + FContents.size());
    Wakes = std::min(Wakes, FFree);
    // The last job of the walk: every worker ends now, while the owner raises the
    // events that are left, rather than after them, when their ends held up the
    // search's end by a millisecond.
    End = Drained();
  }
  // As many free workers as there are new jobs: waking them all for each would cost
  // more than most jobs take.
  if (End) FWork.notify_all();
  else for (std::size_t I = 0; I < Wakes; ++I) FWork.notify_one();
  if (Wake) FDone.notify_one();
}

void TQelParallelWalk::RunFiles(TContentBatch& Batch, TQelContentSearcher& Searcher,
                                std::uint32_t Stop) {
  const std::uint32_t Count = std::uint32_t(Batch.Files.size());
  while (!FAbort.load(std::memory_order_relaxed)) {
    const std::uint32_t I = Batch.Claimed.fetch_add(1, std::memory_order_relaxed);
    if (I >= Count) break;
    TContentBatch::TFile& F = Batch.Files[I];
    try {
      // The candidate filter was asked when the folder was read.
      Batch.Results[I] = Searcher.Search(Batch.Folder, Batch.Dir, (*Batch.Names)[F.Entry].Name,
                                         FProgram, -1, F.WantStatus, true);
    } catch (...) {
      F.Failure = std::current_exception();
    }
    Batch.Answered[I].store(true);  // ordered before the look at FOwnerWaits
    Answered(Batch);
    if (I >= Stop) break;
  }
}

// One more answer of Batch is written: the owner may be waiting for it, and the last
// one lets go of the folder.
void TQelParallelWalk::Answered(TContentBatch& Batch) {
  if (Batch.Unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1 && Batch.HoldsFolder) {
    Batch.Folder.Base.reset();
    FHeldFolders.fetch_sub(1, std::memory_order_relaxed);
  }
  // The owner sets FOwnerWaits under the lock before it looks at the answers, so either
  // it sees this one or this sees it waiting. Only the batch it waits for wakes it.
  if (FOwnerWaits.load() == static_cast<const TJob*>(&Batch)) {
    { std::lock_guard<std::mutex> Guard(FLock); }
    FDone.notify_one();
  }
}

// Reads the folder, examines each entry for each mask, groups the candidates into
// content batches and makes the jobs of its subfolders. With a candidate filter to ask
// (a status query per file, for the index's), the subfolders are made and queued
// before it is asked: the walk's next folders are read meanwhile, and the owner, who
// needs a folder's first subfolder right after the folder, does not wait for the
// filter's answers of one folder before the next is even started.
void TQelParallelWalk::ScanFolder(TFolderJob& Job, std::vector<std::shared_ptr<TJob>>& Made) {
  TQelFolderListing Listing;
  const bool NamedFile = !Job.Folder.File.empty();
  if (NamedFile) Listing.Single(Job.Folder.File);
  else if (!Listing.Read(Job.Folder.Where, Job.ListError)) return;
  Job.Names = Listing.SharedNames();
  std::shared_ptr<TContentBatch> Batch;
  std::uint32_t Batches = 0;
  const auto Seal = [&] {
    const std::size_t N = Batch->Files.size();
    Batch->Results.resize(N);
    Batch->Answered = std::make_unique<std::atomic<bool>[]>(N);
    Batch->Unfinished.store(std::uint32_t(N), std::memory_order_relaxed);
    Made.push_back(std::move(Batch));
    Batch.reset();
  };
  // The candidate of entry E (listing index I) goes to the current batch.
  const auto ToBatch = [&](TEntry& Entry, std::size_t I) {
    if (!Batch) {
      Batch = std::make_shared<TContentBatch>();
      Batch->Key = Job.Key;
      Batch->Key.push_back(0);
      Batch->Key.push_back(Batches++);
      Batch->Dir = Job.Folder.Path;
      Batch->Names = Listing.SharedNames();
      if (!NamedFile && FHeldFolders.fetch_add(1, std::memory_order_relaxed) < kHeldFolderLimit) {
        Batch->Folder = Listing.Here();
        Batch->HoldsFolder = true;
      } else {
        if (!NamedFile) FHeldFolders.fetch_sub(1, std::memory_order_relaxed);
        Batch->Folder = Job.Folder.Where;
      }
    }
    Batch->Files.push_back({std::uint32_t(I), FRules.RecordStatus && !Entry.Outcome.Status.Known, {}});
    Entry.Batch = Batch;
    Entry.Slot = std::uint32_t(Batch->Files.size() - 1);
    if (Batch->Files.size() >= kBatchFiles) Seal();
  };
  const bool Filtered = FProgram && FProgram->Filter;
  // With a filter: the entries to ask it of, as (entry, listing index), in order.
  std::vector<std::pair<std::size_t, std::size_t>> ToAsk;
  Job.Entries.reserve(Listing.Names().size());
  const auto Add = [&](std::size_t I) {
    TEntry Entry;
    Entry.Entry = std::uint32_t(I);
    Entry.Outcome = FRules.Examine(Listing, I, NamedFile ? &Job.Folder.Where : nullptr);
    if (Entry.Outcome.Verdict == evSkip) return;
    if (Entry.Outcome.Verdict == evContent && FProgram) {
      if (Filtered) ToAsk.emplace_back(Job.Entries.size(), I);
      else ToBatch(Entry, I);
    }
    Job.Entries.push_back(std::move(Entry));
  };
  if (NamedFile) Add(0);
  for (std::size_t M = 0; !NamedFile && M < FRules.Masks.size(); ++M) {
    for (std::size_t I = 0; I < Listing.Names().size(); ++I) {
      if (FAbort.load(std::memory_order_relaxed)) return;
      if (FRules.Selects(M, Listing.Names()[I].Name)) Add(I);
    }
  }
  if (!ToAsk.empty()) {
    if (!ScanSubFolders(Job, Listing, NamedFile, Made)) return;
    Publish(Made);
  }
  // A file the candidate filter rules out is answered here, with the listing: no
  // content job, and nothing for the owner to wait for. Its name and place are reused
  // from file to file, and the place is in the folder just read, as for its contents:
  // one name for the system to look up rather than every folder of its path.
  AnsiString FileName;
  TPathAt Where;
  const bool InListing = !NamedFile && Listing.Here().Base;
  Where.Base = InListing ? Listing.Here().Base : Job.Folder.Where.Base;
  for (const auto& [E, I] : ToAsk) {
    if (FAbort.load(std::memory_order_relaxed)) return;
    TEntry& Entry = Job.Entries[E];
    const AnsiString& Name = Job.NameOf(Entry);
    FileName.assign(Job.Folder.Path).append(Name);
    if (InListing) Where.Rel.assign(Name);
    else if (Where.Base) Where.Rel.assign(Job.Folder.Where.Rel).append(Name);
    else Where.Rel.assign(FileName);
    if (FProgram->Filter->MayMatch(Where, FileName)) ToBatch(Entry, I);
    else Entry.RuledOut = true;
  }
  if (Batch) Seal();
  if (ToAsk.empty()) ScanSubFolders(Job, Listing, NamedFile, Made);
}

// The jobs of the folders below Job's, in Made; false when the walk is stopping.
bool TQelParallelWalk::ScanSubFolders(TFolderJob& Job, TQelFolderListing& Listing, bool NamedFile,
                                      std::vector<std::shared_ptr<TJob>>& Made) {
  if (!FRecurse || NamedFile || !FRules.Descends(Job.Folder.Depth)) return true;
  for (std::size_t I = 0; I < Listing.Names().size(); ++I) {
    if (FAbort.load(std::memory_order_relaxed)) return false;
    TSub Sub;
    if (!FRules.SubFolder(Listing, I, Sub.Sub)) continue;
    if (Sub.Sub.Error == 0) {
      if (Job.Ancestry && Job.Ancestry->Holds(Sub.Sub.Id)) continue;
      auto Child = std::make_shared<TFolderJob>();
      if (QelChildFolder(Job.Folder, Sub.Sub.Name, Child->Folder, Sub.OpenError)) {
        Child->Key = Job.Key;
        Child->Key.push_back(std::uint32_t(Job.Subs.size() + 1));
        Child->Ancestry = std::make_shared<TQelAncestry>(TQelAncestry{Sub.Sub.Id, Job.Ancestry});
        Sub.Child = Child;
        Made.push_back(std::move(Child));
      }
    }
    Job.Subs.push_back(std::move(Sub));
  }
  return true;
}

// Queues jobs made by a job still running, and wakes workers for them.
void TQelParallelWalk::Publish(std::vector<std::shared_ptr<TJob>>& Made) {
  if (Made.empty()) return;
  std::size_t Wakes = Made.size();
  {
    std::lock_guard<std::mutex> Guard(FLock);
    if (FEnding) {
      Made.clear();
      return;
    }
    Queue(Made);
    Grow(FFolders.size() + FContents.size());
    Wakes = std::min(Wakes, FFree);
  }
  for (std::size_t I = 0; I < Wakes; ++I) FWork.notify_one();
}

template <class TReady>
void TQelParallelWalk::OwnerWait(std::unique_lock<std::mutex>& Guard, const TJob& Job,
                                 int TimeoutMs, TReady Ready) {
  // Most answers come within microseconds of being asked for: a short spin outside the
  // lock spares the owner a sleep and the worker a wake-up for each of them.
  Guard.unlock();
  const auto SpinEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
  for (unsigned I = 1;; ++I) {
    if (Ready()) break;
    SpinPause();
    if (I % 64 == 0 && std::chrono::steady_clock::now() >= SpinEnd) break;
  }
  Guard.lock();
  FOwnerWaits.store(&Job);
  FDone.wait_for(Guard, std::chrono::milliseconds(TimeoutMs), Ready);
  FOwnerWaits.store(nullptr);
}

bool TQelParallelWalk::Await(TJob& Job, TQelContentSearcher& Searcher, int TimeoutMs) {
  std::unique_lock<std::mutex> Guard(FLock);
  if (Job.State == TJob::jsQueued) {
    // Nobody has started it: the owner would only wait, so it runs it itself.
    const std::shared_ptr<TJob> Probe(std::shared_ptr<TJob>(), &Job);  // compared by key only
    std::shared_ptr<TJob> Keep;
    for (auto* From : {&FFolders, &FContents}) {
      const auto It = From->find(Probe);
      if (It == From->end()) continue;
      Keep = *It;
      From->erase(It);
      break;
    }
    Job.State = TJob::jsRunning;
    ++FRunning;
    Guard.unlock();
    Run(Job, Searcher);
    Guard.lock();
  } else if (Job.State != TJob::jsDone) {
    OwnerWait(Guard, Job, TimeoutMs, [&] { return Job.State == TJob::jsDone; });
  }
  if (Job.State != TJob::jsDone) return false;
  if (Job.Failure) std::rethrow_exception(Job.Failure);
  return true;
}

bool TQelParallelWalk::Await(TContentBatch& Batch, std::uint32_t Slot,
                             TQelContentSearcher& Searcher, int TimeoutMs) {
  // Nobody has started this file: the owner would only wait, so it tests the files up
  // to it itself and leaves the rest of the batch to whoever takes it.
  if (!Batch.Answer(Slot) && Batch.Claimed.load(std::memory_order_relaxed) <= Slot)
    RunFiles(Batch, Searcher, Slot);
  if (!Batch.Answer(Slot)) {
    std::unique_lock<std::mutex> Guard(FLock);
    OwnerWait(Guard, Batch, TimeoutMs, [&] { return Batch.Answer(Slot); });
    if (!Batch.Answer(Slot)) return false;
  }
  if (Batch.Files[Slot].Failure) std::rethrow_exception(Batch.Files[Slot].Failure);
  return true;
}

void TQelParallelWalk::Consumed(TFolderJob& Job) {
  bool Freed;
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FAhead -= std::min(FAhead, Job.Entries.size());
    Freed = FHeldBack && FAhead < FAheadLimit * 3 / 4 && !FFolders.empty();
    if (Freed) FHeldBack = false;
    if (!FEnding && FProgram && FProgram->Filter) FTrash.push_back({std::move(Job.Entries), std::move(Job.Names)});
  }
  // The names go with the entries: a job is kept while its subfolders are walked.
  Job.Entries.clear();
  Job.Entries.shrink_to_fit();
  Job.Names.reset();
  if (Freed) FWork.notify_all();  // workers held back by the limit may read on
}
