// Tests of the scanner engine TYLex through a small scanner with its own tables:
// longest match, lowest rule on ties, reject, yyless, yymore, end of input, echo of
// unmatched characters, the start-of-line state, fatal paths and long tokens.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "parsing/Qelyparser.h"

namespace {

using namespace std::string_literals;

// Rules of the test scanner:
//   1 "ab"   2 [a-z]+   3 "a"   4 one blank or line end   5 "a" at the start of a line
// States: 0 and 1 initial (1 at the start of a line), 2 after "a", 3 inside a word,
// 4 after "ab", 5 after a blank or line end, 6 after a line-initial "a". Any other
// character matches nothing and is echoed.
constexpr TYCharSet Lower = TYCharSet().Add('a', 'z');
constexpr TYCharSet OnlyA = TYCharSet().Add('a');
constexpr TYCharSet OnlyB = TYCharSet().Add('b');
constexpr TYCharSet BToZ = TYCharSet().Add('b', 'z');
constexpr TYCharSet Space = TYCharSet().Add(' ').Add('\n');

constexpr Integer Marks[] = {2, 3, 2, 1, 2, 4, 5};
constexpr Integer Matches[] = {2, 3, 2, 1, 2, 4, 5};
//                                      0  1  2  3  4  5  6
constexpr Integer FirstMark[] = {1, 1, 1, 3, 4, 6, 7};
constexpr Integer LastMark[] = {0, 0, 2, 3, 5, 6, 7};
constexpr TYTransition Transitions[] = {
    {OnlyA, 2}, {BToZ, 3}, {Space, 5},               // 0
    {OnlyA, 6}, {BToZ, 3}, {Space, 5},               // 1
    {OnlyB, 4}, {Lower, 3},                          // 2
    {Lower, 3},                                      // 3
    {Lower, 3},                                      // 4
    {Lower, 3},                                      // 6: "a" then more letters is a word
};
constexpr Integer FirstTransition[] = {1, 4, 7, 9, 10, 11, 11};
constexpr Integer LastTransition[] = {3, 6, 8, 9, 10, 10, 11};

const TYLexTables TestTables{Marks, Matches, Transitions,
                             {FirstMark, LastMark, FirstMark, LastMark, FirstTransition, LastTransition}};

struct TAction {
  Integer Rule;
  AnsiString Text;
  bool operator==(const TAction&) const = default;
};

// The test scanner: each rule returns 100 + its number unless OnRule says otherwise;
// rule 4 skips. Every action run is recorded.
class TTestLex : public TYLex {
public:
  using TYLex::TYLex;
  Integer yylex() override {
    return yydriver(*Tables, [this](Integer Rule) { Act(Rule); });
  }
  void* GetYYlvalPonter() override { return Value; }

  const TYLexTables* Tables = &TestTables;
  // Returns true when it handled the rule itself.
  std::function<bool(TTestLex&, Integer)> OnRule;
  std::vector<TAction> Actions;

private:
  void Act(Integer Rule) {
    Actions.push_back({Rule, Text()});
    if (OnRule && OnRule(*this, Rule)) return;
    if (Rule != 4) returnn(100 + Rule);
  }
  Byte Value[256] = {};
};

// A TYVCLStream that counts its yyclear calls.
class TSpyStream : public TYVCLStream {
public:
  void yyclear() override { ++ClearCount; TYVCLStream::yyclear(); }
  int ClearCount = 0;
};

void SetInput(TYVCLStream& Stream, const AnsiString& Bytes) {
  Stream.InputStream()->Clear();
  Stream.InputStream()->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  Stream.InputStream()->SetPosition(0);
}

AnsiString OutputBytes(TYVCLStream& Stream) {
  TMemoryStream* Out = Stream.OutputStream();
  return AnsiString(static_cast<const char*>(Out->Memory()), std::size_t(Out->Size()));
}

// Tokens until 0 (included), at most Limit of them so that a fault cannot hang.
std::vector<Integer> AllTokens(TYLex& Lex, std::size_t Limit = 100) {
  std::vector<Integer> Tokens;
  do Tokens.push_back(Lex.yylex());
  while (Tokens.back() != 0 && Tokens.size() < Limit);
  return Tokens;
}

TEST(TYLexTest, TestTablesAreValid) { EXPECT_TRUE(TestTables.Valid()); }

TEST(TYLexTest, LongestMatchWinsAndTheLowestRuleBreaksTies) {
  struct Row { const char* Name; AnsiString Input; std::vector<TAction> Expected; };
  const Row Rows[] = {
      {"tie between 1 and 2", "ab\0"s, {{1, "ab"}}},
      {"longest wins", "abc\0"s, {{2, "abc"}}},
      {"tie between 2 and 3", "a\0"s, {{2, "a"}}},
      {"blank skipped", "ab ab\0"s, {{1, "ab"}, {4, " "}, {1, "ab"}}},
      {"line-initial state", "a\na\0"s, {{2, "a"}, {4, "\n"}, {5, "a"}}},
      {"line-initial a then a word", "b\nab\0"s, {{2, "b"}, {4, "\n"}, {2, "ab"}}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TYVCLStream Stream;
    SetInput(Stream, R.Input);
    TTestLex Lex(&Stream);
    AllTokens(Lex);
    EXPECT_EQ(Lex.Actions, R.Expected);
    EXPECT_EQ(OutputBytes(Stream), "");
  }
}

TEST(TYLexTest, RejectOffersTheNextRuleTheSameTextThenShorterMatches) {
  TYVCLStream Stream;
  SetInput(Stream, "ab\0"s);
  TTestLex Lex(&Stream);
  Lex.OnRule = [](TTestLex& L, Integer Rule) {
    if ((Rule == 1 || Rule == 2) && L.Text() == "ab") { L.reject(); return true; }
    return false;
  };
  EXPECT_EQ(AllTokens(Lex), (std::vector<Integer>{103, 102, 0}));
  // Rule 2 is not offered again at length 1: each rule has a single mark.
  const std::vector<TAction> Expected{{1, "ab"}, {2, "ab"}, {3, "a"}, {2, "b"}};
  EXPECT_EQ(Lex.Actions, Expected);
}

TEST(TYLexTest, YylessKeepsThePrefixAndRescansTheRest) {
  TYVCLStream Stream;
  SetInput(Stream, "ab\0"s);
  TTestLex Lex(&Stream);
  Lex.OnRule = [](TTestLex& L, Integer Rule) {
    if (Rule == 1) L.yyless(1);
    return false;
  };
  EXPECT_EQ(AllTokens(Lex), (std::vector<Integer>{101, 102, 0}));
  const std::vector<TAction> Expected{{1, "ab"}, {2, "b"}};
  EXPECT_EQ(Lex.Actions, Expected);
}

TEST(TYLexTest, YymoreStartsTheNextTokenWithThisText) {
  TYVCLStream Stream;
  SetInput(Stream, "ab cd\0"s);
  TTestLex Lex(&Stream);
  Lex.OnRule = [](TTestLex& L, Integer Rule) {
    if (Rule == 1) { L.yymore(); return true; }  // no token: scanning goes on
    return false;
  };
  EXPECT_EQ(AllTokens(Lex), (std::vector<Integer>{102, 0}));
  // The blank after "ab" is not a word character, so "ab " stays rule 4's text.
  const std::vector<TAction> Expected{{1, "ab"}, {4, "ab "}, {2, "cd"}};
  EXPECT_EQ(Lex.Actions, Expected);
}

TEST(TYLexTest, NulOnlyInputEndsAndClearsTheStream) {
  TSpyStream Stream;
  SetInput(Stream, "\0"s);
  TTestLex Lex(&Stream);
  EXPECT_EQ(Lex.LineStart(), 0);
  EXPECT_EQ(Lex.yylex(), 0);
  EXPECT_EQ(Stream.ClearCount, 1);
  EXPECT_EQ(Lex.LineStart(), 1);
  EXPECT_EQ(Lex.Text(), "");
  EXPECT_EQ(Stream.InputStream()->Size(), 0);
  EXPECT_EQ(Lex.yylex(), 0) << "the cleared stream still ends at once";
  EXPECT_TRUE(Lex.Actions.empty());
}

TEST(TYLexTest, UnmatchedCharacterIsEchoedOnceAndScanningGoesOn) {
  TYVCLStream Stream;
  SetInput(Stream, "#ab%\0"s);
  TTestLex Lex(&Stream);
  EXPECT_EQ(Lex.yylex(), 101) << "the same call goes on after the echo";
  EXPECT_EQ(OutputBytes(Stream), "#");
  EXPECT_EQ(Lex.yylex(), 0);
  EXPECT_EQ(OutputBytes(Stream), "#%");
}

TEST(TYLexTest, ReturncGivesTheUnsignedCharacterCode) {
  TYVCLStream Stream;
  SetInput(Stream, "b\0"s);
  TTestLex Lex(&Stream);
  Lex.OnRule = [](TTestLex& L, Integer) { L.returnc(char(200)); return true; };
  EXPECT_EQ(Lex.yylex(), 200);
}

TEST(TYLexTest, EchoWritesTheMatchedText) {
  TYVCLStream Stream;
  SetInput(Stream, "abc\0"s);
  TTestLex Lex(&Stream);
  Lex.OnRule = [](TTestLex& L, Integer) { L.echo(); return false; };
  EXPECT_EQ(Lex.yylex(), 102);
  EXPECT_EQ(OutputBytes(Stream), "abc");
}

TEST(TYLexTest, ZeroLengthMarkIsNeverTaken) {
  // One state that marks and matches rule 1 on entry and loops on 'z': at the first
  // character rule 1 has matched only the empty text.
  static constexpr Integer OneRule[] = {1};
  static constexpr Integer First[] = {1, 1}, Last[] = {1, 1};
  static constexpr TYTransition Edge[] = {{TYCharSet().Add('z'), 0}};
  static const TYLexTables Tables{OneRule, OneRule, Edge, {First, Last, First, Last, First, Last}};
  ASSERT_TRUE(Tables.Valid());
  TYVCLStream Stream;
  SetInput(Stream, "qzz\0"s);
  TTestLex Lex(&Stream);
  Lex.Tables = &Tables;
  EXPECT_EQ(Lex.yylex(), 101);
  const std::vector<TAction> Expected{{1, "zz"}};
  EXPECT_EQ(Lex.Actions, Expected);
  EXPECT_EQ(OutputBytes(Stream), "q") << "q matched nothing but the empty text";
}

TEST(TYLexTest, WithoutAStreamTheScannerEndsAtOnce) {
  TTestLex Lex(nullptr);
  EXPECT_EQ(Lex.yylex(), 0);
  Lex.message("nowhere");
  Lex.fatal("nowhere");
  EXPECT_TRUE(Lex.yywrap());
}

TEST(TYLexTest, FatalThatReturnsLeavesTablesIntact) {
  TYVCLStream Stream;
  TTestLex Lex(&Stream);
  Lex.yynew();
  Lex.yymark(257);
  Lex.yymark(0);
  for (Integer i = 0; i < TYLex::MaxMatches + 10; ++i) Lex.yymatch(2 + i % 2);
  EXPECT_EQ(Lex.MatchCount(), TYLex::MaxMatches);
  TStringList Log;
  Stream.SaveToStrings(&Log);
  ASSERT_EQ(Log.Count(), 2);
  EXPECT_EQ(Log[0], "too many rules");
  EXPECT_EQ(Log[1], "match stack overflow") << "once per token, not once per entry";
}

TEST(TYLexDeathTest, FatalOnTheConsoleStreamEndsTheProcess) {
  EXPECT_EXIT(
      {
        TYConStream Stream(stdin, stderr);
        TTestLex Lex(&Stream);
        Lex.yymark(300);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "Fatal error: too many rules");
}

// Texts are measured in full: a token of 256 characters or more keeps all of them,
// and so does the character after a token of 255 (measured modulo 256 it would
// be lost). A long token of one rule repeats that rule on the match stack, which
// must not overflow it; the longest match still wins.
TEST(TYLexTest, LongTokensKeepAllTheirCharacters) {
  struct Row { std::size_t Length; int Messages; };
  const Row Rows[] = {{255, 0}, {256, 0}, {300, 0}, {1023, 0}, {1100, 0}, {100000, 0}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Length);
    TYVCLStream Stream;
    const AnsiString Word(R.Length, 'b');
    SetInput(Stream, Word + " ab\0"s);
    TTestLex Lex(&Stream);
    EXPECT_EQ(AllTokens(Lex), (std::vector<Integer>{102, 101, 0}));
    const std::vector<TAction> Expected{{2, Word}, {4, " "}, {1, "ab"}};
    EXPECT_EQ(Lex.Actions, Expected);
    TStringList Log;
    Stream.SaveToStrings(&Log);
    ASSERT_EQ(Log.Count(), R.Messages);
    if (R.Messages) {
      EXPECT_EQ(Log[0], "match stack overflow");
    }
  }
}

}  // namespace
