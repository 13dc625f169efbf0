// Internal to the matching layer: the separator table behind QelHxIsSpace
// ("matching/Qelstrsupp.h", which is what other layers use) and the scan for the next
// separator in a window.
#pragma once
#include "matching/byte_window.h"

// The separator table of the current code page (256 entries).
const bool* QelHxSeparatorTable();

// First separator in [From, Limit), or -1. Pumps.
Int64 QelHxFindSeparator(TByteWindow& W, Int64 From, Int64 Limit);
