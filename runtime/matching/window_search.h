// What the language layer's executer (and the file search, for the window's block) may
// use of the matching layer beyond its unit headers (Qelstrsupp.h, Qelwildcardunit.h):
// the stream window (byte_window.h), the find pattern with the single-pattern search
// (find_pattern.h) and the search of several patterns in one pass (find_all.h). Everything else in the matching folder
// (the separator scan, the vector-width switch, scan.cpp's loops) is the layer's own.
// Not installed: the installed units do not expose windows.
#pragma once
#include "matching/byte_window.h"
#include "matching/find_all.h"
#include "matching/find_pattern.h"
