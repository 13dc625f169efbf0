// Internal to the file search and the index above it.
// A thread started on another processor than its creator's. Made the plain way, a new
// thread is often queued on its creator's processor, and a creator that goes on
// working (the walk's owner, the index's query) holds it back until the scheduler
// moves one of them: milliseconds, where the search itself takes a few. Placed
// elsewhere from the start, it runs at once, and is then free to run wherever the
// process may.
#pragma once
#include <pthread.h>

#include <cstddef>
#include <functional>

class TQelWorkerThread {
public:
  TQelWorkerThread() noexcept = default;
  // Runs Body on the new thread; std::system_error when no thread can be made. An
  // exception that leaves Body ends the process, as from a std::thread.
  explicit TQelWorkerThread(std::function<void()> Body);
  // The same with a stack of StackSize bytes (0: the system's default), started where
  // the system places it (Elsewhere false) or away from the creator's processor.
  TQelWorkerThread(std::function<void()> Body, std::size_t StackSize, bool Elsewhere);
  TQelWorkerThread(TQelWorkerThread&& Other) noexcept;
  TQelWorkerThread& operator=(TQelWorkerThread&& Other) noexcept;
  TQelWorkerThread(const TQelWorkerThread&) = delete;
  TQelWorkerThread& operator=(const TQelWorkerThread&) = delete;
  ~TQelWorkerThread();  // std::terminate while still joinable, as std::thread
  bool joinable() const noexcept { return FJoinable; }
  void join();

private:
  pthread_t FHandle{};
  bool FJoinable = false;
};
