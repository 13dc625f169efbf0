// Internal to the file search; include "filesearch/Qelsearchfilegrep.h".
// The parallel mode's walk: worker threads read folders, examine their entries and
// test contents ahead of the thread that owns the pool, which goes through the
// results in the serial walk's order and raises every event itself. Jobs are taken
// in that order too (the earliest first), so the workers stay just ahead of it; the
// owner runs a job itself when it needs one no worker has taken yet.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>
#include "filesearch/content_search.h"
#include "filesearch/folder_scan.h"
#include "filesearch/worker_thread.h"

// A folder of the walk: its full path, which the events and the record show, and how
// the system reaches it (the same path while it is short enough).
struct TQelWalkFolder {
  AnsiString Path;            // with its trailing delimiter
  TPathAt Where;              // Rel with a trailing delimiter, or empty for Base itself
  bool Listed = false;        // named in Dirs, not reached by the walk
  Integer Depth = 0;          // 0 for a folder of Dirs, 1 for its subfolders, ...
  AnsiString File;            // a file named in Dirs: the one entry of Path examined
};

// The longest path below an open folder that the walk hands to the system for a folder
// of its own: its entries' names (NAME_MAX at most) and a delimiter still fit PATH_MAX.
// A deeper folder is opened and walked relative to itself.
std::size_t QelRelativeLimit();

// The folder Sub below Parent; false with Error set when a folder that had to be
// opened (too deep for a path) could not be.
bool QelChildFolder(const TQelWalkFolder& Parent, const AnsiString& Sub, TQelWalkFolder& Child,
                    int& Error);

class TQelParallelWalk {
public:
  struct TJob {
    std::vector<std::uint32_t> Key;  // its place in the walk order
    enum TState : Byte { jsQueued, jsRunning, jsDone };
    std::atomic<TState> State{jsQueued};  // changed under the lock, read without it by the owner
    std::exception_ptr Failure;      // what the job raised, for the owner to raise
    virtual ~TJob() = default;
  };
  // Content tests of some of one folder's candidates, in walk order. Whoever runs it
  // claims its files one at a time, so that the owner, once it needs an answer that
  // nobody has started, tests that file itself instead of waiting for it.
  struct TContentBatch : TJob {
    struct TFile {
      std::uint32_t Entry = 0;  // in Names
      bool WantStatus = false;
      std::exception_ptr Failure;  // what its test raised, for the owner to raise
    };
    TPathAt Folder;             // how the files are reached: the open folder, or its path
    AnsiString Dir;             // the folder's path as the messages show it
    std::shared_ptr<const std::vector<TQelFolderListing::TName>> Names;  // the folder's
    bool HoldsFolder = false;   // Folder keeps a descriptor open until the batch has run
    std::vector<TFile> Files;
    std::vector<TQelContentResult> Results;  // sized before the job is queued
    std::atomic<std::uint32_t> Claimed{0};   // files [0, Claimed) are taken by someone
    std::unique_ptr<std::atomic<bool>[]> Answered;  // Results[I] is written
    std::atomic<std::uint32_t> Unfinished{0};  // files claimed or not, not yet answered
    bool Answer(std::uint32_t Slot) const { return Answered[Slot].load(std::memory_order_acquire); }
  };
  // One entry of a folder for one mask, as the walk meets it.
  struct TEntry {
    std::uint32_t Entry = 0;  // its name: in the folder job's Names
    TQelEntryOutcome Outcome;
    std::shared_ptr<TContentBatch> Batch;  // evContent: where its answer comes, or null
    std::uint32_t Slot = 0;
    bool RuledOut = false;  // evContent: the program's candidate filter answered no match
  };
  struct TFolderJob;
  struct TSub {
    TQelSubFolder Sub;                    // Sub.Error: could not be examined
    int OpenError = 0;                    // the deep folder could not be opened
    std::shared_ptr<TFolderJob> Child;    // to walk, when neither error is set
  };
  struct TFolderJob : TJob {
    TQelWalkFolder Folder;
    std::shared_ptr<const TQelAncestry> Ancestry;  // this folder and those above it
    int ListError = 0;                    // the folder could not be read
    std::shared_ptr<const std::vector<TQelFolderListing::TName>> Names;  // the listing's
    std::vector<TEntry> Entries;          // mask by mask, each in listing order
    std::vector<TSub> Subs;               // the folders below, in listing order
    const AnsiString& NameOf(const TEntry& E) const { return (*Names)[E.Entry].Name; }
  };

  // Program: what candidates are tested with (null: they are left to the owner).
  // PrivateTables: each worker takes a descriptor table of its own
  // (UsePrivateDescriptorTable), so the program's host code must not use descriptors
  // opened on other threads.
  TQelParallelWalk(Integer Workers, const TQelScanRules& Rules, bool RecurseSubDirs,
                   std::shared_ptr<const TQelContentProgram> Program, bool PrivateTables);
  // Drops the queued jobs, stops the running ones at their next step and joins.
  ~TQelParallelWalk();
  TQelParallelWalk(const TQelParallelWalk&) = delete;
  TQelParallelWalk& operator=(const TQelParallelWalk&) = delete;

  const std::shared_ptr<const TQelContentProgram>& Program() const { return FProgram; }
  // Queues a folder named in Dirs; Index orders the folders named.
  std::shared_ptr<TFolderJob> AddRoot(const TQelWalkFolder& Folder,
                                      const std::shared_ptr<const TQelAncestry>& Ancestry,
                                      std::uint32_t Index);
  // No more roots come: once no job is left, none can come, and the workers end.
  void RootsAdded();
  // Waits up to TimeoutMs for Job, running it on this thread (with Searcher) when no
  // worker has taken it; true when it is done. Raises what the job raised.
  bool Await(TJob& Job, TQelContentSearcher& Searcher, int TimeoutMs);
  // The same for the answer in Slot of Batch alone, which may come before the rest.
  bool Await(TContentBatch& Batch, std::uint32_t Slot, TQelContentSearcher& Searcher,
             int TimeoutMs);
  // The owner is through with the entries of Job: the workers may read further ahead.
  void Consumed(TFolderJob& Job);

private:
  struct TKeyLess {
    bool operator()(const std::shared_ptr<TJob>& A, const std::shared_ptr<TJob>& B) const;
  };
  void Stop();
  void Work(TQelContentSearcher& Searcher);
  void Run(TJob& Job, TQelContentSearcher& Searcher);
  // Tests the files of Batch that nobody has claimed, until Stop says so after one.
  void RunFiles(TContentBatch& Batch, TQelContentSearcher& Searcher, std::uint32_t Stop);
  void Answered(TContentBatch& Batch);
  // Blocks the owner until Ready, up to TimeoutMs, after a short spin; FLock is held.
  template <class TReady>
  void OwnerWait(std::unique_lock<std::mutex>& Guard, const TJob& Job, int TimeoutMs, TReady Ready);
  void ScanFolder(TFolderJob& Job, std::vector<std::shared_ptr<TJob>>& Made);
  bool ScanSubFolders(TFolderJob& Job, TQelFolderListing& Listing, bool NamedFile,
                      std::vector<std::shared_ptr<TJob>>& Made);
  void Publish(std::vector<std::shared_ptr<TJob>>& Made);
  void Queue(std::vector<std::shared_ptr<TJob>>& Made);  // under FLock
  std::shared_ptr<TJob> Take();                          // under FLock; null: none now
  // Starts workers, up to the pool's size, until Wanted of them are free; under FLock.
  void Grow(std::size_t Wanted);
  void StartWorker();                                    // under FLock

  const TQelScanRules FRules;
  const bool FRecurse;
  const std::shared_ptr<const TQelContentProgram> FProgram;
  const bool FPrivateTables;
  std::atomic<bool> FAbort{false};

  std::mutex FLock;
  std::condition_variable FWork;      // a job was queued, budget freed, or the end
  std::condition_variable FDone;      // a job is done while the owner waits
  std::set<std::shared_ptr<TJob>, TKeyLess> FFolders;   // queued folder jobs
  std::set<std::shared_ptr<TJob>, TKeyLess> FContents;  // queued content batches
  std::size_t FAhead = 0;             // entries read and not yet consumed
  // How far ahead the workers may read. Held back by it, they are woken once the owner
  // has consumed a quarter below it, many folders at once, not one folder per wake-up.
  std::size_t FAheadLimit = 0;
  // Jobs taken and not done. None, none queued and every root added: none can come
  // (only a job makes jobs), and the workers end.
  std::size_t FRunning = 0;
  bool FRootsAdded = false;
  bool Drained() const { return FRootsAdded && FRunning == 0 && FFolders.empty() && FContents.empty(); }
  bool FHeldBack = false;             // a folder waits for the owner to consume
  bool FEnding = false;
  std::atomic<const void*> FOwnerWaits{nullptr};  // the job the owner waits for; set under FLock
  std::atomic<std::size_t> FHeldFolders{0};  // folders kept open by batches not yet run
  std::size_t FMaxThreads = 1;        // the pool's size; workers start as jobs come
  std::size_t FFree = 0;              // workers started and not running a job
  std::vector<TQelWorkerThread> FThreads;  // changed under FLock, never once FEnding is set
  // Consumed entries and names for a worker to free; under FLock.
  struct TTrash {
    std::vector<TEntry> Entries;
    std::shared_ptr<const std::vector<TQelFolderListing::TName>> Names;
  };
  std::vector<TTrash> FTrash;
};
