// Internal to the search language: the scanner's and the parser's flat tables built
// from one row per state, so that no index range is counted by hand. A state's range
// is found where its row's entries stand in the joined table, at compile time: a row
// missing from the join does not compile.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include "parsing/Qelyparser.h"

// A 1-based inclusive range of a flat table; {1, 0} is empty.
struct TQelTableRange {
  Integer First = 1;
  Integer Last = 0;
};

// The rows one after the other.
template <class T, std::size_t... N>
consteval std::array<T, (N + ... + 0)> QelJoinRows(const std::array<T, N>&... Rows) {
  std::array<T, (N + ... + 0)> Flat{};
  std::size_t At = 0;
  ((std::copy(Rows.begin(), Rows.end(), Flat.begin() + At), At += N), ...);
  return Flat;
}

constexpr bool QelSameEntry(Integer A, Integer B) { return A == B; }
constexpr bool QelSameEntry(const TYYAction& A, const TYYAction& B) {
  return A.Symbol == B.Symbol && A.Action == B.Action;
}
constexpr bool QelSameEntry(const TYYGoto& A, const TYYGoto& B) {
  return A.Nonterminal == B.Nonterminal && A.State == B.State;
}
constexpr bool QelSameEntry(const TYTransition& A, const TYTransition& B) {
  return A.CharSet.Bits == B.CharSet.Bits && A.NextState == B.NextState;
}

// Where Row's entries stand in Flat (the first place they all do), or a compile error.
template <class T, std::size_t N, std::size_t M>
consteval TQelTableRange QelRowRange(const std::array<T, N>& Flat, const std::array<T, M>& Row) {
  if constexpr (M == 0) {
    return {};
  } else {
    for (std::size_t Start = 0; Start + M <= N; ++Start) {
      bool Same = true;
      for (std::size_t I = 0; I < M && Same; ++I) Same = QelSameEntry(Flat[Start + I], Row[I]);
      if (Same) return {Integer(Start + 1), Integer(Start + M)};
    }
    throw "a row is missing from its table";
  }
}
