// The search-expression parser's code generation: one builder routine per kind of
// production, each joining its operands' codes into the left side's code.
// Interface: TQelREFINEParser in Qelrefineparser.h. Tested by
// tests/runtime/language/refineparser_test.cpp (programs, errors, limits, oracle).
#include "language/Qelrefineparser.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <list>
#include <memory>
#include "language/grammar.h"

namespace {

// The code of an expression or a term while it is being parsed. Each operator joins
// its operands' codes: as linked cells the join is a splice, so a long chain costs
// time in proportion to its length, where copying both operands into a new segment
// at every operator would cost the square of it. rlQuery copies the finished code
// into the output segment once.
using TCodeList = std::list<TCodeCell>;

// An expression's or a term's value holds a TCodeList* in its first bytes; the list
// belongs to the value until an action consumes it.
TCodeList* CodeOf(const YYSType& Value) {
  TCodeList* Code = nullptr;
  std::memcpy(&Code, Value.Bytes, sizeof Code);
  return Code;
}

void SetCode(YYSType& Value, TCodeList* Code) {
  Value = YYSType{};
  std::memcpy(Value.Bytes, &Code, sizeof Code);
}

// Frees the code a value owns and leaves the value owning nothing, so that no later
// release can reach the code again.
void ReleaseCode(YYSType& Value) {
  delete CodeOf(Value);
  Value = YYSType{};
}

// A word's or a quoted text's value: a length byte, then the text.
AnsiString TextOf(const YYSType& Value) {
  return AnsiString(reinterpret_cast<const char*>(Value.Bytes) + 1, Value.Bytes[0]);
}

// term -> word | quoted text: rcWord and the text.
void BuildTerm(const YYSType& Token, YYSType& Result) {
  auto Code = std::make_unique<TCodeList>();
  Code->push_back(TCodeCell::Int(rcWord));
  Code->push_back(TCodeCell::Str(TextOf(Token)));
  SetCode(Result, Code.release());
}

// Left's code, Right's code, then the opcodes, in Left's list. The opcode cells are
// made before anything is moved, so an exception on the way leaves both operands
// whole on the stack for the driver to release.
void BuildBinary(YYSType& Left, YYSType& Right, std::initializer_list<TQelRefineCode> Ops,
                 YYSType& Result) {
  TCodeList Tail;
  for (TQelRefineCode Op : Ops) Tail.push_back(TCodeCell::Int(Op));
  TCodeList* Code = CodeOf(Left);
  TCodeList* Other = CodeOf(Right);
  Code->splice(Code->end(), *Other);
  Code->splice(Code->end(), Tail);
  Left = YYSType{};
  ReleaseCode(Right);
  SetCode(Result, Code);
}

// expression -> NOT expression: the operand's code, then rcNot.
void BuildNot(YYSType& Operand, YYSType& Result) {
  TCodeList* Code = CodeOf(Operand);
  Code->push_back(TCodeCell::Int(rcNot));
  Operand = YYSType{};
  SetCode(Result, Code);
}

// Rules that pass their operand's value on: the value moves, it is not copied.
void PassOn(YYSType& From, YYSType& Result) {
  Result = From;
  From = YYSType{};
}

// query -> expression: the whole program goes to the output segment.
void BuildProgram(YYSType& Expression, TSegment& Output) {
  TCodeList* Code = CodeOf(Expression);
  Output.SetCapacity(Output.Count() + Integer(std::min<std::size_t>(Code->size(), TSegment::MaxCount)));
  for (TCodeCell& Cell : *Code) Output.AddCode(std::move(Cell));
  ReleaseCode(Expression);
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
  switch (TQelRefineRule(Rule)) {
    case rlEmptyQuery: break;
    case rlQuery: BuildProgram(Arg(1), *OutputSegment()); break;
    case rlAnd: case rlPlus: BuildBinary(Arg(1), Arg(3), {rcAnd}, Result); break;
    case rlOr: case rlBar: BuildBinary(Arg(1), Arg(3), {rcOr}, Result); break;
    case rlNear: BuildBinary(Arg(1), Arg(3), {rcNear}, Result); break;
    case rlNot: BuildNot(Arg(2), Result); break;
    case rlMinus: BuildBinary(Arg(1), Arg(3), {rcNot, rcAnd}, Result); break;
    case rlGroup: PassOn(Arg(2), Result); break;
    case rlTerm: PassOn(Arg(1), Result); break;
    case rlQuotedText: case rlWord: BuildTerm(Arg(1), Result); break;
  }
}

void TQelREFINEParser::yydestruct(Integer Symbol, YYSType& Value) {
  if (Symbol == ntExpression || Symbol == ntTerm) ReleaseCode(Value);
}
