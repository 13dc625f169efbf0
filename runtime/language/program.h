// Internal to the search language; include "language/Qelbaserefine.h".
// The search program: a TSegment of integer opcode cells in postfix order, each
// rcWord followed by one byte-string operand cell (the word, phrase or wildcard
// pattern). No lengths, jumps or counts: the cells are exactly the instructions.
// A match value on the executer's stack is the empty cell (no match) or a non-empty
// integer array of 0-based text positions (duplicates allowed).
#pragma once
#include "parsing/segment.h"

enum TQelRefineCode : Integer {
  rcWord = 0,  // ( -- m )      pushes the positions of the operand cell that follows
  rcAnd = 1,   // ( l r -- m )  match when both match: r's positions, then l's
  rcOr = 2,    // ( l r -- m )  match when either matches: r's then l's, or the one
  rcNear = 3,  // ( l r -- m )  pairs r, l with |r - l| < NearestLength, r first
  rcNot = 4,   // ( m -- m' )   match becomes no match; no match becomes [0]
};

// True for the cell values 0 to 4; any other opcode is skipped when run.
constexpr bool IsRefineCode(Integer Value) { return Value >= rcWord && Value <= rcNot; }

// The program as one line of stable text, instructions separated by ", ":
//   word "apple", word "pear", or, word "worm", not, and
// Operands are quoted with \" \\ and \xHH (bytes below 0x20 and from 0x7F) escaped.
// Cells that do not fit the format show as what they are: op(7) for an unknown
// opcode, ?empty / ?float(1.5) / ?"text" / ?array(1,2) for a non-integer opcode
// cell, and "word <missing>" for an rcWord at the very end. An empty program dumps
// as the empty string.
AnsiString Dump(const TSegment& Program);

// A match value as stable text: "none" for no match, else "[0,5,5]".
AnsiString DumpMatch(const TCodeCell& Value);
