// Search programs: the opcodes, the parser base that owns the compiled program, and
// the executer that runs a program against a text or a stream.
#pragma once
#include "language/program.h"
#include "language/base_parser.h"
#include "language/executer.h"
