// Threads and the queue of calls synchronised onto the main thread.
// External interface: rtl/Threads.h. Tested by tests/platform/rtl/threads_test.cpp.
#include <chrono>
#include <deque>
#include <memory>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "rtl/Threads.h"

namespace {

// Recorded by the first caller; the initialiser below makes that the thread that runs
// static initialisation, i.e. the main thread.
std::thread::id MainThreadId() {
  static const std::thread::id Id = std::this_thread::get_id();
  return Id;
}
const std::thread::id GRecordMainThread = MainThreadId();

struct TSyncItem {
  std::function<void()> Method;
  std::exception_ptr Error;
  bool Done = false;
};

struct TSyncQueue {
  std::mutex Lock;
  std::condition_variable Queued;  // main thread: something queued, or a thread ended
  std::condition_variable Ran;     // callers: an item is done
  std::deque<std::shared_ptr<TSyncItem>> Items;
  std::atomic<int> Pending{0};
  std::function<void()> WakeHook;
  // Self-freeing threads between the end of Execute and their last instruction.
  int Retiring = 0;
  std::condition_variable Retired;
};

// Never destroyed: a thread still running at exit may yet queue a call.
TSyncQueue& Queue() {
  static TSyncQueue* Q = new TSyncQueue;
  return *Q;
}

// The process's exit waits (briefly) for self-freeing threads that have finished
// Execute, so that nothing they own is reported as leaked.
struct TRetiringWait {
  TRetiringWait() { Queue(); }
  ~TRetiringWait() {
    TSyncQueue& Q = Queue();
    std::unique_lock<std::mutex> Guard(Q.Lock);
    Q.Retired.wait_for(Guard, std::chrono::seconds(2), [&Q] { return Q.Retiring == 0; });
  }
};
TRetiringWait GRetiringWait;

void Enqueue(const std::shared_ptr<TSyncItem>& Item) {
  TSyncQueue& Q = Queue();
  std::function<void()> Wake;
  {
    std::lock_guard<std::mutex> Guard(Q.Lock);
    Q.Items.push_back(Item);
    Q.Pending.fetch_add(1);
    Wake = Q.WakeHook;
  }
  Q.Queued.notify_all();
  if (Wake) Wake();
}

void NotifyMainThread() {
  TSyncQueue& Q = Queue();
  { std::lock_guard<std::mutex> Guard(Q.Lock); }
  Q.Queued.notify_all();
}

int NiceOf(TThreadPriority P) {
  static const int Nice[] = {19, 10, 5, 0, -5, -10, -15};
  return Nice[P];
}

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == MainThreadId(); }

bool SynchronizePending() { return Queue().Pending.load(std::memory_order_relaxed) > 0; }

void SetWakeMainThreadHook(std::function<void()> Hook) {
  TSyncQueue& Q = Queue();
  std::lock_guard<std::mutex> Guard(Q.Lock);
  Q.WakeHook = std::move(Hook);
}

bool CheckSynchronize(int TimeoutMs) {
  if (!IsMainThread()) return false;
  TSyncQueue& Q = Queue();
  std::deque<std::shared_ptr<TSyncItem>> Batch;
  {
    std::unique_lock<std::mutex> Guard(Q.Lock);
    if (Q.Items.empty() && TimeoutMs > 0)
      Q.Queued.wait_for(Guard, std::chrono::milliseconds(TimeoutMs), [&Q] { return !Q.Items.empty(); });
    Batch.swap(Q.Items);
    Q.Pending.fetch_sub(int(Batch.size()));
  }
  // Taken out of the queue first, so that a call which pumps again (the file search
  // does) runs what is queued meanwhile rather than recursing into its own batch.
  for (auto& Slot : Batch) {
    std::shared_ptr<TSyncItem> Item = std::move(Slot);
    try {
      Item->Method();
    } catch (...) {
      Item->Error = std::current_exception();
    }
    {
      // Let go of the item before the caller may see Done: the caller then owns it,
      // and with it the exception it rethrows.
      std::lock_guard<std::mutex> Guard(Q.Lock);
      Item->Done = true;
      Item.reset();
    }
    Q.Ran.notify_all();
  }
  return !Batch.empty();
}

void TThread::Synchronize(TThread* /*Thread*/, const std::function<void()>& Method) {
  if (IsMainThread()) {
    Method();
    return;
  }
  auto Item = std::make_shared<TSyncItem>();
  Item->Method = Method;
  Enqueue(Item);
  TSyncQueue& Q = Queue();
  {
    std::unique_lock<std::mutex> Guard(Q.Lock);
    Q.Ran.wait(Guard, [&Item] { return Item->Done; });
  }
  if (Item->Error) std::rethrow_exception(Item->Error);
}

void TThread::Synchronize(const std::function<void()>& Method) { Synchronize(this, Method); }

TThread::TThread(bool CreateSuspended) : FGate(std::make_shared<TStartGate>()) {
  if (CreateSuspended) return;
  // Execute is virtual: it may only begin once the derived constructors are done.
  // The thread exists now and is let go by Start, WaitFor or the main thread's next
  // pump (queued here), whichever comes first.
  Launch();
  std::weak_ptr<TStartGate> Gate = FGate;
  auto Item = std::make_shared<TSyncItem>();
  Item->Method = [Gate] { if (auto G = Gate.lock()) G->Open(false); };
  Enqueue(Item);
}

void TThread::TStartGate::Open(bool Cancel) {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    if (State != 0) return;
    State = Cancel ? 2 : 1;
  }
  Changed.notify_all();
}

bool TThread::TStartGate::Wait() {
  std::unique_lock<std::mutex> Guard(Lock);
  Changed.wait(Guard, [this] { return State != 0; });
  return State == 1;
}

void TThread::Launch() {
  std::lock_guard<std::mutex> Guard(FStartLock);
  if (FStarted) return;
  FStarted = true;
  FThread = std::thread(&TThread::Run, this, FGate);
}

void TThread::Start() {
  Launch();
  FGate->Open(false);
}

void TThread::Run(TThread* Self, std::shared_ptr<TStartGate> Gate) {
  if (!Gate->Wait()) return;  // destroyed before it was let go
  Self->FThreadId.store(long(syscall(SYS_gettid)));
  Self->ApplyPriority();
  try {
    Self->Execute();
  } catch (...) {
    Self->FFatalException = std::current_exception();
  }
  if (Self->OnTerminate.Assigned()) {
    try {
      Synchronize(Self, [Self] { Self->OnTerminate(Self); });
    } catch (...) {
      if (!Self->FFatalException) Self->FFatalException = std::current_exception();
    }
  }
  Self->Finish();
}

void TThread::Finish() {
  if (!FFreeOnTerminate) {
    {
      std::lock_guard<std::mutex> Guard(FStartLock);
      FFinished.store(true);
    }
    FDone.notify_all();
    NotifyMainThread();  // a main-thread WaitFor pumps while it waits
    return;
  }
  TSyncQueue& Q = Queue();
  {
    std::lock_guard<std::mutex> Guard(Q.Lock);
    ++Q.Retiring;
  }
  FFinished.store(true);
  delete this;  // the destructor sees the call comes from this thread and detaches
  std::lock_guard<std::mutex> Guard(Q.Lock);
  --Q.Retiring;
  Q.Retired.notify_all();  // under the lock: the exit's wait cannot end before it
}

Integer TThread::WaitFor() {
  if (FFreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
  if (FThread.get_id() == std::this_thread::get_id()) throw EThread("A thread cannot wait for itself");
  {
    std::lock_guard<std::mutex> Guard(FStartLock);
    if (!FStarted) throw EThread("Cannot wait for a thread that was never started");
  }
  FGate->Open(false);
  WaitUntilFinished();
  if (FThread.joinable()) FThread.join();
  return FReturnValue;
}

void TThread::WaitUntilFinished() {
  if (IsMainThread()) {
    // The thread may be waiting in Synchronize for this very thread.
    while (!FFinished.load()) CheckSynchronize(20);
    return;
  }
  std::unique_lock<std::mutex> Guard(FStartLock);
  FDone.wait(Guard, [this] { return FFinished.load(); });
}

TThread::~TThread() {
  if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id()) {
    FThread.detach();  // FreeOnTerminate: the thread is deleting its own object
    return;
  }
  bool Started = false;
  {
    std::lock_guard<std::mutex> Guard(FStartLock);
    Started = FStarted;
  }
  if (!Started) return;
  Terminate();
  FGate->Open(true);  // a thread still held at the gate ends without running
  // Still running here breaks the rule in the header; waiting is the least harm.
  if (!FFinished.load() && FGate->Opened()) WaitUntilFinished();
  if (FThread.joinable()) FThread.join();
}

void TThread::SetPriority(TThreadPriority Value) {
  FPriority = Value;
  if (FThreadId.load() != 0) ApplyPriority();
}

// Linux gives each thread its own nice value. Raising it above normal needs a
// privilege that a user process rarely has; the value is then kept but not applied.
void TThread::ApplyPriority() {
  const long Tid = FThreadId.load();
  if (Tid != 0) setpriority(PRIO_PROCESS, id_t(Tid), NiceOf(FPriority));
}
