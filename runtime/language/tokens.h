// Internal to the search language; include "language/Qelrefinelex.h" or the parser's
// unit header. The token numbers shared by the scanner and the grammar: 1 to 255
// stand for single characters, the named tokens follow the parser's error token.
#pragma once
#include "rtl/System.h"

enum TQelRefineToken : Integer {
  tkEndOfInput = 0,                               // end of the expression
  tkError = 256,                                  // the parser engine's error token
  tkAND = 257,                                    // AND in any mix of cases, or +
  tkOR = 258,                                     // OR
  tkNOT = 259,                                    // NOT
  tkNEAR = 260,                                   // NEAR
  tkWord = 261,                                   // a word; its text in the semantic value
  tkQuotedText = 262,                             // a quoted text; its text without the quotes
};
