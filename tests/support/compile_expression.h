// Test support: compile a search expression the way the components do and keep what
// a test compares: yyparse's result, the program as stable text, the log lines.
#pragma once
#include <vector>
#include "rtl/System.h"

struct TCompileOutcome {
  Integer Result = 1;             // 0 accepted, 1 aborted
  AnsiString Program;             // Dump() of the output segment
  std::vector<AnsiString> Log;    // the stream's message lines

  bool operator==(const TCompileOutcome&) const = default;
};

// QelHxCompile as written (no upper-casing): stream, scanner and TQelREFINEParser; the
// expression is followed by LF and two NUL bytes, as the components write it.
TCompileOutcome CompileExpression(const AnsiString& Expression);

// The same through the reference parser (reference_parser.h).
TCompileOutcome CompileWithReference(const AnsiString& Expression);
