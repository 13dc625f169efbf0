// Test support: compiles an expression through the real pipeline (stream, scanner,
// parser) and collects the outcome. Interface: compile_expression.h.
#include "support/compile_expression.h"

#include <memory>
#include "language/Qelrefinelex.h"
#include "language/Qelrefineparser.h"

TCompileOutcome CompileExpression(const AnsiString& Expression) {
  TYVCLStream Stream;
  const AnsiString Input = Expression + AnsiString("\n\0\0", 3);
  Stream.InputStream()->WriteBuffer(Input.data(), Int64(Input.size()));
  Stream.InputStream()->SetPosition(0);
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
