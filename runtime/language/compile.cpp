// The compile pipeline: expression -> stream -> scanner -> parser -> program and log,
// with the syntax error described from the same run. Interface: compile.h.
// Tested by tests/runtime/language/refineparser_test.cpp and syntax_error_test.cpp
// (through tests/support/compile_expression) and by the components that compile.
#include "language/compile.h"

#include <memory>
#include "language/Qelrefinelex.h"
#include "language/Qelrefineparser.h"
#include "language/parse_trace.h"
#include "matching/Qelstrsupp.h"

namespace {

// The grammar's parser, keeping what a description needs: every token read with its
// place in the expression, and the state at the first error the driver reports.
class TTracingParser final : public TQelREFINEParser {
public:
  TTracingParser(TQelREFINELEXLex* Lex, TYVCLStream* Stream) : TQelREFINEParser(Lex), FLex(Lex), FStream(Stream) {}

  Integer yylex() override {
    const Integer Symbol = TQelREFINEParser::yylex();
    TQelRefineTokenSpan T;
    T.Symbol = Symbol;
    if (Symbol == tkEndOfInput) {
      T.Offset = FTrace.Tokens.empty() ? 0 : FTrace.Tokens.back().Offset + FTrace.Tokens.back().Length;
    } else {
      // The scanner has pushed back what followed the token: the stream stands at its end.
      T.Length = FLex->TextLength();
      T.Offset = FStream->InputStream()->Position() - T.Length;
    }
    FTrace.Tokens.push_back(T);
    return Symbol;
  }

  void yyerror(const AnsiString& Msg) override {
    if (!FTrace.Failed) {
      FTrace.Failed = true;
      FTrace.Overflow = Msg != "syntax error";
      FTrace.State = Stacks().yystate;
    }
    TQelREFINEParser::yyerror(Msg);
  }

  const TQelRefineParseTrace& Trace() const { return FTrace; }

private:
  TQelREFINELEXLex* FLex;
  TYVCLStream* FStream;
  TQelRefineParseTrace FTrace;
};

}  // namespace

TQelHxCompileResult QelHxCompile(const AnsiString& Expression, const TQelHxCompileOptions& Options,
                                 TSegment* Program, TStrings* Log) {
  // Upper-casing ends the text at a zero byte, where the scanner ends it anyway.
  const AnsiString Source = Options.MatchCase ? Expression : QelHxWUpperCase(Expression);
  // Stream, scanner and parser live for this call only and go in reverse order on
  // every path, errors included.
  auto Stream = std::make_unique<TYVCLStream>();
  auto Lex = std::make_unique<TQelREFINELEXLex>(Stream.get());
  auto Parser = std::make_unique<TTracingParser>(Lex.get(), Stream.get());
  QelHxWriteExpression(Stream.get(), Source);
  TQelHxCompileResult Compiled;
  Compiled.Result = Parser->yyparse();
  if (Log != nullptr) Stream->SaveToStrings(Log);
  if (Program != nullptr) Program->AddSegment(Parser->OutputSegment());
  if (!Compiled.Correct())
    Compiled.Error = QelHxDescribeRefusal(Expression.substr(0, Expression.find('\0')), Parser->Trace());
  return Compiled;
}
