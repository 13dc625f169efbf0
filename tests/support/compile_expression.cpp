// Test support: compiles an expression through the language's compile (QelHxCompile)
// and collects the outcome. Interface: compile_expression.h.
#include "support/compile_expression.h"

#include "language/Qelbaserefine.h"

TCompileOutcome CompileExpression(const AnsiString& Expression) {
  TSegment Program;
  TStringList Lines;
  TCompileOutcome Outcome;
  Outcome.Result = QelHxCompile(Expression, {.MatchCase = true}, &Program, &Lines).Result;
  Outcome.Program = Dump(Program);
  Outcome.Log = Lines.Items();
  return Outcome;
}
