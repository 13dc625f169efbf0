// Scanner and parser framework: code segments, character streams, and the engines of
// table-driven scanners and LALR parsers.
#pragma once
#include "parsing/segment.h"
#include "parsing/ystreams.h"
#include "parsing/ylex.h"
#include "parsing/yparser.h"
