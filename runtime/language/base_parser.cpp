// TYQelRefineBaseParser: the parser base that owns the output segment.
// Interface: base_parser.h. Tested through tests/runtime/language/refineparser_test.cpp.
#include "language/Qelbaserefine.h"

TYQelRefineBaseParser::TYQelRefineBaseParser(TYLex* ALex)
    : TYParser(ALex), FOutputSegment(std::make_unique<TSegment>()) {}

TYQelRefineBaseParser::~TYQelRefineBaseParser() = default;
