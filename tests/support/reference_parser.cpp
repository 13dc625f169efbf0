// Test support: the reference parser (precedence climbing over four levels) behind
// CompileWithReference. Interface: reference_parser.h, compile_expression.h.
#include "support/reference_parser.h"

#include <vector>
#include "language/Qelrefinelex.h"
#include "language/Qelbaserefine.h"

namespace {

enum TLevel { Lowest, OrLevel, AndLevel, NotLevel };

struct TSyntaxError {};

class TReferenceParser {
public:
  explicit TReferenceParser(TYVCLStream& Stream) : FStream(Stream), FLex(&Stream) {}

  // query: the end of input at once, or an expression followed by the end.
  std::vector<TCodeCell> Query() {
    std::vector<TCodeCell> Code;
    if (Peek() != tkEndOfInput) {
      Code = Expression(Lowest);
      if (Peek() != tkEndOfInput) throw TSyntaxError{};
    }
    return Code;
  }

  // The line the parser would report: the tokens read so far are the same.
  Integer ErrorLine() const { return FStream.yylineno() + 1; }

private:
  // Reads a token only when one is needed, as the table parser does, so that the
  // scanner has read exactly as far when an error is found.
  Integer Peek() {
    if (FToken < 0) {
      FToken = FLex.yylex();
      if (FToken < 0) FToken = tkEndOfInput;
      FText = FLex.ValueText();
    }
    return FToken;
  }
  void Take() { FToken = -1; }

  static void Append(std::vector<TCodeCell>& To, const std::vector<TCodeCell>& From) {
    To.insert(To.end(), From.begin(), From.end());
  }

  std::vector<TCodeCell> Term() {
    if (Peek() != tkWord && Peek() != tkQuotedText) throw TSyntaxError{};
    std::vector<TCodeCell> Code{TCodeCell::Int(rcWord), TCodeCell::Str(FText)};
    Take();
    return Code;
  }

  std::vector<TCodeCell> Primary() {
    if (Peek() == '(') {
      Take();
      std::vector<TCodeCell> Code = Expression(Lowest);
      if (Peek() != ')') throw TSyntaxError{};
      Take();
      return Code;
    }
    if (Peek() == tkNOT) {
      Take();
      std::vector<TCodeCell> Code = Expression(NotLevel);
      Code.push_back(TCodeCell::Int(rcNot));
      return Code;
    }
    std::vector<TCodeCell> Code = Term();
    if (Peek() == tkNEAR) {
      Take();
      Append(Code, Term());
      Code.push_back(TCodeCell::Int(rcNear));
    }
    return Code;
  }

  std::vector<TCodeCell> Expression(TLevel Level) {
    std::vector<TCodeCell> Code = Primary();
    for (;;) {
      const Integer Op = Peek();
      std::vector<TCodeCell> Ops;
      TLevel Right;
      if (Op == '+' || Op == '-' || Op == '|') {
        Right = Lowest;
        if (Op == '-') Ops.push_back(TCodeCell::Int(rcNot));
        Ops.push_back(TCodeCell::Int(Op == '|' ? rcOr : rcAnd));
      } else if (Op == tkAND && Level <= OrLevel) {
        Right = AndLevel;
        Ops.push_back(TCodeCell::Int(rcAnd));
      } else if (Op == tkOR && Level == Lowest) {
        Right = OrLevel;
        Ops.push_back(TCodeCell::Int(rcOr));
      } else {
        return Code;
      }
      Take();
      Append(Code, Expression(Right));
      Append(Code, Ops);
    }
  }

  TYVCLStream& FStream;
  TQelREFINELEXLex FLex;
  Integer FToken = -1;
  AnsiString FText;
};

}  // namespace

TCompileOutcome CompileWithReference(const AnsiString& Expression) {
  TYVCLStream Stream;
  QelHxWriteExpression(&Stream, Expression);
  TReferenceParser Parser(Stream);
  TCompileOutcome Outcome;
  TSegment Program;
  try {
    Program.AddCodes(Parser.Query());
    Outcome.Result = 0;
  } catch (const TSyntaxError&) {
    Outcome.Result = 1;
    Outcome.Log.push_back("syntax error at line " + std::to_string(Parser.ErrorLine()));
  }
  Outcome.Program = Dump(Program);
  return Outcome;
}
