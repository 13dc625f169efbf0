// Code cells and TSegment.
// Tested by tests/runtime/parsing/segment_test.cpp.
#include "parsing/segment.h"

TSegment::~TSegment() { Clear(); }
