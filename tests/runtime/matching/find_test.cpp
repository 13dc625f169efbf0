// The buffered stream search against the byte-by-byte reference: random texts and
// words over every kind of stream, matches across buffer boundaries, the event pump.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <vector>
#include "matching/Qelstrsupp.h"
#include "rtl/Application.h"
#include "matching/scan_level.h"
#include "rtl/CodePage.h"
#include "runtime/matching/reference_search.h"
#include "support/code_page_scope.h"

namespace {
// The same bytes as a memory stream, a string stream and trickle streams.
std::vector<std::unique_ptr<TStream>> StreamsOver(const AnsiString& Text) {
  std::vector<std::unique_ptr<TStream>> R;
  auto M = std::make_unique<TMemoryStream>();
  M->Write(Text.data(), Int64(Text.size()));
  R.push_back(std::move(M));
  R.push_back(std::make_unique<TStringStream>(Text));
  R.push_back(std::make_unique<TTrickleStream>(Text, 1));
  R.push_back(std::make_unique<TTrickleStream>(Text, 7));
  return R;
}

AnsiString RandomText(std::mt19937& Rng, const AnsiString& Alphabet, std::size_t Length) {
  AnsiString S(Length, ' ');
  for (char& C : S) C = Alphabet[Rng() % Alphabet.size()];
  return S;
}

// Compares result and final position for every start offset and every stream kind.
void CheckAgainstReference(const AnsiString& Text, const AnsiString& Word, bool MatchCase,
                           bool Cross) {
  TStringStream Ref(Text);
  auto Streams = StreamsOver(Text);
  for (Int64 From = 0; From <= Int64(Text.size()); ++From) {
    Ref.SetPosition(From);
    Integer Expected = ReferenceFindInStream(&Ref, Word, MatchCase, Cross);
    for (auto& S : Streams) {
      S->SetPosition(From);
      ASSERT_EQ(QelHxFindInStream(S.get(), Word, MatchCase, Cross), Expected)
          << S->ClassName() << " text '" << Text << "' word '" << Word << "' from " << From
          << " case " << MatchCase << " cross " << Cross;
      ASSERT_EQ(S->Position(), Ref.Position()) << S->ClassName() << " text '" << Text
                                               << "' word '" << Word << "' from " << From;
    }
  }
}

// Each code page, with each vector width of the scan the processor has.
class FindInStreamTest : public ::testing::TestWithParam<std::tuple<TAnsiCodePage, int>> {
protected:
  void SetUp() override {
    FCodePage.emplace(std::get<0>(GetParam()));
    if (QelHxSetScanLevel(std::get<1>(GetParam())) != std::get<1>(GetParam()))
      GTEST_SKIP() << "the processor lacks this vector width";
  }
  void TearDown() override {
    FCodePage.reset();
    QelHxSetScanLevel(2);
  }
  std::optional<CodePageScope> FCodePage;
};
}  // namespace

TEST_P(FindInStreamTest, RandomTextsMatchReference) {
  std::mt19937 Rng(20261222);
  const AnsiString TextBytes = "aAbB .\1\xA6";
  const AnsiString WordBytes = "aABb .\1\xA6";
  for (int Round = 0; Round < 400; ++Round) {
    AnsiString Text = RandomText(Rng, TextBytes, Rng() % (Round % 4 ? 24 : 200));
    AnsiString Word = RandomText(Rng, WordBytes, 1 + Rng() % 4);
    if (Round % 8 == 0) Word = AnsiString(1, '\1');
    bool MatchCase = Rng() % 2, Cross = Rng() % 2;
    CheckAgainstReference(Text, Word, MatchCase, Cross);
    if (HasFatalFailure()) return;
  }
}

// Texts of letters outside ASCII, whose folding the code page decides: in UTF-8 whole
// characters fold (and a stray byte of one does not), so a byte's fold depends on its
// neighbours; in Windows-1252 each byte folds alone.
AnsiString RandomPieces(std::mt19937& Rng, const std::vector<AnsiString>& Pieces, std::size_t Count) {
  AnsiString S;
  for (std::size_t I = 0; I < Count; ++I) S += Pieces[Rng() % Pieces.size()];
  return S;
}

TEST_P(FindInStreamTest, RandomNonAsciiTextsMatchReference) {
  const bool Utf8 = std::get<0>(GetParam()) == cpUtf8;
  // UTF-8: e and E acute, y diaeresis (its capital has another lead byte), Cyrillic
  // a and A, a capital with no small letter in the text, and lone bytes of them.
  // Windows-1252: e, y, s caron and their capitals, the multiplication sign.
  const std::vector<AnsiString> Pieces =
      Utf8 ? std::vector<AnsiString>{"\xC3\xA9", "\xC3\x89", "\xC3\xBF", "\xC5\xB8", "\xD0\xB0",
                                     "\xD0\x90", "\xC3", "\xA9", "\x89", "\xB8", "e", "E", " "}
           : std::vector<AnsiString>{"\xE9", "\xC9", "\xFF", "\x9F", "\x9A", "\x8A", "\xD7",
                                     "\xF7", "e", "E", " "};
  std::mt19937 Rng(20261224);
  for (int Round = 0; Round < 500; ++Round) {
    const AnsiString Text = RandomPieces(Rng, Pieces, Rng() % (Round % 4 ? 12 : 80));
    AnsiString Word = RandomPieces(Rng, Pieces, 1 + Rng() % 3);
    const bool MatchCase = Round % 5 == 0, Cross = Rng() % 2;
    // Mostly the word as a case-insensitive search gets it: upper-cased first.
    if (!MatchCase && Round % 3) Word = QelHxWUpperCase(Word);
    if (Word.empty()) continue;
    CheckAgainstReference(Text, Word, MatchCase, Cross);
    if (HasFatalFailure()) return;
  }
}

TEST_P(FindInStreamTest, LongWordsAndRepetitiveTexts) {
  std::mt19937 Rng(7);
  for (int Round = 0; Round < 60; ++Round) {
    AnsiString Unit = RandomText(Rng, "ab", 1 + Rng() % 3);
    AnsiString Text;
    while (Text.size() < 90) Text += Unit;
    Text[Rng() % Text.size()] = 'c';
    AnsiString Word = Text.substr(Rng() % 40, 5 + Rng() % 40);
    CheckAgainstReference(Text, Word, true, true);
    CheckAgainstReference(Text, QelHxWUpperCase(Word), false, true);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(CodePagesAndWidths, FindInStreamTest,
                         ::testing::Combine(::testing::Values(cpWindows1252, cpUtf8),
                                            ::testing::Values(0, 1, 2)));

// Matches that straddle the 64 KiB scan chunks (counted from the start position) and
// the 4 KiB and 256 KiB read blocks, on streams read in odd pieces, from two starts.
TEST(FindInStreamBoundaries, MatchesAcrossChunksAndBlocks) {
  const Int64 Cuts[] = {65536, 65536 * 2, 262144, 262144 + 65536, 4096, 4096 * 3};
  const AnsiString Word = "NEEDLE";
  for (Int64 From : {0, 17}) {
    for (Int64 Cut : Cuts) {
      for (Int64 Shift : {-5, -4, -1, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "from " << From << " cut " << Cut << " shift " << Shift);
        AnsiString Text(400 * 1024, 'x');
        const Int64 At = From + Cut + Shift;
        Text.replace(std::size_t(At), Word.size(), Word);
        Text.replace(std::size_t(At - 2), 2, "NE");  // a partial match right before it
        for (Int64 Limit : {Int64(1) << 20, Int64(4093)}) {
          TTrickleStream S(Text, Limit);
          S.SetPosition(From);
          ASSERT_EQ(QelHxFindInStream(&S, Word, true, true), At);
          EXPECT_EQ(S.Position(), At);
          S.SetPosition(From);
          EXPECT_EQ(QelHxFindInStream(&S, "EEDLE", false, true), At + 1);
          S.SetPosition(At + 1);
          EXPECT_EQ(QelHxFindInStream(&S, "needle", false, true), -1);
          EXPECT_EQ(S.Position(), Int64(Text.size()));
          S.SetPosition(At + 1);
          EXPECT_EQ(QelHxFindInStream(&S, "x", true, true), At + 6);
        }
      }
    }
  }
}

TEST(FindInStreamBoundaries, ReadsEachByteOnce) {
  AnsiString Text(1 << 20, 'x');
  TTrickleStream S(Text, Int64(1) << 30);
  EXPECT_EQ(QelHxFindInStream(&S, "y", true, true), -1);
  EXPECT_LE(S.BytesRead(), Int64(Text.size()));
  EXPECT_EQ(S.Position(), Int64(Text.size()));
}

TEST(FindInStreamPump, RunsBeforeTheFirstByteAndEvery64KiB) {
  int Calls = 0;
  Application->SetProcessMessagesHook([&] { ++Calls; });
  TStringStream Small("a");
  QelHxFindInStream(&Small, "b", true, true);
  EXPECT_GE(Calls, 1);
  Calls = 0;
  const Int64 Size = 1 << 22;
  TMemoryStream Big;
  Big.SetSize(Size);
  std::memset(Big.Memory(), 'x', std::size_t(Size));
  QelHxFindInStream(&Big, "y", true, true);
  EXPECT_GE(Calls, Size / 65536);
  Application->SetProcessMessagesHook(nullptr);
}
