// The search language's one way from an expression to a program: the expression goes
// into a stream, the scanner reads its tokens, the parser builds the program, and the
// stream's message lines become the compile log. A refused expression is described
// (where and why, see syntax_error.h) from the same run, so every caller that compiles
// gets the same program, log and description.
#pragma once
#include "language/syntax_error.h"
#include "parsing/segment.h"
#include "rtl/StringList.h"

struct TQelHxCompileOptions {
  // false: the expression is upper-cased in the code page first, as a search compares
  // upper-cased text; true: compiled as written (the builder keeps the words' case).
  bool MatchCase = false;
};

struct TQelHxCompileResult {
  Integer Result = 1;        // the parser's: 0 accepted, 1 refused (stack overflow included)
  TQelHxSyntaxError Error;   // where and why, when the parser refused the expression
  bool Correct() const { return Result == 0; }
};

// Compiles Expression. Program, when given, receives the program's cells after its
// own (nothing when the expression is refused); Log, when given, is replaced by the
// scanner's and parser's message lines ("syntax error at line 2": the stream's line,
// which counts the line end written after the expression).
TQelHxCompileResult QelHxCompile(const AnsiString& Expression, const TQelHxCompileOptions& Options,
                                 TSegment* Program, TStrings* Log);
