// The buffered stream window with texts longer than one read block: the buffer that
// windows share on a thread grows for them, and a window after them gets its own; a
// block lent with a stream's head goes to the next window over that stream only.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include "matching/Qelstrsupp.h"
#include "matching/byte_window.h"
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

// The lent head holds bytes the stream does not, so that the test sees who read what:
// the first window over the stream takes the head from the block and reads only what
// follows it; a second window over the stream, and one over another stream, read their
// own bytes.
TEST(ByteWindow, LentHeadGoesToTheNextWindowOfItsStreamOnly) {
  const Int64 Head = 5000;
  const AnsiString Text(700000, 'a');
  for (const bool SameStream : {true, false}) {
    SCOPED_TRACE(SameStream ? "window over the stream" : "window over another stream");
    TTrickleStream Stream(Text, 1 << 20), Other(Text, 1 << 20);
    std::unique_ptr<Byte[]> Block = TByteWindow::TakeBlock();
    std::memset(Block.get(), 'h', std::size_t(Head));
    TByteWindow::LendBlock(std::move(Block), &Stream, Head);
    {
      TByteWindow W(SameStream ? &Stream : &Other);
      EXPECT_EQ(W.At(0), Byte(SameStream ? 'h' : 'a'));
      EXPECT_EQ(W.At(Head - 1), Byte(SameStream ? 'h' : 'a'));
      EXPECT_EQ(W.At(Head), Byte('a'));
      EXPECT_EQ(W.At(Int64(Text.size()) - 1), Byte('a'));
    }
    TByteWindow Again(&Stream);
    EXPECT_EQ(Again.At(0), Byte('a'));
  }
}

}  // namespace
