// Fuzz target: the wildcard search on random patterns and texts.
// Input: a flag byte (bit 0 MatchCase, bit 1 whole word), the pattern up to a zero
// byte, then the text. Checks each match against the text, and the stream search
// against the window search.
#include <algorithm>
#include "fuzz_check.h"
#include "matching/Qelstrsupp.h"
#include "matching/Qelwildcardunit.h"
#include "matching/byte_window.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

namespace {

// Backtracking over '*' grows with the text length to the power of the stars, which
// is the documented cost, not a fault; the limits keep each input fast.
constexpr std::size_t kMaxText = 512;
constexpr std::size_t kMaxPattern = 24;
constexpr int kMaxStars = 2;

// FromStart: the search began at position 0, the only one where the text's start
// counts as a separator.
void CheckMatch(const std::string& Text, Integer At, const AnsiString& Found, bool WholeWord,
                bool FromStart) {
  FUZZ_CHECK(At >= 0 && std::size_t(At) <= Text.size(), "a match starts inside the text");
  FUZZ_CHECK(At > 0 || FromStart, "only a search from position 0 matches at offset 0");
  FUZZ_CHECK(At == 0 || QelHxIsSpace(Byte(Text[std::size_t(At) - 1])),
             "the byte before a match is a separator, or the match starts the text");
  FUZZ_CHECK(Text.compare(std::size_t(At), Found.size(), Found) == 0, "Found holds the text's bytes at the match");
  if (WholeWord && !Found.empty()) {
    const std::size_t End = std::size_t(At) + Found.size();
    FUZZ_CHECK(End == Text.size() || QelHxIsSpace(Byte(Text[End])),
               "a whole-word match ends at a separator or at the end of the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const bool MatchCase = Data[0] & 1, WholeWord = Data[0] & 2;
  auto [Pattern, Text] = SplitAtZero(std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));
  if (Pattern.empty() || Pattern.size() > kMaxPattern || Text.size() > kMaxText) return 0;
  if (std::count(Pattern.begin(), Pattern.end(), '*') > kMaxStars) return 0;

  TQelWildcardProcessor Processor;
  Processor.SetMatchCase(MatchCase);
  TMemoryStream Stream;
  Stream.Write(Text.data(), Int64(Text.size()));
  Stream.Seek(0, soBeginning);
  TMemoryStream WindowStream;
  WindowStream.Write(Text.data(), Int64(Text.size()));
  TByteWindow Window(&WindowStream);
  Int64 WindowPos = 0;

  // As the executer does: after each match, go on one byte further.
  for (std::size_t Round = 0; Round <= Text.size() + 1; ++Round) {
    AnsiString Found, WindowFound;
    const Integer At = Processor.FindWildcard(Pattern, &Stream, Found, WholeWord);
    const Int64 WindowAt = Processor.FindWildcard(Pattern, Window, WindowPos, WindowFound, WholeWord);
    FUZZ_CHECK(WindowAt == At && WindowFound == Found, "stream and window searches agree");
    if (At < 0) break;
    CheckMatch(Text, At, Found, WholeWord, Round == 0);
    FUZZ_CHECK(Stream.Position() == At + Int64(Found.size()) || Found.empty(), "the stream stands after the match");
    FUZZ_CHECK(WindowPos == Stream.Position(), "the window position follows the stream's");
    Stream.Seek(1, soCurrent);
    ++WindowPos;
    FUZZ_CHECK(Stream.Position() > At, "the next search starts after the match, so a loop ends");
  }
  return 0;
}
