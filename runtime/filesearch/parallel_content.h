// Internal to the file search; include "filesearch/Qelsearchfilegrep.h".
// The parallel mode's pool: content tests of candidate files on worker threads, each
// with its own searcher and copy of the program, answered in the order they were
// queued. The walk and every event stay on the thread that owns the pool.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include "filesearch/content_search.h"

// All operations but the workers' own belong to the thread that created the pool.
class TQelParallelContent {
public:
  // Starts Workers threads (at least one).
  explicit TQelParallelContent(Integer Workers);
  // Drops what is pending, makes running tests stop at their next read, and joins.
  ~TQelParallelContent();
  TQelParallelContent(const TQelParallelContent&) = delete;
  TQelParallelContent& operator=(const TQelParallelContent&) = delete;

  Integer Workers() const { return Integer(FWorkers.size()); }

  // Queues the content test of FileName; returns at once. Tests reach the workers in
  // batches (or at Flush), so that the walk does not pay a wake-up per file.
  // SizeHint as for TQelContentSearcher::Search.
  void Submit(const AnsiString& FileName, std::shared_ptr<const TQelContentProgram> Program,
              Int64 SizeHint = -1);
  // The same for the file at Where, named FileName (see TQelContentSearcher::Search);
  // the job holds Where's open folder until it is answered.
  void Submit(const TPathAt& Where, const AnsiString& FileName,
              std::shared_ptr<const TQelContentProgram> Program, Int64 SizeHint = -1);
  // Hands whatever is queued to the workers now.
  void Flush();
  // The answer to the oldest test not yet taken, waiting up to TimeoutMs for it
  // (0: not at all). False when nothing is pending or the answer is not ready.
  bool Next(TQelContentResult& Result, int TimeoutMs);
  // Tests queued and not yet taken by Next.
  Integer Pending() const { return Integer(FOrder.size()); }
  // Drops every pending test; the workers let go of running ones at their next read
  // and go on with whatever is submitted afterwards.
  void Cancel();

private:
  struct TJob {
    TPathAt Where;                // the file, as the system reaches it
    AnsiString FileName;          // its full path, for messages
    std::shared_ptr<const TQelContentProgram> Program;
    Int64 SizeHint = -1;
    TQelContentResult Result;     // written by the worker before Done
    std::atomic<bool> Done{false};
  };
  struct TWorker {
    std::thread Thread;
    std::shared_ptr<TJob> Current;  // the job it runs, under FLock
    std::atomic<bool> Abort{false}; // set when Current was dropped
  };
  void Work(TWorker& Self);
  void Answered();
  void Stop();  // drops what is pending, aborts running tests and joins the workers

  static constexpr std::size_t Batch = 32;    // tests handed over at once

  // The owning thread's side.
  std::deque<std::shared_ptr<TJob>> FOrder;   // every pending job, in submission order
  std::vector<std::shared_ptr<TJob>> FBatch;  // submitted, not yet handed over

  // Shared with the workers.
  std::mutex FLock;                           // guards the queue, FIdle, FEnding, Current
  std::condition_variable FWork;              // jobs were handed over, or the pool ends
  std::deque<std::shared_ptr<TJob>> FQueue;   // handed over, not yet taken by a worker
  Integer FIdle = 0;                          // workers asleep waiting for a job
  bool FEnding = false;
  std::mutex FAnswerLock;                     // pairs with FAnswer
  std::condition_variable FAnswer;            // a job is done while Next waits
  std::atomic<bool> FWaiting{false};          // Next waits for an answer
  std::vector<std::unique_ptr<TWorker>> FWorkers;
};
