// Threads, synchronisation with the main thread, and the application's event pump.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include "rtl/Application.h"
#include "rtl/Threads.h"

namespace {

// Runs a function as Execute.
class FnThread : public TThread {
public:
  // The base constructor runs before Fn_ is set, so a thread created running must not enter
  // Execute until this constructor is done. By default the thread is suspended and the test calls
  // Start.
  FnThread(std::function<void(FnThread&)> Fn, bool Suspended = true) : TThread(Suspended), Fn_(std::move(Fn)) {}
  using TThread::Synchronize;

protected:
  void Execute() override { Fn_(*this); }

private:
  std::function<void(FnThread&)> Fn_;
};

// Pumps the main thread's queue until Done holds (bounded, so a fault fails the test
// instead of hanging it).
template <class Pred>
bool PumpUntil(Pred Done) {
  // Uses the steady clock, so a change of the system time cannot shorten or stretch the limit.
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Limit) return false;
    CheckSynchronize(10);
  }
  return true;
}

TEST(ThreadTest, TheTestRunnerIsTheMainThread) {
  EXPECT_TRUE(IsMainThread());
  bool Worker = true;
  // A plain std::thread, to show that the answer depends on the calling thread and not on TThread.
  std::thread T([&] { Worker = IsMainThread(); });
  T.join();
  EXPECT_FALSE(Worker);
  EXPECT_FALSE(CheckSynchronize());  // nothing queued
}

TEST(ThreadTest, SynchronizeFromAWorkerRunsOnTheMainThreadWhileTheWorkerWaits) {
  bool RanOnMain = false;
  int Value = 0;
  int SeenAfter = 0;
  FnThread T([&](FnThread& Self) {
    // The worker stands still while the main thread sets Value to 41, and then raises it to 42
    // itself. The two never touch it at the same time, so a plain int is enough.
    Self.Synchronize([&] {
      RanOnMain = IsMainThread();
      Value = 41;
    });
    SeenAfter = ++Value;  // the call has finished when Synchronize returns
    Self.SetReturnValue(7);
  });
  T.Start();
  // If this wait just blocked, the worker would wait for the main thread and the main thread for
  // the worker, and neither would go on.
  EXPECT_EQ(T.WaitFor(), 7);  // a main-thread wait keeps the queue running
  EXPECT_TRUE(RanOnMain);
  EXPECT_EQ(SeenAfter, 42);
  EXPECT_TRUE(T.Finished());
}

TEST(ThreadTest, SynchronizeOnTheMainThreadRunsAtOnce) {
  bool Ran = false;
  TThread::Synchronize(nullptr, [&] { Ran = true; });
  EXPECT_TRUE(Ran);
  // On the main thread the call is direct, so its exception reaches the caller without passing
  // through the queue.
  EXPECT_THROW(TThread::Synchronize(nullptr, [] { throw EConvertError("direct"); }), EConvertError);
}

TEST(ThreadTest, ExceptionsInSynchronizedCallsReturnToTheCaller) {
  std::string Caught;
  FnThread T([&](FnThread& Self) {
    try {
      // Thrown on the main thread but caught here in the worker, with its type and message intact.
      Self.Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& E) {
      Caught = E.Message();
    }
  });
  T.Start();
  T.WaitFor();
  EXPECT_EQ(Caught, "bad value");
  // The worker handled the exception inside Execute, so nothing was left for the thread object to
  // keep.
  EXPECT_FALSE(T.FatalException());
}

TEST(ThreadTest, ExceptionLeavingExecuteIsKept) {
  // An exception leaving a std::thread's function ends the process, so the thread class has to
  // catch this one and store it.
  FnThread T([](FnThread&) { throw EThread("worker failed"); });
  T.Start();
  T.WaitFor();
  ASSERT_TRUE(T.FatalException());
  // Rethrowing is how the type of a stored exception can be checked; it must still be EThread.
  EXPECT_THROW(std::rethrow_exception(T.FatalException()), EThread);
}

// Its constructor goes on after TThread's has returned; Execute must not start before.
class SlowlyBuiltThread : public TThread {
public:
  explicit SlowlyBuiltThread(std::atomic<int>& Seen) : TThread(false), Seen_(Seen) {
    // Holds the construction open for 50 ms, so that a thread starting too early has time to read
    // Ready_ while it is still 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Ready_ = 1;
  }

protected:
  void Execute() override { Seen_ = Ready_; }

private:
  std::atomic<int>& Seen_;
  int Ready_ = 0;
};

TEST(ThreadTest, ThreadCreatedRunningStartsOnlyAfterItsConstruction) {
  // The value -1 means Execute has not run, 0 that it ran during construction, and 1 that it
  // waited. Seen is declared before T and so outlives the thread writing to it.
  std::atomic<int> Seen{-1};
  SlowlyBuiltThread T(Seen);
  ASSERT_TRUE(PumpUntil([&] { return Seen.load() != -1; }));  // let go by the pump
  EXPECT_EQ(Seen.load(), 1);
  T.WaitFor();
}

class SelfFreeing : public TThread {
public:
  // Created suspended, so the free flag and the handler are in place before the thread can finish.
  SelfFreeing(std::atomic<bool>& Gone, std::atomic<bool>& OnMain) : TThread(true), Gone_(Gone) {
    SetFreeOnTerminate(true);
    OnTerminate = TNotifyEvent(nullptr, [&OnMain](TObject*) { OnMain = IsMainThread(); });
  }
  // The flag belongs to the test, not to the object, so the test can still read it once the thread
  // object is gone.
  ~SelfFreeing() override { Gone_ = true; }

protected:
  void Execute() override { Payload_.assign(1000, 'x'); }  // something LeakSanitizer would see

private:
  std::atomic<bool>& Gone_;
  std::string Payload_;
};

TEST(ThreadTest, FreeOnTerminateThreadsDeleteThemselvesAfterOnTerminate) {
  std::atomic<bool> Gone{false}, OnMain{false};
  // The object deletes itself, so the test holds a bare pointer and must not use it after Start.
  auto* T = new SelfFreeing(Gone, OnMain);
  EXPECT_THROW(T->WaitFor(), EThread);  // it may be gone before a wait could end
  T->Start();
  // The main thread has to pump, because OnTerminate is expected to run there.
  ASSERT_TRUE(PumpUntil([&] { return Gone.load(); }));
  EXPECT_TRUE(OnMain);
}

TEST(ThreadTest, DestroyingThreadsThatNeverRanOrWereStopped) {
  std::atomic<bool> Ran{false};
  { FnThread Never([&](FnThread&) { Ran = true; }); }  // suspended, never started
  {
    std::atomic<int> Dummy{-1};
    // Leaving the scope without pumping destroys the thread while it is still held back; the
    // destructor must neither hang nor let it run on.
    SlowlyBuiltThread Held(Dummy);  // created running but not yet let go
  }
  EXPECT_FALSE(Ran);
  std::atomic<bool> Looped{false};
  {
    FnThread Busy([&](FnThread& Self) {
      while (!Self.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Looped = true;
    });
    Busy.Start();
    // May arrive before the thread has entered Execute. Looped must still become true, so an early
    // Terminate sets the flag but does not skip Execute.
    Busy.Terminate();
    Busy.WaitFor();
  }
  EXPECT_TRUE(Looped);
  FnThread Unstarted([](FnThread&) {});
  // A thread that was not started would never finish, so the wait raises instead of blocking for
  // good.
  EXPECT_THROW(Unstarted.WaitFor(), EThread);
}

TEST(ThreadTest, WaitForFromAnotherWorkerAndFromItself) {
  std::atomic<bool> Release{false};
  FnThread Target([&](FnThread&) {
    while (!Release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  Target.Start();
  std::atomic<bool> SelfWaitRefused{false};
  FnThread Waiter([&](FnThread&) {
    // Target loops until this is set, so it is still alive when the waiting worker appears, and
    // the wait that follows has something to wait for.
    Release = true;
    Target.WaitFor();
  });
  FnThread Selfish([&](FnThread& Self) {
    try {
      // A thread waiting for its own end could never get there, so the call is refused with
      // EThread.
      Self.WaitFor();
    } catch (const EThread&) {
      SelfWaitRefused = true;
    }
  });
  Waiter.Start();
  Selfish.Start();
  Waiter.WaitFor();
  Selfish.WaitFor();
  EXPECT_TRUE(Target.Finished());
  EXPECT_TRUE(SelfWaitRefused);
}

TEST(ThreadTest, LowerPrioritiesAreAppliedToTheRunningThread) {
  // Nice values run from -20 to 19, so -100 shows that the thread did not store one.
  std::atomic<int> Nice{-100};
  FnThread T([&](FnThread&) {
    errno = 0;
    // Linux keeps the nice value per thread, so the kernel's thread id is asked for and not the
    // process id.
    Nice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
  });
  // Set before Start, so the priority has to be remembered and applied once the thread runs;
  // tpLowest is expected as nice 10.
  T.SetPriority(tpLowest);
  T.Start();
  T.WaitFor();
  EXPECT_EQ(T.Priority(), tpLowest);
  EXPECT_EQ(Nice.load(), 10);
}

TEST(ThreadTest, ManyWorkersSynchronizeConcurrently) {
  int Sum = 0;  // touched on the main thread only
  std::vector<std::unique_ptr<FnThread>> Threads;
  for (int I = 1; I <= 8; ++I) {
    Threads.push_back(std::make_unique<FnThread>([&Sum, I](FnThread& Self) {
      for (int K = 0; K < 50; ++K) Self.Synchronize([&Sum, I] { Sum += I; });
    }));
    Threads.back()->Start();
  }
  // Waiting for the first thread also runs the calls queued by the others, so the order of waiting
  // does not matter.
  for (auto& T : Threads) T->WaitFor();
  // The numbers 1 to 8 add up to 36, and each is added 50 times, which gives 1800.
  EXPECT_EQ(Sum, 50 * 36);
}

TEST(ApplicationTest, ProcessMessagesRunsTheQueueThenTheHook) {
  ASSERT_NE(Application, nullptr);
  while (CheckSynchronize()) {}  // leave nothing from earlier tests in the queue
  std::vector<std::string> Order;
  Application->SetProcessMessagesHook([&] { Order.push_back("hook"); });
  std::atomic<bool> Queued{false};
  FnThread T([&](FnThread& Self) {
    // Set just before the call is queued, so the main thread's loop also checks SynchronizePending
    // and goes on only when the call is really waiting.
    Queued = true;
    Self.Synchronize([&] { Order.push_back("sync"); });
    Application->ProcessMessages();  // from a worker: nothing, not even the hook
  });
  T.Start();
  while (!Queued || !SynchronizePending()) std::this_thread::yield();
  Application->ProcessMessages();
  T.WaitFor();
  // The hook refers to the local Order, so it must be removed before the test returns.
  Application->SetProcessMessagesHook(nullptr);
  Application->ProcessMessages();  // no hook any more
  // One "hook" in all: the call from the worker and the one after the removal must add nothing.
  EXPECT_EQ(Order, (std::vector<std::string>{"sync", "hook"}));
}

TEST(ApplicationTest, TerminateFlag) {
  EXPECT_FALSE(Application->Terminated());
  Application->Terminate();
  EXPECT_TRUE(Application->Terminated());
  // The flag sits in the one Application object of the process, so it is cleared again for
  // whatever runs next.
  Application->ResetTerminated();
  EXPECT_FALSE(Application->Terminated());
}

TEST(ApplicationTest, WakeHookTellsTheMainThreadSomethingIsQueued) {
  // Atomic, because the hook may run on the thread that queues the call while the main thread is
  // waiting.
  std::atomic<int> Wakes{0};
  SetWakeMainThreadHook([&] { ++Wakes; });
  FnThread T([](FnThread& Self) { Self.Synchronize([] {}); });
  T.Start();
  T.WaitFor();
  SetWakeMainThreadHook(nullptr);
  // One queued call must wake the main thread exactly once.
  EXPECT_EQ(Wakes.load(), 1);
}

}  // namespace
