// The parallel mode's pool of content-test workers (parallel_content.h).
// External interface: TQelParallelContent. Tested by
// tests/runtime/filesearch/parallel_test.cpp.
#include "filesearch/parallel_content.h"

#include <chrono>

TQelParallelContent::TQelParallelContent(Integer Workers) {
  if (Workers < 1) Workers = 1;
  for (Integer I = 0; I < Workers; ++I) FWorkers.push_back(std::make_unique<TWorker>());
  try {
    for (auto& W : FWorkers) W->Thread = std::thread([this, Self = W.get()] { Work(*Self); });
  } catch (...) {
    Stop();  // the threads that did start, before the error leaves the constructor
    throw;
  }
}

TQelParallelContent::~TQelParallelContent() { Stop(); }

void TQelParallelContent::Stop() {
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FEnding = true;
    FQueue.clear();
    for (auto& W : FWorkers)
      if (W->Current) W->Abort.store(true);
  }
  FWork.notify_all();
  for (auto& W : FWorkers)
    if (W->Thread.joinable()) W->Thread.join();
}

void TQelParallelContent::Submit(const AnsiString& FileName,
                                 std::shared_ptr<const TQelContentProgram> Program,
                                 Int64 SizeHint) {
  Submit(TPathAt{nullptr, FileName}, FileName, std::move(Program), SizeHint);
}

void TQelParallelContent::Submit(const TPathAt& Where, const AnsiString& FileName,
                                 std::shared_ptr<const TQelContentProgram> Program,
                                 Int64 SizeHint) {
  auto Job = std::make_shared<TJob>();
  Job->Where = Where;
  Job->FileName = FileName;
  Job->Program = std::move(Program);
  Job->SizeHint = SizeHint;
  FOrder.push_back(Job);
  FBatch.push_back(std::move(Job));
  if (FBatch.size() >= Batch) Flush();
}

void TQelParallelContent::Flush() {
  if (FBatch.empty()) return;
  bool Wake;
  {
    std::lock_guard<std::mutex> Guard(FLock);
    for (auto& Job : FBatch) FQueue.push_back(std::move(Job));
    Wake = FIdle > 0;
  }
  FBatch.clear();
  // One worker is woken; it wakes the next while jobs remain, so the walk pays for
  // one wake-up per batch at most.
  if (Wake) FWork.notify_one();
}

bool TQelParallelContent::Next(TQelContentResult& Result, int TimeoutMs) {
  if (FOrder.empty()) return false;
  TJob& Front = *FOrder.front();
  if (!Front.Done.load() && TimeoutMs > 0) {
    Flush();
    std::unique_lock<std::mutex> Guard(FAnswerLock);
    FWaiting.store(true);
    FAnswer.wait_for(Guard, std::chrono::milliseconds(TimeoutMs),
                     [&] { return Front.Done.load(); });
    FWaiting.store(false);
  }
  if (!Front.Done.load()) return false;
  Result = std::move(Front.Result);
  FOrder.pop_front();
  return true;
}

void TQelParallelContent::Cancel() {
  FOrder.clear();
  FBatch.clear();
  std::lock_guard<std::mutex> Guard(FLock);
  FQueue.clear();
  for (auto& W : FWorkers)
    if (W->Current) W->Abort.store(true);
}

// Wakes Next if it waits. Done was stored before FWaiting is read; Next stores
// FWaiting before it reads Done, under FAnswerLock, so one of the two sees the other.
void TQelParallelContent::Answered() {
  if (!FWaiting.load()) return;
  { std::lock_guard<std::mutex> Guard(FAnswerLock); }
  FAnswer.notify_one();
}

// One worker: takes the oldest queued job, tests its file without the lock, and
// publishes the answer. A job dropped meanwhile is answered into the void.
void TQelParallelContent::Work(TWorker& Self) {
  TQelContentSearcher Searcher;
  Searcher.SetAbortFlag(&Self.Abort);
  std::unique_lock<std::mutex> Guard(FLock);
  for (;;) {
    if (!FEnding && FQueue.empty()) {
      ++FIdle;
      FWork.wait(Guard, [this] { return FEnding || !FQueue.empty(); });
      --FIdle;
    }
    if (FEnding) break;
    std::shared_ptr<TJob> Job = std::move(FQueue.front());
    FQueue.pop_front();
    // A batch or more still waiting: the workers awake do not keep up, so wake one more.
    if (FQueue.size() >= Batch && FIdle > 0) FWork.notify_one();
    Self.Current = Job;
    Self.Abort.store(false);
    Guard.unlock();
    Job->Result = Searcher.Search(Job->Where, Job->FileName, Job->Program, Job->SizeHint);
    Job->Done.store(true);
    Answered();
    Guard.lock();
    Self.Current.reset();
  }
}
