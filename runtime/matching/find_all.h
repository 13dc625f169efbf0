// Internal to the matching layer; the executer reaches it through
// "matching/window_search.h". The search of several patterns in one pass over a window.
#pragma once
#include <vector>
#include "matching/find_pattern.h"

// Every occurrence, overlapping ones included, of each of Patterns in the whole
// window, in one pass: the bytes are visited in chunks and every pattern is scanned
// in a chunk while it is in cache, so a stream is read once for all of them. Patterns
// in the separator mode or longer than MaxFindAllLength are not allowed. Pumps.
constexpr Int64 MaxFindAllLength = 256;
std::vector<std::vector<Int64>> QelHxFindAll(TByteWindow& W,
                                             const std::vector<const TFindPattern*>& Patterns);

// Whether an occurrence of A and one of B start less than Distance bytes apart (with
// WholeWords, occurrences with separators or the window's ends on both sides only),
// in one pass that stops at the first such pair: the bytes are read once for both,
// where a search of each read them once each. B is searched everywhere, A only near
// it (the rarer word is the better B). The same patterns as QelHxFindAll.
bool QelHxFindNear(TByteWindow& W, const TFindPattern& A, const TFindPattern& B, Int64 Distance,
                   bool WholeWords);
