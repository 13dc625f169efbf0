// The search-expression parser's code generation: one builder routine per kind of
// production, each turning its operands' code segments into the left side's segment.
// Interface: TQelREFINEParser in Qelrefineparser.h. Tested by
// tests/runtime/language/refineparser_test.cpp (programs, errors, limits, oracle).
#include "language/Qelrefineparser.h"
#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

// An expression's or a term's value holds a TSegment* in its first bytes; the
// segment belongs to the value until an action consumes it.
TSegment* SegmentOf(const YYSType& Value) {
  TSegment* Segment = nullptr;
  std::memcpy(&Segment, Value.Bytes, sizeof Segment);
  return Segment;
}

void SetSegment(YYSType& Value, TSegment* Segment) {
  Value = YYSType{};
  std::memcpy(Value.Bytes, &Segment, sizeof Segment);
}

// Frees the segment a value owns and leaves the value owning nothing, so that no
// later release can reach the segment again.
void ReleaseSegment(YYSType& Value) {
  delete SegmentOf(Value);
  Value = YYSType{};
}

// A word's or a quoted text's value: a length byte, then the text.
AnsiString TextOf(const YYSType& Value) {
  return AnsiString(reinterpret_cast<const char*>(Value.Bytes) + 1, Value.Bytes[0]);
}

// term -> word | quoted text: rcWord and the text.
void BuildTerm(const YYSType& Token, YYSType& Result) {
  auto Code = std::make_unique<TSegment>();
  Code->AddCode(TCodeCell::Int(rcWord));
  Code->AddCode(TCodeCell::Str(TextOf(Token)));
  SetSegment(Result, Code.release());
}

// Left's code, Right's code, then the opcodes. The operands are freed only once the
// new segment is complete, so an exception on the way leaves them on the stack for
// the driver to release.
void BuildBinary(YYSType& Left, YYSType& Right, std::initializer_list<TQelRefineCode> Ops,
                 YYSType& Result) {
  auto Code = std::make_unique<TSegment>();
  Code->AddSegment(SegmentOf(Left));
  Code->AddSegment(SegmentOf(Right));
  for (TQelRefineCode Op : Ops) Code->AddCode(TCodeCell::Int(Op));
  ReleaseSegment(Left);
  ReleaseSegment(Right);
  SetSegment(Result, Code.release());
}

// expression -> NOT expression: the operand's code, then rcNot.
void BuildNot(YYSType& Operand, YYSType& Result) {
  auto Code = std::make_unique<TSegment>();
  Code->AddSegment(SegmentOf(Operand));
  Code->AddCode(TCodeCell::Int(rcNot));
  ReleaseSegment(Operand);
  SetSegment(Result, Code.release());
}

// Rules that pass their operand's value on: the value moves, it is not copied.
void PassOn(YYSType& From, YYSType& Result) {
  Result = From;
  From = YYSType{};
}

// query -> expression: the whole program goes to the output segment.
void BuildProgram(YYSType& Expression, TSegment& Output) {
  Output.AddSegment(SegmentOf(Expression));
  ReleaseSegment(Expression);
}

}  // namespace

TQelREFINEParser::TQelREFINEParser(TYLex* ALex) : TYQelRefineBaseParser(ALex) {}

Integer TQelREFINEParser::yyparse() { return yyrun(Tables(), FStacks); }

bool TQelREFINEParser::yyact(Integer State, Integer Symbol, Integer& Action) const {
  return Tables().FindAction(State, Symbol, Action);
}

bool TQelREFINEParser::yygoto(Integer State, Integer Nonterminal, Integer& Next) const {
  return Tables().FindGoto(State, Nonterminal, Next);
}

void TQelREFINEParser::yyaction(Integer Rule) {
  const Integer N = Tables().RuleAt(Rule).Length;
  auto Arg = [&](Integer K) -> YYSType& { return FStacks.ValueAt(FStacks.yysp - N + K); };
  YYSType& Result = FStacks.yyval;
  switch (Rule) {
    case 1: break;
    case 2: BuildProgram(Arg(1), *OutputSegment()); break;
    case 3: case 4: BuildBinary(Arg(1), Arg(3), {rcAnd}, Result); break;
    case 5: case 6: BuildBinary(Arg(1), Arg(3), {rcOr}, Result); break;
    case 7: BuildBinary(Arg(1), Arg(3), {rcNear}, Result); break;
    case 8: BuildNot(Arg(2), Result); break;
    case 9: BuildBinary(Arg(1), Arg(3), {rcNot, rcAnd}, Result); break;
    case 10: PassOn(Arg(2), Result); break;
    case 11: PassOn(Arg(1), Result); break;
    case 12: case 13: BuildTerm(Arg(1), Result); break;
    default: break;
  }
}

void TQelREFINEParser::yydestruct(Integer Symbol, YYSType& Value) {
  if (Symbol == ntExpression || Symbol == ntTerm) ReleaseSegment(Value);
}
