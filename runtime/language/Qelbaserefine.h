// Search programs: the opcodes, the parser base that owns the compiled program, the
// executer that runs a program against a text or a stream, the compile from an
// expression to a program, and the description of an expression's syntax error.
#pragma once
#include "language/program.h"
#include "language/base_parser.h"
#include "language/executer.h"
#include "language/syntax_error.h"
#include "language/compile.h"
