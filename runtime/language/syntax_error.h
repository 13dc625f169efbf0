// Internal to the search language; include "language/Qelbaserefine.h".
// Where and why an expression does not compile: the token the parser stopped at, its
// line and column, and a hint in words, for messages of the tool and the dialogs.
#pragma once
#include "rtl/System.h"

// What QelHxDescribeSyntaxError compiles with; the same settings as the refine
// component's compile, so that it rejects exactly what the component rejects.
struct TQelHxSyntaxOptions {
  bool MatchCase = false;  // false: the expression is upper-cased first, as for a search
};

// The first syntax error of an expression. Positions count in the expression as
// given (upper-casing keeps every byte offset); lines and columns start at 1, columns
// count the characters of the code page (one byte in Windows-1252, one sequence in
// UTF-8). At the end of the expression the position is just after its last token.
struct TQelHxSyntaxError {
  bool Failed = false;     // false: the expression compiles, and the rest is empty
  Integer Line = 0;
  Integer Column = 0;
  Integer Offset = 0;      // 0-based byte offset of the token in the expression
  AnsiString Token;        // the token as written; empty at the end of the expression
  AnsiString Hint;         // what is wrong, in words: "AND needs a word after it"
  // Three lines for a reader: the line of the expression that holds the token (control
  // bytes written as \xHH), a line with a caret under the token, and
  // "line L, column C: " followed by the hint. Bytes as the code page has them.
  AnsiString Message;
};

// Compiles Expression as the refine component does (QelHxCompile in compile.h, which
// gives the same description with the program and the log) and describes the point
// where the parser rejected it, from the scanner's token positions and the parser's
// state and lookahead there. Failed is false when the expression compiles.
TQelHxSyntaxError QelHxDescribeSyntaxError(const AnsiString& Expression, const TQelHxSyntaxOptions& Options);
