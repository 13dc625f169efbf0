/*
 * Wraps a pthread that one object owns until it is joined. The constructor packs the body and the
 * creator's processor set into a heap record, may narrow the thread's first processors, and hands
 * the record to Run, which restores the set, calls the body and frees the record. A flag, not the
 * handle, says whether a thread is still owned, and moves pass it on.
 */
#include "filesearch/worker_thread.h"

#include <sched.h>

#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace {

struct TStart {
  std::function<void()> Body;
  cpu_set_t Allowed;    // the creator's processors, which the thread gets back
  bool Placed = false;  // started away from the creator's processor
};

void* Run(void* Argument) {
  std::unique_ptr<TStart> Start(static_cast<TStart*>(Argument));
  // Done before Body, so that Body and any thread it starts have the creator's whole set; 0 is the
  // calling thread.
  if (Start->Placed) sched_setaffinity(0, sizeof Start->Allowed, &Start->Allowed);
  try {
    Start->Body();
  } catch (...) {
    std::terminate();
  }
  return nullptr;
}

}  // namespace

TQelWorkerThread::TQelWorkerThread(std::function<void()> Body)
    : TQelWorkerThread(std::move(Body), 0, true) {}

TQelWorkerThread::TQelWorkerThread(std::function<void()> Body, std::size_t StackSize, bool Elsewhere) {
  auto Start = std::make_unique<TStart>();
  Start->Body = std::move(Body);
  pthread_attr_t Attr;
  int Rc = pthread_attr_init(&Attr);
  if (Rc != 0) throw std::system_error(Rc, std::generic_category(), "cannot start a thread");
  if (StackSize > 0 && (Rc = pthread_attr_setstacksize(&Attr, StackSize)) != 0) {
    pthread_attr_destroy(&Attr);
    throw std::system_error(Rc, std::generic_category(), "cannot start a thread");
  }
  // Any processor of the creator's but the one it runs on; with only that one, the
  // thread starts as it would anyway.
  if (Elsewhere && sched_getaffinity(0, sizeof Start->Allowed, &Start->Allowed) == 0) {
    // With processors 0 to 3 allowed and the creator on 2, this leaves 0, 1 and 3; with only 2
    // allowed it ends empty and Placed stays false.
    cpu_set_t Elsewhere = Start->Allowed;
    const int Here = sched_getcpu();
    if (Here >= 0 && Here < CPU_SETSIZE) CPU_CLR(Here, &Elsewhere);
    Start->Placed = CPU_COUNT(&Elsewhere) > 0 &&
                    pthread_attr_setaffinity_np(&Attr, sizeof Elsewhere, &Elsewhere) == 0;
  }
  Rc = pthread_create(&FHandle, &Attr, Run, Start.get());
  pthread_attr_destroy(&Attr);
  if (Rc != 0) throw std::system_error(Rc, std::generic_category(), "cannot start a thread");
  // The new thread may already have freed the record, so nothing in it may be read from here on;
  // release only forgets the pointer.
  Start.release();  // the thread's now
  FJoinable = true;
}

TQelWorkerThread::TQelWorkerThread(TQelWorkerThread&& Other) noexcept
    : FHandle(Other.FHandle), FJoinable(std::exchange(Other.FJoinable, false)) {}

TQelWorkerThread& TQelWorkerThread::operator=(TQelWorkerThread&& Other) noexcept {
  if (this != &Other) {
    if (FJoinable) std::terminate();
    FHandle = Other.FHandle;
    FJoinable = std::exchange(Other.FJoinable, false);
  }
  return *this;
}

TQelWorkerThread::~TQelWorkerThread() {
  if (FJoinable) std::terminate();
}

void TQelWorkerThread::join() {
  if (!FJoinable) throw std::system_error(std::make_error_code(std::errc::invalid_argument), "join");
  if (const int Rc = pthread_join(FHandle, nullptr); Rc != 0)
    throw std::system_error(Rc, std::generic_category(), "join");
  // Cleared only after a join that worked: a failed one leaves the object joinable.
  FJoinable = false;
}
