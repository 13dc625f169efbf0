// The application object: the event pump and the terminating flag.
// External interface: rtl/Application.h. Tested by tests/platform/rtl/threads_test.cpp.
#include "rtl/Application.h"
#include "rtl/Threads.h"

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::ProcessMessages() {
  // The search pumps before every byte it reads: the common case must stay two loads.
  const bool HasHook = FHasHook.load(std::memory_order_acquire);
  const bool Pending = SynchronizePending();
  if ((!HasHook && !Pending) || !IsMainThread()) return;
  ++FMessagesRun;
  if (Pending) CheckSynchronize(0);
  if (HasHook && FHook) FHook();
}

void TApplication::SetProcessMessagesHook(std::function<void()> Hook) {
  FHook = std::move(Hook);
  FHasHook.store(static_cast<bool>(FHook), std::memory_order_release);
}

namespace {

// Never destroyed: a thread still running at exit may ask Terminated() after static
// destruction has begun.
union TApplicationHolder {
  TApplicationHolder() : App(nullptr) {}
  ~TApplicationHolder() {}
  TApplication App;
};
TApplicationHolder GApplication;

}  // namespace

TApplication* Application = &GApplication.App;
