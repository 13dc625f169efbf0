// Tests of the search language's scanner: its tables against the automaton it is
// meant to run, token streams of expressions, every single byte, long words and
// the two code pages.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "language/Qelrefinelex.h"
#include "support/code_page_scope.h"

namespace {

using namespace std::string_literals;

// One scanner result in a form that can be compared and printed. Value stays empty for every token
// that carries no text, so equality then rests on the Id alone.
struct TToken {
  Integer Id;
  AnsiString Value;  // for words and quoted texts only
  bool operator==(const TToken&) const = default;
};

// GoogleTest finds this operator through the namespace of TToken and uses it to print both token
// lists when a comparison fails.
std::ostream& operator<<(std::ostream& Out, const TToken& T) {
  Out << T.Id;
  if (T.Id == tkWord || T.Id == tkQuotedText) Out << "(" << T.Value << ")";
  return Out;
}

TToken W(AnsiString Text) { return {tkWord, std::move(Text)}; }
TToken Q(AnsiString Text) { return {tkQuotedText, std::move(Text)}; }
TToken T(Integer Id) { return {Id, ""}; }

// Scans Expression as the components hand it over: the expression, a line end and
// two NUL bytes. Stops after 0 or after Limit tokens, so that a fault cannot hang.
std::vector<TToken> Scan(const AnsiString& Expression, TYVCLStream* Log = nullptr, std::size_t Limit = 200) {
  // Without a Log the stream is local and is checked below. A caller that passes one can read
  // afterwards what the scanner wrote to it.
  TYVCLStream Own;
  TYVCLStream& Stream = Log ? *Log : Own;
  QelHxWriteExpression(&Stream, Expression);
  TQelREFINELEXLex Lex(&Stream);
  std::vector<TToken> Tokens;
  // The closing 0 is stored as well, so each expected list ends in T(0). A scan stopped by Limit
  // lacks it and therefore fails the comparison.
  do {
    const Integer Id = Lex.yylex();
    // The value cell keeps its last text through keywords and single characters. Reading it for
    // those would attach the previous word to them, for example "cat" to the AND in "cat AND dog".
    const bool HasValue = Id == tkWord || Id == tkQuotedText;
    Tokens.push_back({Id, HasValue ? Lex.ValueText() : ""});
  } while (Tokens.back().Id != 0 && Tokens.size() < Limit);
  if (!Log) {
    EXPECT_EQ(Stream.OutputStream()->Size(), 0) << "the scanner echoes nothing";
  }
  return Tokens;
}

struct TScanRow {
  const char* Name;
  AnsiString Expression;
  std::vector<TToken> Expected;
};

// Scans under the code page the caller has in force, so a CodePageScope must be alive around the
// call.
void CheckRows(const std::vector<TScanRow>& Rows) {
  for (const TScanRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Scan(R.Expression), R.Expected);
  }
}

// Rows that scan alike in both code pages: no byte from 128 to 191 occurs.
const std::vector<TScanRow> CommonRows = {
    {"AND", "cat AND dog", {W("cat"), T(tkAND), W("dog"), T(0)}},
    {"and", "cat and dog", {W("cat"), T(tkAND), W("dog"), T(0)}},
    {"And", "cat And dog", {W("cat"), T(tkAND), W("dog"), T(0)}},
    {"other keywords", "or Not nEaR", {T(tkOR), T(tkNOT), T(tkNEAR), T(0)}},
    {"keywords only as whole words", "NEARBY ORDER ANDY NO", {W("NEARBY"), W("ORDER"), W("ANDY"), W("NO"), T(0)}},
    {"words keep their case", "MiXeD", {W("MiXeD"), T(0)}},
    {"minus splits a word", "e-mail", {W("e"), T('-'), W("mail"), T(0)}},
    {"operators and parentheses", "a+b|(c)", {W("a"), T('+'), W("b"), T('|'), T('('), W("c"), T(')'), T(0)}},
    {"wildcards and dots are word characters", "*.tx? file_1", {W("*.tx?"), W("file_1"), T(0)}},
    {"double-quoted text with a blank", "\"new york\"", {Q("new york"), T(0)}},
    {"two quoted texts", "\"a b\" OR \"c\"", {Q("a b"), T(tkOR), Q("c"), T(0)}},
    {"quoted keyword", "\"and\"", {Q("and"), T(0)}},
    {"empty quotes", "\"\"''", {Q(""), Q(""), T(0)}},
    {"single quotes hold double ones", "'say \"hi\"'", {Q("say \"hi\""), T(0)}},
    {"double quotes hold single ones", "\"don't\"", {Q("don't"), T(0)}},
    {"a quoted text spans line ends", "\"a\nb\"", {Q("a\nb"), T(0)}},
    {"unclosed single quote", "don't", {W("don"), T('\''), W("t"), T(0)}},
    {"unclosed double quote", "\"ab", {T('"'), W("ab"), T(0)}},
    {"white space is skipped", " a\t\f\r\n b ", {W("a"), W("b"), T(0)}},
    {"vertical tab is a token", "a\vb", {W("a"), T(11), W("b"), T(0)}},
    {"only white space", " \t ", {T(0)}},
    {"empty expression", "", {T(0)}},
    {"NUL ends the input", "a\0b c"s, {W("a"), T(0)}},
    {"NUL inside an unclosed quote", "\"ab\0cd\""s, {T('"'), W("ab"), T(0)}},
    {"bytes 192 to 255 are word characters", "\xC0\xD7\xF7\xFF", {W("\xC0\xD7\xF7\xFF"), T(0)}},
    {"other punctuation", "!#,@[~", {T('!'), T('#'), T(','), T('@'), T('['), T('~'), T(0)}},
};

TEST(TQelREFINELEXLexTest, TokenStreamsInWindows1252) {
  CodePageScope CodePage(cpWindows1252);
  CheckRows(CommonRows);
  // The two bytes of the accented letter fall into different classes here: 0xC3 is 195 and belongs
  // to the word, while 0xA9 is 169, below 192, and comes out as a token of its own.
  CheckRows({
      {"bytes 128 to 191 are single characters", "\x80\xBF", {T(128), T(191), T(0)}},
      {"a UTF-8 word splits at its continuation byte", "caf\xC3\xA9", {W("caf\xC3"), T(0xA9), T(0)}},
  });
}

TEST(TQelREFINELEXLexTest, TokenStreamsInUtf8) {
  CodePageScope CodePage(cpUtf8);
  CheckRows(CommonRows);
  CheckRows({
      {"non-ASCII words", "caf\xC3\xA9 AND Stra\xC3\x9F" "e", {W("caf\xC3\xA9"), T(tkAND), W("Stra\xC3\x9F" "e"), T(0)}},
      {"bytes 128 to 191 are word characters", "\x80\xBF", {W("\x80\xBF"), T(0)}},
      {"a quote still closes after them", "\"\xC3\xA9\"", {Q("\xC3\xA9"), T(0)}},
  });
}

TEST(TQelREFINELEXLexTest, EveryByteAloneGivesItsToken) {
  for (TAnsiCodePage CodePage : {cpWindows1252, cpUtf8}) {
    CodePageScope Scope(CodePage);
    // Starts at 1 because a NUL byte ends the input and has no token of its own.
    for (int c = 1; c < 256; ++c) {
      SCOPED_TRACE(testing::Message() << "code page " << CodePage << ", byte " << c);
      const AnsiString Text(1, char(c));
      // Spelled out here instead of calling ClassOf, so this test checks the scanner's behaviour
      // independently of the table test below. Only the bytes 128 to 191 depend on the code page.
      const bool Word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        c == '*' || c == '.' || c == '?' || c == '_' || c >= 192 ||
                        (CodePage == cpUtf8 && c >= 128);
      const bool Space = c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
      std::vector<TToken> Expected;
      if (Word) Expected.push_back(W(Text));
      else if (!Space) Expected.push_back(T(c));
      Expected.push_back(T(0));
      EXPECT_EQ(Scan(Text), Expected);
    }
  }
}

TEST(TQelREFINELEXLexTest, ValueCellHoldsTheLastWordOrQuotedText) {
  TYVCLStream Stream;
  QelHxWriteExpression(&Stream, "cat AND ( \"x y\"");
  TQelREFINELEXLex Lex(&Stream);
  // The address is taken once, before the first token, and must stay good for the whole scan,
  // since a parser would hold it the same way.
  const Byte* Cell = static_cast<const Byte*>(Lex.GetYYlvalPonter());
  EXPECT_EQ(Lex.yylex(), tkWord);
  // The cell starts with a length byte, followed by the characters: 3, then c, a, t. One byte of
  // length can count no further than 255, which is where longer words are cut.
  EXPECT_EQ(Cell[0], 3);
  EXPECT_EQ(AnsiString(reinterpret_cast<const char*>(Cell + 1), 3), "cat");
  EXPECT_EQ(Lex.yylex(), tkAND);
  EXPECT_EQ(Lex.yylex(), '(');
  EXPECT_EQ(Lex.ValueText(), "cat") << "keywords and characters leave the cell alone";
  EXPECT_EQ(Lex.yylex(), tkQuotedText);
  EXPECT_EQ(Lex.ValueText(), "x y");
  EXPECT_EQ(Lex.yylex(), 0);
}

TEST(TQelREFINELEXLexTest, LongWordsAndTextsKeepTheirNeighbours) {
  struct Row { std::size_t Length; bool Overflow; };
  // 255 just fits the value cell and 256 is the first length to be cut; the larger ones show that
  // the excess is dropped and does not come back as a second word.
  for (const Row R : {Row{255, false}, Row{256, false}, Row{300, false}, Row{100000, false}}) {
    SCOPED_TRACE(R.Length);
    const AnsiString Long(R.Length, 'w');
    const AnsiString Cut = Long.substr(0, 255);  // the value cell's limit
    TYVCLStream Stream;
    // The parentheses on both sides must survive the cut. This scan writes to the outer Stream,
    // whose content is checked below; the next one uses a stream of its own, which Scan checks
    // itself.
    EXPECT_EQ(Scan("(" + Long + ")", &Stream), (std::vector<TToken>{T('('), W(Cut), T(')'), T(0)}));
    EXPECT_EQ(Scan("\"" + Long + "\" x", nullptr), (std::vector<TToken>{Q(Cut), W("x"), T(0)}));
    TStringList Log;
    Stream.SaveToStrings(&Log);
    EXPECT_EQ(Log.Count(), R.Overflow ? 1 : 0) << "a word longer than the match stack scans without a message";
  }
}

// ---- The tables against the automaton they stand for

enum TClass { Word, Blank, LineEnd, OtherSpace, DoubleQuote, SingleQuote, Other, Nul };

// Sorts a byte into the class that decides its transitions. The code page matters just for 128 to
// 191, which are Word in UTF-8 and Other in Windows-1252. Vertical tab is not among the white
// space, so it ends up as Other and becomes a token.
TClass ClassOf(int c, TAnsiCodePage CodePage) {
  if (c == 0) return Nul;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '.' ||
      c == '?' || c == '_' || c >= 192 || (CodePage == cpUtf8 && c >= 128))
    return Word;
  if (c == ' ') return Blank;
  if (c == '\n') return LineEnd;
  if (c == '\t' || c == '\f' || c == '\r') return OtherSpace;
  if (c == '"') return DoubleQuote;
  if (c == '\'') return SingleQuote;
  return Other;
}

// The next state from state s on character c, or -1: the automaton as described
// state by state.
int ExpectedNext(int s, int c, TAnsiCodePage CodePage) {
  const TClass K = ClassOf(c, CodePage);
  switch (s) {
    case 0: case 1: {
      // Indexed by TClass, so the entries must keep the order of the enumerators: Word goes to 2,
      // Blank to 5, LineEnd to 6, OtherSpace to 7, DoubleQuote to 3, SingleQuote to 4, Other to 8,
      // and Nul has no transition.
      static constexpr int Target[] = {2, 5, 6, 7, 3, 4, 8, -1};
      return Target[K];
    }
    case 2: case 9: return K == Word ? 9 : -1;
    // Inside double quotes everything but the closing quote and NUL stays in state 10, line ends
    // included. The missing transition on NUL is what ends the search for a closing quote.
    case 3: case 10: return K == DoubleQuote ? 11 : K == Nul ? -1 : 10;
    case 4: case 12: return K == SingleQuote ? 13 : K == Nul ? -1 : 12;
    default: return -1;
  }
}

TEST(TQelREFINELEXLexTest, TablesRunTheDescribedAutomaton) {
  // The rules each state accepts, by state number. States 10 and 12, inside an open quote, accept
  // none. On an unclosed "ab the scanner therefore falls back from state 10 to state 3, where rule
  // 6 takes the quote as a single character, and ab is then scanned as a word.
  const std::vector<std::vector<Integer>> Rules = {{1}, {1}, {1, 6}, {6}, {6}, {4, 5, 6}, {5},
                                                   {5, 6}, {6}, {1}, {}, {2}, {}, {3}};
  for (TAnsiCodePage CodePage : {cpWindows1252, cpUtf8}) {
    SCOPED_TRACE(CodePage);
    const TYLexTables& Tables = QelHxRefineLexTables(CodePage);
    // These checks are fatal because the loops below index the tables by state and would read
    // outside them if the sizes differed.
    ASSERT_TRUE(Tables.Valid());
    ASSERT_EQ(Tables.StateCount(), Rules.size());
    const TYStateRanges& R = Tables.Ranges;
    for (std::size_t s = 0; s < Rules.size(); ++s) {
      SCOPED_TRACE(testing::Message() << "state " << s);
      std::vector<Integer> Marked, Matched;
      // The ranges are inclusive and count from 1, hence the k - 1. For a state without rules the
      // last index must lie below the first, so that the loop does not run.
      for (Integer k = R.FirstMark[s]; k <= R.LastMark[s]; ++k) Marked.push_back(Tables.Marks[std::size_t(k - 1)]);
      for (Integer k = R.FirstMatch[s]; k <= R.LastMatch[s]; ++k) Matched.push_back(Tables.Matches[std::size_t(k - 1)]);
      EXPECT_EQ(Marked, Rules[s]);
      EXPECT_EQ(Matched, Rules[s]);
      for (int c = 0; c < 256; ++c) {
        int Next = -1;
        // Takes the first transition whose set contains the byte and then stops; -1 remains when
        // none does.
        for (Integer k = R.FirstTransition[s]; k <= R.LastTransition[s] && Next < 0; ++k)
          if (Tables.Transitions[std::size_t(k - 1)].CharSet.Contains(Byte(c)))
            Next = Tables.Transitions[std::size_t(k - 1)].NextState;
        EXPECT_EQ(Next, ExpectedNext(int(s), c, CodePage)) << "byte " << c;
      }
    }
  }
}

}  // namespace
