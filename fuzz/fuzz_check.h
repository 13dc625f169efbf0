// Shared by the fuzz targets: an invariant check that stops the fuzzer with a message
// (libFuzzer then saves the input), and splitting an input at its first zero byte.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#define FUZZ_CHECK(Cond, What)                                                  \
  do {                                                                          \
    if (!(Cond)) {                                                              \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", What, __FILE__, __LINE__); \
      std::abort();                                                             \
    }                                                                           \
  } while (0)

// The bytes before the first zero byte, and those after it (empty without one).
inline std::pair<std::string, std::string> SplitAtZero(std::string_view Bytes) {
  const std::size_t Zero = Bytes.find('\0');
  if (Zero == std::string_view::npos) return {std::string(Bytes), std::string()};
  return {std::string(Bytes.substr(0, Zero)), std::string(Bytes.substr(Zero + 1))};
}
