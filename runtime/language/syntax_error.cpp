// Describes where and why an expression does not compile, from what the compile
// recorded of its parse (the scanner's token positions, the parser's state at the
// error), and the hints in words. External interface: QelHxDescribeSyntaxError
// (syntax_error.h); QelHxDescribeRefusal (parse_trace.h) for the compile.
// Tested by tests/runtime/language/syntax_error_test.cpp (a table of broken expressions).
#include "language/syntax_error.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include "language/Qelrefineparser.h"
#include "language/compile.h"
#include "language/parse_trace.h"
#include "rtl/CodePage.h"

namespace {

using TToken = TQelRefineTokenSpan;

bool IsBinaryOperator(Integer S) { return S == tkAND || S == tkOR || S == '+' || S == '-' || S == '|'; }

// How a hint names a token: keywords in capitals (they may be written in any case),
// characters in quotes.
AnsiString NameOf(Integer Symbol) {
  switch (Symbol) {
    case tkAND: return "AND";
    case tkOR: return "OR";
    case tkNOT: return "NOT";
    case tkNEAR: return "NEAR";
    default: break;
  }
  if (Symbol > 32 && Symbol != 127) return AnsiString("'") + char(Symbol) + "'";
  char Hex[16];  // control bytes, which the message line escapes too
  std::snprintf(Hex, sizeof Hex, "'\\x%02X'", unsigned(Symbol & 0xFF));
  return Hex;
}

// A UTF-8 continuation byte belongs to the character before it.
bool Continues(char Ch, bool Utf8) { return Utf8 && (Byte(Ch) & 0xC0) == 0x80; }

struct TPlace {
  Integer Line = 1, Column = 1;
};

TPlace PlaceOf(const AnsiString& Text, Int64 Offset) {
  const bool Utf8 = GetAnsiCodePage() == cpUtf8;
  TPlace P;
  for (Int64 I = 0; I < Offset && I < Int64(Text.size()); ++I) {
    if (Text[std::size_t(I)] == '\n') {
      ++P.Line;
      P.Column = 1;
    } else if (!Continues(Text[std::size_t(I)], Utf8)) {
      ++P.Column;
    }
  }
  return P;
}

AnsiString Where(const AnsiString& Text, Int64 Offset) {
  const TPlace P = PlaceOf(Text, Offset);
  const bool OneLine = Text.find('\n') == AnsiString::npos;
  return (OneLine ? AnsiString() : "line " + std::to_string(P.Line) + ", ") + "column " + std::to_string(P.Column);
}

// The innermost '(' still open before the last token; -1 when none is.
Int64 OpenParenthesis(const std::vector<TToken>& Tokens) {
  std::vector<Int64> Open;
  for (std::size_t I = 0; I + 1 < Tokens.size(); ++I) {
    if (Tokens[I].Symbol == '(') Open.push_back(Tokens[I].Offset);
    if (Tokens[I].Symbol == ')' && !Open.empty()) Open.pop_back();
  }
  return Open.empty() ? -1 : Open.back();
}

// Where an operand had to begin (after the start, '(', NOT, NEAR or an operator) and
// the token there could not begin one.
AnsiString MissingOperandHint(Integer Previous, Integer Next, const AnsiString& Unclosed) {
  if (Previous == tkNEAR) {
    if (Next == '(') return "NEAR joins two words: it cannot take a group in parentheses";
    if (Next == tkNOT) return "NEAR joins two words: it cannot take NOT";
    return "NEAR joins two words: it needs a word after it";
  }
  if (Next == tkNEAR) return "NEAR joins two words: it needs a word before it";
  if (Previous == '(') {
    if (Next == ')') return "empty group \"()\": put a word between the parentheses";
    if (Next == tkEndOfInput) return "unclosed parenthesis opened at " + Unclosed;
  }
  if (Previous == tkNOT) return "NOT needs a word after it";
  if (IsBinaryOperator(Previous))
    return NameOf(Previous) + " needs a word after it" + (IsBinaryOperator(Next) ? " (two operators in a row)" : "");
  if (Next == ')') return "')' without an opening parenthesis";
  return NameOf(Next) + " needs a word before it";
}

// Where an operator, ')' or the end had to follow a complete operand.
AnsiString MissingOperatorHint(const std::vector<TToken>& Tokens, Integer Next, const AnsiString& Unclosed) {
  const std::size_t N = Tokens.size();
  const Integer Previous = N >= 2 ? Tokens[N - 2].Symbol : tkEndOfInput;
  if (Next == tkEndOfInput) return "unclosed parenthesis opened at " + Unclosed;
  if (Next == ')') return "')' without an opening parenthesis";
  if (Next == tkNEAR) {
    if (Previous == ')') return "NEAR joins two words: it cannot take a group in parentheses";
    if (N >= 3 && Tokens[N - 3].Symbol == tkNEAR) return "NEAR joins two words: it cannot be chained";
    return "NEAR joins two words";
  }
  if (Next == tkNOT) return "NOT cannot join two operands: write AND NOT, or -";
  const AnsiString After = Previous == ')' ? "')'" : "a word";
  if (Next == '(') return "an operator is missing between " + After + " and '(': join them with AND or OR";
  if (Previous == ')') return "an operator is missing after ')': join the two with AND or OR";
  return "two words in a row without an operator: join them with AND or OR, or quote them as one text";
}

AnsiString Hint(const TQelRefineParseTrace& P, const AnsiString& Text) {
  if (P.Overflow) return "the expression is nested too deeply (the parser's stack holds 1024 entries)";
  const TToken& Bad = P.Tokens.back();
  const Integer Next = Bad.Symbol;
  if (Next == '"' || Next == '\'')
    return "unclosed quote: this " + AnsiString(1, char(Next)) + " has no closing " + AnsiString(1, char(Next));
  if (Next > 0 && Next < 256 && Next != '(' && Next != ')' && !IsBinaryOperator(Next))
    return NameOf(Next) + " has no meaning here: the operators are AND (+), OR (|), NOT, - and NEAR; "
                          "put texts with other characters in quotes";
  const Int64 Open = OpenParenthesis(P.Tokens);
  const AnsiString Unclosed = Open >= 0 ? Where(Text, Open) : AnsiString("the start");
  Integer Action = 0;
  const bool OperandExpected = TQelREFINEParser::Tables().FindAction(P.State, tkWord, Action);
  if (OperandExpected) {
    const Integer Previous = P.Tokens.size() >= 2 ? P.Tokens[P.Tokens.size() - 2].Symbol : tkEndOfInput;
    return MissingOperandHint(Previous, Next, Unclosed);
  }
  return MissingOperatorHint(P.Tokens, Next, Unclosed);
}

// The line of Text that holds Offset with control bytes escaped, and below it a caret
// under the Length bytes from Offset (at least one caret).
AnsiString CaretLines(const AnsiString& Text, Int64 Offset, Int64 Length) {
  const bool Utf8 = GetAnsiCodePage() == cpUtf8;
  std::size_t From = Offset > 0 ? Text.rfind('\n', std::size_t(Offset - 1)) : AnsiString::npos;
  From = From == AnsiString::npos ? 0 : From + 1;
  std::size_t To = Text.find('\n', std::size_t(Offset));
  if (To == AnsiString::npos) To = Text.size();
  AnsiString Shown, Caret;
  bool Marked = false;
  for (std::size_t I = From; I < To;) {
    std::size_t End = I + 1;
    while (End < To && Continues(Text[End], Utf8)) ++End;
    const Byte First = Byte(Text[I]);
    AnsiString Glyph = Text.substr(I, End - I);
    std::size_t Width = 1;  // one column per character
    if ((First < 0x20 && First != '\t') || First == 0x7F) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", unsigned(First));
      Glyph = Hex;
      Width = Glyph.size();
    }
    const bool Inside = Int64(I) >= Offset && Int64(I) < Offset + std::max<Int64>(Length, 1);
    const bool After = Int64(I) >= Offset + std::max<Int64>(Length, 1);
    for (std::size_t W = 0; W < Width && !After; ++W) {
      if (!Inside) Caret += First == '\t' ? '\t' : ' ';
      else Caret += Marked ? '~' : '^';
      Marked = Marked || Inside;
    }
    Shown += Glyph;
    I = End;
  }
  if (!Marked) Caret += '^';  // at the end of the line
  return Shown + "\n" + Caret + "\n";
}

}  // namespace

TQelHxSyntaxError QelHxDescribeRefusal(const AnsiString& Text, const TQelRefineParseTrace& Trace) {
  TQelHxSyntaxError Error;
  if (!Trace.Failed || Trace.Tokens.empty()) return Error;
  const TToken& Bad = Trace.Tokens.back();
  const TPlace Place = PlaceOf(Text, Bad.Offset);
  Error.Failed = true;
  Error.Line = Place.Line;
  Error.Column = Place.Column;
  Error.Offset = Integer(Bad.Offset);
  Error.Token = Text.substr(std::size_t(Bad.Offset), std::size_t(Bad.Length));
  Error.Hint = Hint(Trace, Text);
  Error.Message = CaretLines(Text, Bad.Offset, Bad.Length) + "line " + std::to_string(Place.Line) + ", column " +
                  std::to_string(Place.Column) + ": " + Error.Hint;
  return Error;
}

TQelHxSyntaxError QelHxDescribeSyntaxError(const AnsiString& Expression, const TQelHxSyntaxOptions& Options) {
  return QelHxCompile(Expression, {Options.MatchCase}, nullptr, nullptr).Error;
}
