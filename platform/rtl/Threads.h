// Threads and synchronisation with the main thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <exception>
#include "rtl/Closure.h"
#include "rtl/Object.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// True on the main thread: the one that first touched the platform (its static
// initialisation).
bool IsMainThread();

// Runs the calls that other threads queued through Synchronize, on the main thread.
// Waits up to TimeoutMs for a first call when none is queued. True when something
// ran. From another thread it does nothing and returns false.
bool CheckSynchronize(int TimeoutMs = 0);

// True when a synchronised call is waiting (one atomic load; any thread).
bool SynchronizePending();

// Installs a function that Synchronize calls (on the calling thread) right after it
// queues a call, so that an event loop which is idle can schedule CheckSynchronize.
void SetWakeMainThreadHook(std::function<void()> Hook);

// A thread of its own running Execute, created running or suspended until Start.
// Execute is virtual and may only begin once the derived class is fully constructed,
// so a thread created running begins at the first of: Start, WaitFor, or the main
// thread's next CheckSynchronize (ProcessMessages). From a thread other than the main
// thread, create it suspended and call Start.
// With FreeOnTerminate the object must have been created with new: it deletes itself
// once Execute has returned (and OnTerminate has run). Otherwise its owner deletes
// it: a thread that was started must have been stopped first (Terminate, then
// WaitFor), because the derived class's part is gone before ~TThread could wait.
// The destructor of a thread that was never let go ends it without running Execute.
class TThread : public TObject {
public:
  explicit TThread(bool CreateSuspended);
  ~TThread() override;
  const char* ClassName() const override { return "TThread"; }

  // Lets the thread run; does nothing when it already runs.
  void Start();
  void Resume() { Start(); }
  // Asks Execute to stop: it sees Terminated() at its next check.
  void Terminate() { FTerminated.store(true); }
  bool Terminated() const { return FTerminated.load(); }
  // Waits until Execute has returned and gives ReturnValue. EThread for a thread
  // that frees itself (it may be gone by the time the wait ends), for one that was
  // never started, and for a wait from the thread itself. On the main thread, queued
  // synchronisations keep running while it waits, so that a thread inside
  // Synchronize cannot deadlock the wait.
  Integer WaitFor();
  bool Finished() const { return FFinished.load(); }

  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
  TThreadPriority Priority() const { return FPriority; }
  // Stored always; applied to the running thread where the system allows it.
  void SetPriority(TThreadPriority Value);
  Integer ReturnValue() const { return FReturnValue; }
  void SetReturnValue(Integer Value) { FReturnValue = Value; }
  // The exception that ended Execute, if any (kept, not rethrown).
  std::exception_ptr FatalException() const { return FFatalException; }

  // Called on the main thread (through Synchronize) after Execute returns.
  TNotifyEvent OnTerminate;

  // Runs Method on the main thread while the caller waits; at once when the caller is
  // the main thread. An exception raised by Method is passed back to the caller.
  void Synchronize(const std::function<void()>& Method);
  static void Synchronize(TThread* Thread, const std::function<void()>& Method);

protected:
  virtual void Execute() = 0;

private:
  // Holds a launched thread until it may call Execute. Shared with the thread and the
  // queued release, so that either may outlive the object.
  struct TStartGate {
    std::mutex Lock;
    std::condition_variable Changed;
    int State = 0;  // 0 held, 1 released, 2 cancelled
    void Open(bool Cancel);
    bool Wait();    // true when released
    bool Opened() { std::lock_guard<std::mutex> G(Lock); return State == 1; }
  };
  static void Run(TThread* Self, std::shared_ptr<TStartGate> Gate);
  void Launch();
  void Finish();
  void WaitUntilFinished();
  void ApplyPriority();
  std::shared_ptr<TStartGate> FGate;
  std::thread FThread;
  std::mutex FStartLock;             // guards FStarted and the end of the run
  std::condition_variable FDone;
  bool FStarted = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<long> FThreadId{0};    // the system's id of the running thread
  std::atomic<bool> FFreeOnTerminate{false};
  TThreadPriority FPriority = tpNormal;
  Integer FReturnValue = 0;
  std::exception_ptr FFatalException;
};
