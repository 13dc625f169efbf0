// The application object: the event pump and the terminating flag.
#pragma once
#include <atomic>
#include <functional>
#include "rtl/Component.h"

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* AOwner);
  const char* ClassName() const override { return "TApplication"; }

  // On the main thread: runs the queued synchronisations, then the hook (the GUI
  // layer's pump of its own pending events). From any other thread: nothing. When
  // nothing is queued and no hook is set it costs one atomic load and returns.
  void ProcessMessages();
  // Installs the pump that ProcessMessages calls after the queue; an empty function
  // removes it. Main thread only.
  void SetProcessMessagesHook(std::function<void()> Hook);
  // How many times ProcessMessages has run anything (a queued call or the hook): a
  // caller that holds state the host's code may change sees whether it may have.
  std::uint64_t MessagesRun() const { return FMessagesRun; }

  bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }
  void Terminate() { FTerminated.store(true, std::memory_order_relaxed); }
  // Clears the flag again (tests and a host that runs several sessions).
  void ResetTerminated() { FTerminated.store(false, std::memory_order_relaxed); }

private:
  std::function<void()> FHook;
  std::atomic<bool> FHasHook{false};
  std::uint64_t FMessagesRun = 0;  // main thread only
  std::atomic<bool> FTerminated{false};
};

// The process's application object; it always exists (never null).
extern TApplication* Application;
