// Internal to the matching layer, for its tests and benchmarks: the switch between the
// plain and the vector forms of the scans (all give the same results).
#pragma once

// Chooses the vector width of the scans: 0 plain bytes, 1 SSE2, 2 AVX2, capped at what
// the processor has (the default); returns the level now in use. For tests.
int QelHxSetScanLevel(int Level);
