// The search-expression parser: parses the tokens of TQelREFINELEXLex and leaves the
// compiled search program in its output segment (see TYQelRefineBaseParser).
// QelHxCompile (compile.h) runs the whole pipeline; by hand it reads:
//
//   TYVCLStream Stream;
//   QelHxWriteExpression(&Stream, Expression);   // the expression, LF and two NUL bytes
//   TQelREFINELEXLex Lex(&Stream);
//   auto Parser = std::make_unique<TQelREFINEParser>(&Lex);
//   if (Parser->yyparse() == 0) Program->AddSegment(Parser->OutputSegment());
//   Stream.SaveToStrings(Log);   // "syntax error at line 1" and the like
//   Parser.reset();              // parser, scanner, stream: freed in that order
#pragma once
#include "language/Qelbaserefine.h"
#include "language/tokens.h"

// The grammar's nonterminals, as its tables number them (the grammar: grammar.h).
enum TQelRefineNonterminal : Integer {
  ntExpression = -2,  // its value: the expression's code as a list of cells
  ntTerm = -3,        // its value: a list of cells with one rcWord instruction
  ntQuery = -4,       // the start symbol; its value owns nothing
};

class TQelREFINEParser : public TYQelRefineBaseParser {
public:
  // Holds the driver's stacks (about 266 KB): create it on the heap.
  explicit TQelREFINEParser(TYLex* ALex);
  const char* ClassName() const override { return "TQelREFINEParser"; }

  Integer yyparse() override;

  // Look-ups in the grammar's tables.
  bool yyact(Integer State, Integer Symbol, Integer& Action) const;
  bool yygoto(Integer State, Integer Nonterminal, Integer& Next) const;

  // The grammar's parse tables (23 states, 13 rules).
  static const TYYTables& Tables();
  // The driver's state and stacks, as a syntax error left them (syntax_error.cpp).
  const TYYStacks& Stacks() const { return FStacks; }

protected:
  void yyaction(Integer Rule) override;
  void yydestruct(Integer Symbol, YYSType& Value) override;

private:
  TYYStacks FStacks;
};
