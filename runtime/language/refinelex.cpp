// The search language's scanner: its automaton as constant tables, the rule actions,
// the keyword lookup and the expression's input format. Interface:
// language/Qelrefinelex.h (TQelREFINELEXLex, QelHxWriteExpression).
// Tested by tests/runtime/language/refinelex_test.cpp.
#include "language/Qelrefinelex.h"

#include <algorithm>
#include <string_view>
#include "rtl/SysUtils.h"

namespace {

// ---- Character classes

// The automaton's edges are sets of bytes, and these classes are what the sets are
// made of. Every byte except NUL falls in exactly one class, so every byte starts
// some rule: the scanner never echoes anything, and NUL alone ends the input.

// Letters, digits, '_', '.', the wildcards '*' and '?', and the bytes 192 to 255.
constexpr TYCharSet WordChars(TAnsiCodePage CodePage) {
  TYCharSet Set;
  Set.Add('*').Add('.').Add('0', '9').Add('?').Add('A', 'Z').Add('_').Add('a', 'z').Add(192, 255);
  // In UTF-8 the bytes 128 to 191 occur only inside multi-byte characters; as
  // single-character tokens they would make every non-ASCII word a syntax error.
  if (CodePage == cpUtf8) Set.Add(128, 191);
  return Set;
}

constexpr TYCharSet Blank = TYCharSet().Add(' ');                                 // rules 4, 5, 6; the lowest wins
constexpr TYCharSet LineEndChar = TYCharSet().Add('\n');                          // rule 5 only
constexpr TYCharSet OtherWhiteSpace = TYCharSet().Add('\t').Add('\f').Add('\r');  // rules 5, 6; the lowest wins
constexpr TYCharSet DoubleQuote = TYCharSet().Add('"');                           // opens and closes rule 2
constexpr TYCharSet SingleQuote = TYCharSet().Add('\'');                          // opens and closes rule 3
// Inside a quoted text: anything up to the closing quote, line ends included.
constexpr TYCharSet NotNulNor(char Quote) { return TYCharSet().Add(1, 255).Remove(Byte(Quote)); }

// Every byte from 1 to 255 in none of the classes above: a token of its own.
constexpr TYCharSet OtherChars(TAnsiCodePage CodePage) {
  TYCharSet Set = TYCharSet().Add(1, 255);
  TYCharSet Taken = WordChars(CodePage);
  Taken.Add(Blank).Add(LineEndChar).Add(OtherWhiteSpace).Add(DoubleQuote).Add(SingleQuote);
  for (std::size_t i = 0; i < Set.Bits.size(); ++i) Set.Bits[i] = Byte(Set.Bits[i] & ~Taken.Bits[i]);
  return Set;
}

// ---- The automaton
//
// Rules: 1 a word, 2 a double-quoted text, 3 a single-quoted text, 4 one blank,
// 5 one white-space character, 6 any one byte but NUL and line end. Each state marks
// and matches the same rules, so Marks and Matches are one list.
//
//  state  rules   edges
//  0, 1   1       word 2, blank 5, line end 6, other white space 7, " 3, ' 4, other 8
//  2      1 6     word 9
//  3      6       " 11, other than NUL and " 10
//  4      6       ' 13, other than NUL and ' 12
//  5      4 5 6   -
//  6      5       -
//  7      5 6     -
//  8      6       -
//  9      1       word 9
//  10     -       " 11, other than NUL and " 10
//  11     2       -
//  12     -       ' 13, other than NUL and ' 12
//  13     3       -
// Rule 1 at states 0 and 1 is marked at length 0 and so never taken.

constexpr Integer StateCount = 14;

constexpr Integer RuleList[] = {1, 1, 1, 6, 6, 6, 4, 5, 6, 5, 5, 6, 6, 1, 2, 3};
constexpr Integer FirstRule[StateCount] = {1, 2, 3, 5, 6, 7, 10, 11, 13, 14, 15, 15, 16, 16};
constexpr Integer LastRule[StateCount] = {1, 2, 4, 5, 6, 9, 10, 12, 13, 14, 14, 15, 15, 16};
constexpr Integer FirstEdge[StateCount] = {1, 8, 15, 16, 18, 20, 20, 20, 20, 20, 21, 23, 23, 25};
constexpr Integer LastEdge[StateCount] = {7, 14, 15, 17, 19, 19, 19, 19, 19, 20, 22, 22, 24, 24};

using TEdges = std::array<TYTransition, 24>;

constexpr TEdges MakeEdges(TAnsiCodePage CodePage) {
  const TYCharSet Word = WordChars(CodePage);
  const TYCharSet Other = OtherChars(CodePage);
  return TEdges{{
      // states 0 and 1
      {Word, 2}, {Blank, 5}, {LineEndChar, 6}, {OtherWhiteSpace, 7}, {DoubleQuote, 3}, {SingleQuote, 4}, {Other, 8},
      {Word, 2}, {Blank, 5}, {LineEndChar, 6}, {OtherWhiteSpace, 7}, {DoubleQuote, 3}, {SingleQuote, 4}, {Other, 8},
      {Word, 9},                                            // 2
      {DoubleQuote, 11}, {NotNulNor('"'), 10},              // 3
      {SingleQuote, 13}, {NotNulNor('\''), 12},             // 4
      {Word, 9},                                            // 9
      {DoubleQuote, 11}, {NotNulNor('"'), 10},              // 10
      {SingleQuote, 13}, {NotNulNor('\''), 12},             // 12
  }};
}

constexpr TEdges EdgesWindows1252 = MakeEdges(cpWindows1252);
constexpr TEdges EdgesUtf8 = MakeEdges(cpUtf8);

constexpr TYStateRanges Ranges{FirstRule, LastRule, FirstRule, LastRule, FirstEdge, LastEdge};
const TYLexTables TablesWindows1252{RuleList, RuleList, EdgesWindows1252, Ranges};
const TYLexTables TablesUtf8{RuleList, RuleList, EdgesUtf8, Ranges};

// ---- Keywords

struct TKeyword {
  std::string_view Text;
  Integer Token;
};

// In ascending byte order, for the binary search.
constexpr TKeyword Keywords[] = {{"AND", tkAND}, {"NEAR", tkNEAR}, {"NOT", tkNOT}, {"OR", tkOR}};

// Compares by unsigned byte values; on a common prefix the shorter text is smaller.
int CompareBytes(std::string_view A, std::string_view B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < N; ++i)
    if (A[i] != B[i]) return Byte(A[i]) < Byte(B[i]) ? -1 : 1;
  return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

// The keyword token of Text in any mix of ASCII capitals and small letters, or 0.
Integer KeywordToken(const AnsiString& Text) {
  const AnsiString Upper = UpperCase(Text);  // ASCII only: bytes 192 to 255 stay
  Integer Low = 0, High = Integer(std::size(Keywords)) - 1;
  while (Low <= High) {
    const Integer Middle = Low + (High - Low) / 2;
    const int Order = CompareBytes(Upper, Keywords[Middle].Text);
    if (Order == 0) return Keywords[Middle].Token;
    if (Order > 0) Low = Middle + 1; else High = Middle - 1;
  }
  return 0;
}

}  // namespace

const TYLexTables& QelHxRefineLexTables(TAnsiCodePage CodePage) {
  return CodePage == cpUtf8 ? TablesUtf8 : TablesWindows1252;
}

void QelHxWriteExpression(TYVCLStream* Stream, const AnsiString& Expression) {
  static const char Tail[3] = {'\n', '\0', '\0'};
  TMemoryStream* Input = Stream->InputStream();
  Input->Clear();
  Input->WriteBuffer(Expression.data(), Int64(Expression.size()));
  Input->WriteBuffer(Tail, sizeof Tail);
  Input->SetPosition(0);
}

Integer TQelREFINELEXLex::yylex() {
  return yydriver(QelHxRefineLexTables(GetAnsiCodePage()), [this](Integer Rule) { yyaction(Rule); });
}

void TQelREFINELEXLex::StoreValue(const AnsiString& Text) {
  const std::size_t Length = std::min(Text.size(), MaxValueText);
  FYYlval[0] = Byte(Length);
  std::copy_n(Text.begin(), Length, FYYlval.begin() + 1);
}

void TQelREFINELEXLex::yyaction(Integer Rule) {
  switch (Rule) {
    case 1:  // a word or a keyword
      if (Integer Token = KeywordToken(Text())) {
        returnn(Token);
      } else {
        StoreValue(Text());
        returnn(tkWord);
      }
      break;
    case 2:  // a quoted text: its value is what lies between the quotes
    case 3:
      StoreValue(Text().substr(1, Text().size() - 2));
      returnn(tkQuotedText);
      break;
    case 4:  // white space separates tokens and is skipped
    case 5:
      break;
    case 6:  // any other byte is a token of its own, for the grammar to judge
      returnc(Text()[0]);
      break;
  }
}
