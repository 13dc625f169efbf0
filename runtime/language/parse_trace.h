// Internal to the search language: what the compile (compile.cpp) keeps of a parse so
// that a refused expression can be described (syntax_error.cpp) without a second run.
#pragma once
#include <vector>
#include "language/syntax_error.h"

// One token as the scanner returned it: its number and where its bytes lie in the
// expression (the end of input has length 0, just after the last token).
struct TQelRefineTokenSpan {
  Integer Symbol = 0;
  Int64 Offset = 0;
  Int64 Length = 0;
};

struct TQelRefineParseTrace {
  std::vector<TQelRefineTokenSpan> Tokens;  // every token read; the last is the one refused
  bool Failed = false;    // the driver reported an error
  bool Overflow = false;  // the stack overflowed rather than the grammar refusing a token
  Integer State = 0;      // the parser's state at the first error
};

// Where and why the parse that Trace records refused its expression; Text is the
// expression as given, up to its first zero byte. Failed is false when Trace records
// no error.
TQelHxSyntaxError QelHxDescribeRefusal(const AnsiString& Text, const TQelRefineParseTrace& Trace);
