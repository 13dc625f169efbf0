// Test support: compiles an expression through the real pipeline (stream, scanner,
// parser) and collects the outcome. Interface: compile_expression.h.
#include "support/compile_expression.h"

#include <memory>
#include "language/Qelrefinelex.h"
#include "language/Qelrefineparser.h"

TCompileOutcome CompileExpression(const AnsiString& Expression) {
  TYVCLStream Stream;
  QelHxWriteExpression(&Stream, Expression);
  TQelREFINELEXLex Lex(&Stream);
  auto Parser = std::make_unique<TQelREFINEParser>(&Lex);
  TCompileOutcome Outcome;
  Outcome.Result = Parser->yyparse();
  Outcome.Program = Dump(*Parser->OutputSegment());
  TStringList Lines;
  Stream.SaveToStrings(&Lines);
  Outcome.Log = Lines.Items();
  return Outcome;
}
