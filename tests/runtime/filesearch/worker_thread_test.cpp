// The search's worker threads: each runs its body once, is joined as a std::thread is,
// and ends up free to run on every processor its creator may run on, however few.
#include <sched.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "filesearch/worker_thread.h"

namespace {

cpu_set_t Processors() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  sched_getaffinity(0, sizeof Set, &Set);
  return Set;
}

TEST(WorkerThread, GetsBackItsCreatorsProcessors) {
  const cpu_set_t All = Processors();
  cpu_set_t Here;
  CPU_ZERO(&Here);
  CPU_SET(sched_getcpu(), &Here);
  // A creator that may run anywhere, and one held to a single processor (where the
  // thread cannot start elsewhere).
  for (const cpu_set_t& Limit : {All, Here}) {
    std::atomic<int> Runs{0};
    cpu_set_t Seen;
    CPU_ZERO(&Seen);
    // The creator is a thread of its own, so that the test's thread keeps its processors.
    std::thread Creator([&] {
      ASSERT_EQ(sched_setaffinity(0, sizeof Limit, &Limit), 0);
      TQelWorkerThread Worker([&] {
        ++Runs;
        Seen = Processors();
      });
      EXPECT_TRUE(Worker.joinable());
      Worker.join();
      EXPECT_FALSE(Worker.joinable());
    });
    Creator.join();
    EXPECT_EQ(Runs.load(), 1);
    EXPECT_TRUE(CPU_EQUAL(&Seen, &Limit)) << CPU_COUNT(&Seen) << " of " << CPU_COUNT(&Limit) << " processors";
  }
}

TEST(WorkerThread, MovesAndJoinsAsAThread) {
  std::atomic<int> Runs{0};
  std::vector<TQelWorkerThread> Workers;
  for (int I = 0; I < 16; ++I) Workers.emplace_back([&] { ++Runs; });
  TQelWorkerThread Moved = std::move(Workers.back());
  Workers.pop_back();
  EXPECT_TRUE(Moved.joinable());
  for (TQelWorkerThread& W : Workers) W.join();
  Moved.join();
  EXPECT_EQ(Runs.load(), 16);
  EXPECT_THROW(Moved.join(), std::system_error);
  TQelWorkerThread Empty;
  EXPECT_FALSE(Empty.joinable());
}

}  // namespace
