// Test support of the parallel mode's tests: a scratch folder and generated text.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/scratch_dir.h"

namespace parallel_support {

namespace fs = std::filesystem;

using TScratch = TScratchDir;

// Text of Size bytes over a small vocabulary, so that the expressions below find
// some files and miss others; Plant is written at Offset.
inline std::string Text(std::mt19937& Rng, std::size_t Size, const std::string& Plant = "",
                 std::size_t Offset = 0) {
  static const char* const Words[] = {"apple", "pear", "plum", "fig", "Apple", "pie",
                                      "apples", "lemon", "PEAR", "lime"};
  std::string T;
  while (T.size() < Size) {
    T += Words[Rng() % 10];
    T += " .,\n"[Rng() % 4];
  }
  T.resize(Size);
  if (!Plant.empty()) T.replace(std::min(Offset, Size - Plant.size()), Plant.size(), Plant);
  return T;
}

}  // namespace parallel_support
