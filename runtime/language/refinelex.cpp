// The search language's scanner: its automaton as constant tables, the rule actions,
// the keyword lookup and the expression's input format. Interface:
// language/Qelrefinelex.h (TQelREFINELEXLex, QelHxWriteExpression).
// Tested by tests/runtime/language/refinelex_test.cpp.
#include "language/Qelrefinelex.h"

#include <algorithm>
#include <string_view>
#include "language/table_rows.h"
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

// White space: a blank alone fits lrBlank, lrWhiteSpace and lrOtherByte, a tab, form
// feed or carriage return lrWhiteSpace and lrOtherByte, a line end lrWhiteSpace only;
// the lowest rule wins (RulesOf below). The quotes open and close the quoted texts.
constexpr TYCharSet Blank = TYCharSet().Add(' ');
constexpr TYCharSet LineEndChar = TYCharSet().Add('\n');
constexpr TYCharSet OtherWhiteSpace = TYCharSet().Add('\t').Add('\f').Add('\r');
constexpr TYCharSet DoubleQuote = TYCharSet().Add('"');
constexpr TYCharSet SingleQuote = TYCharSet().Add('\'');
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

// The rules, numbered as the engine hands them to yyaction; on a tie in length the
// lowest number wins.
enum TLexRule : Integer {
  lrWord = 1,          // a word (a keyword too)
  lrDoubleQuoted = 2,  // a double-quoted text
  lrSingleQuoted = 3,  // a single-quoted text
  lrBlank = 4,         // one blank
  lrWhiteSpace = 5,    // one white-space character
  lrOtherByte = 6,     // any one byte but NUL and line end
};

// The states, named after what they have read. A token starts in lsStart, or in
// lsLineStart after a line end (the engine adds the line-start flag); the two are alike.
enum TLexState : Integer {
  lsStart,             // nothing
  lsLineStart,         // nothing, at the start of a line
  lsWordByte,          // one word byte
  lsDoubleQuote,       // an opening "
  lsSingleQuote,       // an opening '
  lsBlank,             // a blank
  lsLineEnd,           // a line end
  lsOtherWhiteSpace,   // a tab, form feed or carriage return
  lsOtherByte,         // any other byte
  lsWord,              // two or more word bytes
  lsInDoubleQuotes,    // " and some text
  lsDoubleQuoted,      // " text "
  lsInSingleQuotes,    // ' and some text
  lsSingleQuoted,      // ' text '
  lsCount
};

// The rules each state marks and matches (the same list for both), ascending.
// lrWord at the start states is marked at length 0 and so never taken.
consteval TQelRow<Integer, 3> RulesOf(Integer State) {
  switch (TLexState(State)) {
    case lsStart: case lsLineStart: return {lrWord};
    case lsWordByte: return {lrWord, lrOtherByte};
    case lsDoubleQuote: case lsSingleQuote: return {lrOtherByte};
    case lsBlank: return {lrBlank, lrWhiteSpace, lrOtherByte};
    case lsLineEnd: return {lrWhiteSpace};
    case lsOtherWhiteSpace: return {lrWhiteSpace, lrOtherByte};
    case lsOtherByte: return {lrOtherByte};
    case lsWord: return {lrWord};
    case lsInDoubleQuotes: case lsInSingleQuotes: return {};
    case lsDoubleQuoted: return {lrDoubleQuoted};
    case lsSingleQuoted: return {lrSingleQuoted};
    case lsCount: break;
  }
  return {};
}

// Each state's edges, in the order they are tried. A state without edges is final.
template <TAnsiCodePage CodePage>
consteval TQelRow<TYTransition, 7> EdgesOf(Integer State) {
  const TYCharSet Word = WordChars(CodePage);
  switch (TLexState(State)) {
    case lsStart: case lsLineStart:
      return {{Word, lsWordByte}, {Blank, lsBlank}, {LineEndChar, lsLineEnd}, {OtherWhiteSpace, lsOtherWhiteSpace},
              {DoubleQuote, lsDoubleQuote}, {SingleQuote, lsSingleQuote}, {OtherChars(CodePage), lsOtherByte}};
    case lsWordByte: case lsWord: return {{Word, lsWord}};
    case lsDoubleQuote: case lsInDoubleQuotes:
      return {{DoubleQuote, lsDoubleQuoted}, {NotNulNor('"'), lsInDoubleQuotes}};
    case lsSingleQuote: case lsInSingleQuotes:
      return {{SingleQuote, lsSingleQuoted}, {NotNulNor('\''), lsInSingleQuotes}};
    default: return {};
  }
}

constexpr auto Rules = QelStateTable<Integer, QelStateTableSize<lsCount>(RulesOf), lsCount>(RulesOf);

template <TAnsiCodePage CodePage>
constexpr auto Edges =
    QelStateTable<TYTransition, QelStateTableSize<lsCount>(EdgesOf<CodePage>), lsCount>(EdgesOf<CodePage>);
// The rows have the same length in both code pages, so the ranges are shared.
static_assert(Edges<cpUtf8>.First == Edges<cpWindows1252>.First && Edges<cpUtf8>.Last == Edges<cpWindows1252>.Last);

constexpr TYStateRanges Ranges{Rules.First, Rules.Last, Rules.First, Rules.Last,
                               Edges<cpWindows1252>.First, Edges<cpWindows1252>.Last};
const TYLexTables TablesWindows1252{Rules.Flat, Rules.Flat, Edges<cpWindows1252>.Flat, Ranges};
const TYLexTables TablesUtf8{Rules.Flat, Rules.Flat, Edges<cpUtf8>.Flat, Ranges};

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
  switch (TLexRule(Rule)) {
    case lrWord:  // a word or a keyword
      if (Integer Token = KeywordToken(Text())) {
        returnn(Token);
      } else {
        StoreValue(Text());
        returnn(tkWord);
      }
      break;
    case lrDoubleQuoted:  // a quoted text: its value is what lies between the quotes
    case lrSingleQuoted:
      StoreValue(Text().substr(1, Text().size() - 2));
      returnn(tkQuotedText);
      break;
    case lrBlank:  // white space separates tokens and is skipped
    case lrWhiteSpace:
      break;
    case lrOtherByte:  // any other byte is a token of its own, for the grammar to judge
      returnc(Text()[0]);
      break;
  }
}
