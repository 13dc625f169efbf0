// Internal to the search language; include "language/Qelbaserefine.h".
// TYQelRefineBaseParser: the parser base that owns the compiled search program.
#pragma once
#include <memory>
#include "parsing/Qelyparser.h"

class TYQelRefineBaseParser : public TYParser {
public:
  explicit TYQelRefineBaseParser(TYLex* ALex);
  ~TYQelRefineBaseParser() override;
  const char* ClassName() const override { return "TYQelRefineBaseParser"; }

  // The compiled program, owned by the parser and freed with it. It holds the whole
  // program once yyparse has returned 0 and stays empty after a rejected expression.
  // Copy it (Target->AddSegment(Parser->OutputSegment())) before freeing the parser.
  TSegment* OutputSegment() const { return FOutputSegment.get(); }

private:
  std::unique_ptr<TSegment> FOutputSegment;
};
