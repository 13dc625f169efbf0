// Test support: a hand-written precedence-climbing parser of the search language,
// independent of the parse tables, used as an oracle for TQelREFINEParser. It reads
// the same tokens through TQelREFINELEXLex and reports the same "syntax error at line
// N" line; it knows no stack limit, so keep its inputs shallow.
#pragma once
#include "support/compile_expression.h"
