// Test support: search programs from a compact postfix notation, e.g.
//   "apple pear | worm ! &"   'red apple' is one word with a blank
// & AND, | OR, ~ NEAR, ! NOT, #7 the opcode 7, and a trailing @ an rcWord without
// its operand.
#pragma once
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include "language/Qelbaserefine.h"

inline TSegment BuildProgram(const AnsiString& Source) {
  TSegment P;
  for (std::size_t I = 0; I < Source.size();) {
    char C = Source[I];
    if (C == ' ') { ++I; continue; }
    std::size_t End = I;
    AnsiString Word;
    if (C == '\'') {
      End = Source.find('\'', I + 1);
      Word = Source.substr(I + 1, End - I - 1);
      I = End + 1;
    } else {
      End = Source.find(' ', I);
      if (End == AnsiString::npos) End = Source.size();
      Word = Source.substr(I, End - I);
      I = End;
      const char* Ops = "&|~!";
      if (Word.size() == 1 && std::strchr(Ops, Word[0])) {
        P.AddCode(TCodeCell::Int(Integer(std::strchr(Ops, Word[0]) - Ops) + 1));
        continue;
      }
      if (Word[0] == '#') { P.AddCode(TCodeCell::Int(std::stoi(Word.substr(1)))); continue; }
      if (Word == "@") { P.AddCode(TCodeCell::Int(rcWord)); continue; }
    }
    P.AddCode(TCodeCell::Int(rcWord));
    P.AddCode(TCodeCell::Str(Word));
  }
  return P;
}

// A random program of up to MaxCells - 1 instructions over Words: rcWord with a
// word, the four operators and two unknown opcodes, sometimes ending in an rcWord
// without its operand. Malformed programs are the point.
template <std::size_t N>
TSegment RandomProgram(std::mt19937& Rng, const char* const (&Words)[N], unsigned MaxCells) {
  TSegment P;
  for (std::size_t I = Rng() % MaxCells; I > 0; --I) {
    unsigned K = Rng() % 12;
    if (K < 6) {
      P.AddCode(TCodeCell::Int(rcWord));
      P.AddCode(TCodeCell::Str(Words[Rng() % N]));
    } else {
      P.AddCode(TCodeCell::Int(Integer(K) - 5));  // 1..6: the operators and two unknowns
    }
  }
  if (Rng() % 10 == 0) P.AddCode(TCodeCell::Int(rcWord));
  return P;
}
