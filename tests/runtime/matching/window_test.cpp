// The buffered stream window with texts longer than one read block: the buffer that
// windows share on a thread grows for them, and a window after them gets its own.
#include <gtest/gtest.h>

#include <random>
#include "matching/Qelstrsupp.h"
#include "runtime/matching/reference_search.h"

namespace {

TEST(ByteWindow, TextsLongerThanABlock) {
  std::mt19937 Rng(21);
  AnsiString Text(300000, ' ');
  for (char& C : Text) C = char('a' + Rng() % 3);
  const struct {
    std::size_t Length, At;
  } Cases[] = {{70000, 5}, {270000, 20000}, {100, 299000}, {70000, 230000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Length) + " at " + std::to_string(C.At));
    const AnsiString Word = Text.substr(C.At, C.Length);
    TTrickleStream Stream(Text, 1 << 20);
    TTrickleStream Reference(Text, 1 << 20);
    const Integer Expected = ReferenceFindInStream(&Reference, Word, true, true);
    EXPECT_LE(Expected, Integer(C.At));
    EXPECT_EQ(QelHxFindInStream(&Stream, Word, true, true), Expected);
    EXPECT_EQ(Stream.Position(), Int64(Expected));
    // Not there: the last byte changed to one the text never holds.
    TTrickleStream Again(Text, 1 << 20);
    EXPECT_EQ(QelHxFindInStream(&Again, Word.substr(0, Word.size() - 1) + "z", true, true), -1);
  }
}

}  // namespace
