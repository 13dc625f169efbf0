// QelHxDescribeSyntaxError: one row per way the grammar can refuse an expression, with
// the token, line, column and hint it must report, and random expressions checked
// against the compile itself.
#include <gtest/gtest.h>

#include <random>
#include "language/Qelrefineparser.h"
#include "matching/Qelstrsupp.h"
#include "support/code_page_scope.h"
#include "support/compile_expression.h"

namespace {

struct TRow {
  const char* Expression;
  Integer Line, Column;
  const char* Token;
  const char* Hint;
};

const TRow Rows[] = {
    // An operand must begin: after the start, '(', NOT, NEAR or an operator.
    {"fox AND", 1, 8, "", "AND needs a word after it"},
    {"fox or  ", 1, 7, "", "OR needs a word after it"},
    {"fox +", 1, 6, "", "'+' needs a word after it"},
    {"fox | ) x", 1, 7, ")", "'|' needs a word after it"},
    {"fox - OR cat", 1, 7, "OR", "'-' needs a word after it (two operators in a row)"},
    {"AND fox", 1, 1, "AND", "AND needs a word before it"},
    {"(| fox)", 1, 2, "|", "'|' needs a word before it"},
    {"NOT", 1, 4, "", "NOT needs a word after it"},
    {"NOT ) x", 1, 5, ")", "NOT needs a word after it"},
    {"NOT OR x", 1, 5, "OR", "NOT needs a word after it"},
    {"NEAR fox", 1, 1, "NEAR", "NEAR joins two words: it needs a word before it"},
    {"fox AND NEAR cat", 1, 9, "NEAR", "NEAR joins two words: it needs a word before it"},
    {"fox NEAR", 1, 9, "", "NEAR joins two words: it needs a word after it"},
    {"fox NEAR NEAR cat", 1, 10, "NEAR", "NEAR joins two words: it needs a word after it"},
    {"fox NEAR (cat)", 1, 10, "(", "NEAR joins two words: it cannot take a group in parentheses"},
    {"fox NEAR NOT cat", 1, 10, "NOT", "NEAR joins two words: it cannot take NOT"},
    {"()", 1, 2, ")", "empty group \"()\": put a word between the parentheses"},
    {"fox AND (", 1, 10, "", "unclosed parenthesis opened at column 9"},
    {")", 1, 1, ")", "')' without an opening parenthesis"},
    // An operator, ')' or the end must follow a complete operand.
    {"fox hound", 1, 5, "hound", "two words in a row without an operator"},
    {"\"red hen\" fox", 1, 11, "fox", "two words in a row without an operator"},
    {"(fox) cat", 1, 7, "cat", "an operator is missing after ')'"},
    {"fox (cat)", 1, 5, "(", "an operator is missing between a word and '('"},
    {"(fox) (cat)", 1, 7, "(", "an operator is missing between ')' and '('"},
    {"fox NOT cat", 1, 5, "NOT", "NOT cannot join two operands: write AND NOT, or -"},
    {"fox ) cat", 1, 5, ")", "')' without an opening parenthesis"},
    {"(fox", 1, 5, "", "unclosed parenthesis opened at column 1"},
    {"( a AND (b OR c", 1, 16, "", "unclosed parenthesis opened at column 9"},
    {"(a AND (b)) OR (c", 1, 18, "", "unclosed parenthesis opened at column 16"},
    {"a NEAR b NEAR c", 1, 10, "NEAR", "NEAR joins two words: it cannot be chained"},
    {"(a) NEAR b", 1, 5, "NEAR", "NEAR joins two words: it cannot take a group in parentheses"},
    {"NOT a NEAR b NEAR c", 1, 14, "NEAR", "NEAR joins two words: it cannot be chained"},
    // Characters and quotes.
    {"say \"hi", 1, 5, "\"", "unclosed quote: this \" has no closing \""},
    {"don't", 1, 4, "'", "unclosed quote: this ' has no closing '"},
    {"a & b", 1, 3, "&", "'&' has no meaning here"},
    {"a \x01 b", 1, 3, "\x01", "'\\x01' has no meaning here"},
    // Lines and columns: line ends in the expression, the end after the last token.
    {"fox\nAND\n", 2, 4, "", "AND needs a word after it"},
    {"(fox OR\n  cat", 2, 6, "", "unclosed parenthesis opened at line 1, column 1"},
    {"\tfox dog", 1, 6, "dog", "two words in a row"},
};

TEST(SyntaxError, DescribesEveryWayTheGrammarFails) {
  CodePageScope Latin(cpWindows1252);
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Expression);
    const TQelHxSyntaxError E = QelHxDescribeSyntaxError(Row.Expression, {});
    ASSERT_TRUE(E.Failed);
    EXPECT_EQ(E.Line, Row.Line);
    EXPECT_EQ(E.Column, Row.Column);
    EXPECT_EQ(E.Token, Row.Token);
    EXPECT_EQ(E.Hint.rfind(Row.Hint, 0), 0u) << E.Hint;
    EXPECT_NE(E.Message.find(E.Hint), AnsiString::npos);
  }
}

TEST(SyntaxError, MessageShowsTheLineWithACaret) {
  CodePageScope Utf8(cpUtf8);
  struct TCase { const char* Expression; const char* Message; };
  const TCase Cases[] = {
      {"fox hound", "fox hound\n    ^~~~~\nline 1, column 5: two words in a row without an operator: "
                    "join them with AND or OR, or quote them as one text"},
      {"fox AND", "fox AND\n       ^\nline 1, column 8: AND needs a word after it"},
      // Columns count characters: "café" is 5 bytes, 4 columns.
      {"caf\xC3\xA9 th\xC3\xA9", "caf\xC3\xA9 th\xC3\xA9\n     ^~~\nline 1, column 6: two words in a row "
                                 "without an operator: join them with AND or OR, or quote them as one text"},
      // Only the line that holds the token; control bytes escaped, tabs kept.
      {"fox OR\n\tcat\x01", "\tcat\\x01\n\t   ^~~~\nline 2, column 5: '\\x01' has no meaning here: the "
                            "operators are AND (+), OR (|), NOT, - and NEAR; put texts with other "
                            "characters in quotes"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Expression);
    EXPECT_EQ(QelHxDescribeSyntaxError(C.Expression, {}).Message, C.Message);
  }
}

TEST(SyntaxError, CompilesAsTheComponentDoes) {
  EXPECT_FALSE(QelHxDescribeSyntaxError("(fox OR hound) AND NOT cat", {}).Failed);
  EXPECT_FALSE(QelHxDescribeSyntaxError("", {}).Failed);
  EXPECT_FALSE(QelHxDescribeSyntaxError(AnsiString("fox\0 dog", 8), {}).Failed) << "the expression ends at a zero byte";
  // Keywords in any case, positions in the expression as given.
  const TQelHxSyntaxError Lower = QelHxDescribeSyntaxError("fox and", {true});
  EXPECT_EQ(Lower.Hint, "AND needs a word after it");
  // Windows-1252 upper-cases \xFF to \x9F, which is no word character: the compile of a
  // search (upper-cased) refuses it, the compile with --match-case does not.
  CodePageScope Latin(cpWindows1252);
  EXPECT_FALSE(QelHxDescribeSyntaxError("caf\xFF", {true}).Failed);
  const TQelHxSyntaxError Folded = QelHxDescribeSyntaxError("caf\xFF", {false});
  EXPECT_EQ(Folded.Failed, CompileExpression("CAF\x9F").Result != 0);
  EXPECT_EQ(Folded.Token, Folded.Failed ? "\xFF" : "");
}

TEST(SyntaxError, NestingBeyondTheStackIsNamed) {
  const AnsiString Deep = AnsiString(1100, '(') + "fox" + AnsiString(1100, ')');
  const TQelHxSyntaxError E = QelHxDescribeSyntaxError(Deep, {});
  ASSERT_TRUE(E.Failed);
  EXPECT_NE(E.Hint.find("nested too deeply"), AnsiString::npos);
  EXPECT_EQ(E.Token, "(");
}

// Random token soup: the description fails exactly when the compile does, and it
// names the first token the grammar cannot take: the text before that token is a
// prefix of some expression (it fails, if at all, only at its end).
TEST(SyntaxError, NamesTheFirstTokenTheGrammarRefuses) {
  std::mt19937 Random(20261224);
  const char* const Pieces[] = {"fox", "\"a b\"", "AND", "or", "NOT", "near", "(", ")", "+", "-", "|",
                                "&", "\"", "'", "w*", "\n"};
  int Failed = 0;
  for (int I = 0; I < 3000; ++I) {
    AnsiString Expression;
    for (int N = std::uniform_int_distribution<int>(1, 7)(Random); N > 0; --N)
      Expression += AnsiString(Pieces[std::uniform_int_distribution<int>(0, 15)(Random)]) + " ";
    SCOPED_TRACE(Expression);
    const TQelHxSyntaxError E = QelHxDescribeSyntaxError(Expression, {});
    ASSERT_EQ(E.Failed, CompileExpression(QelHxWUpperCase(Expression)).Result != 0);
    if (!E.Failed) continue;
    ++Failed;
    ASSERT_FALSE(E.Hint.empty());
    ASSERT_EQ(Expression.compare(std::size_t(E.Offset), E.Token.size(), E.Token), 0);
    if (E.Token.empty()) continue;
    const TQelHxSyntaxError Before = QelHxDescribeSyntaxError(Expression.substr(0, std::size_t(E.Offset)), {});
    EXPECT_TRUE(!Before.Failed || Before.Token.empty()) << "the prefix fails at " << Before.Offset;
  }
  EXPECT_GT(Failed, 1000);
}

}  // namespace
