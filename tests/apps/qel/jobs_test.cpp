// qel find and qel grep with --jobs: the same output in the same order for any number
// of content-test threads, and the option's bad values.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/qel_runner.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class QelJobsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Nested folders of small files and a few large ones, the words in some of them.
    std::mt19937 Rng(17);
    const char* const Words[] = {"fox", "hound", "cat", "Fox", "field", "hounds"};
    for (int I = 0; I < 240; ++I) {
      const fs::path File = fs::path(Dir) / "tree" / ("d" + std::to_string(I % 6)) /
                            ("e" + std::to_string(I % 4)) / ("f" + std::to_string(I) + ".txt");
      fs::create_directories(File.parent_path());
      std::string Text;
      const std::size_t Size = I % 29 == 0 ? 300000 : 50 + Rng() % 4000;
      while (Text.size() < Size) Text += std::string(Words[Rng() % 6]) + (Rng() % 5 ? " " : "\n");
      if (I % 5 == 0) Text.insert(Text.size() / 2, " badger ");
      std::ofstream(File, std::ios::binary) << Text;
    }
  }

  // Runs qel with Args in the scratch folder; standard output, or the exit code on
  // failure.
  std::pair<int, std::string> Qel(const std::vector<std::string>& Args) const {
    TQelRun How;
    How.Dir = Dir;
    const TQelResult R = RunQel(QEL_BINARY, Args, How);
    return {R.Code, R.Out};
  }

  TScratchDir Scratch{"qelhx-jobs"};
  const std::string Dir = Scratch.Path();
};

TEST_F(QelJobsTest, SameOutputInSameOrderForAnyJobs) {
  const std::vector<std::vector<std::string>> Commands = {
      {"grep", "badger", "tree"},
      {"grep", "--match-case", "fox AND NOT badger", "tree"},
      {"grep", "--whole-words", "hound NEAR badger", "tree/d1", "tree/d3"},
      {"find", "tree", "-e", "badger OR cat", "-m", "f1*"},
      // Rendered by the worker that tested each file, from the bytes it read (the
      // large files from their mapping), and written in the walk's order.
      {"grep", "-n", "-C", "1", "--color=always", "badger OR hound*", "tree"},
      {"grep", "-o", "--match-case", "Fox NEAR badger", "tree"},
      {"grep", "--json", "-n", "badger", "tree"},
      {"grep", "-c", "--json", "badger OR cat", "tree"},
  };
  for (const auto& Command : Commands) {
    SCOPED_TRACE(Command[1]);
    auto Serial = Command;
    Serial.push_back("--jobs");
    Serial.push_back("1");
    const auto [Code, Expected] = Qel(Serial);
    ASSERT_EQ(Code, 0);
    ASSERT_FALSE(Expected.empty());
    for (const std::string Jobs : {"2", "7", ""}) {
      SCOPED_TRACE(Jobs);
      auto Parallel = Command;
      if (!Jobs.empty()) {
        Parallel.push_back("-j");
        Parallel.push_back(Jobs);
      }
      EXPECT_EQ(Qel(Parallel), std::make_pair(0, Expected));
    }
  }
}

TEST_F(QelJobsTest, JobsMustBePositive) {
  for (const char* Bad : {"0", "-3", "many"}) {
    SCOPED_TRACE(Bad);
    EXPECT_EQ(Qel({"grep", "--jobs", Bad, "fox", "tree"}), std::make_pair(2, std::string()));
  }
}

}  // namespace
