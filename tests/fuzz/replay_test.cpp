// Replays a fuzz target's stored inputs (its seed corpus and the inputs of faults it
// found) through its entry function, built with the normal compiler in place of
// libFuzzer, so that a fault fixed once stays fixed without a fuzzing run: one test per
// input, named after the target (FUZZ_TARGET) and the input's file. The target's own
// checks abort on a broken invariant; the sanitizer builds catch the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

namespace fs = std::filesystem;

// The files of the target's corpus and regression folders, in name order; a target
// without regressions has no such folder. None at all leaves the suite without a
// test, which GoogleTest reports as a failure.
std::vector<fs::path> StoredInputs() {
  std::vector<fs::path> Files;
  for (const char* Folder : {FUZZ_CORPUS, FUZZ_REGRESSIONS}) {
    if (!fs::is_directory(Folder)) continue;
    for (const auto& Entry : fs::directory_iterator(Folder))
      if (Entry.is_regular_file()) Files.push_back(Entry.path());
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

class FuzzReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(FuzzReplay, RunsClean) {
  std::ifstream In(GetParam(), std::ios::binary);
  ASSERT_TRUE(In) << "cannot read " << GetParam();
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), 0);
}

// "regressions_name" or "corpus_name", letters, digits and underscores only.
std::string InputName(const ::testing::TestParamInfo<fs::path>& Info) {
  std::string Name = Info.param.parent_path().parent_path().filename().string() + "_" + Info.param.filename().string();
  for (char& C : Name)
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  return Name;
}

INSTANTIATE_TEST_SUITE_P(FUZZ_TARGET, FuzzReplay, ::testing::ValuesIn(StoredInputs()), InputName);

}  // namespace
