// Internal to the search language: the scanner's and the parser's flat tables built
// from rows of entries per state, so that no index range is counted by hand. Two ways:
// QelJoinRows and QelRowRange join named rows and find a state's range where its
// row's entries stand (so states can share a row, and a row missing from the join
// does not compile); QelStateTable lays out one row per state in state order.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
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

// One state's row of at most Capacity entries.
template <class T, std::size_t Capacity>
struct TQelRow {
  std::array<T, Capacity> Entries{};
  std::size_t Count = 0;
  consteval TQelRow(std::initializer_list<T> Items) {
    for (const T& Item : Items) Entries[Count++] = Item;
  }
};

// The rows of states 0 to States - 1 one after the other (Row(s) gives state s's), with
// each state's range as the scanner engine takes them: first and last apart.
template <class T, std::size_t Size, std::size_t States>
struct TQelStateTable {
  std::array<T, Size> Flat{};
  std::array<Integer, States> First{}, Last{};
};

template <std::size_t States, class TRowOf>
consteval std::size_t QelStateTableSize(TRowOf Row) {
  std::size_t Size = 0;
  for (std::size_t S = 0; S < States; ++S) Size += Row(Integer(S)).Count;
  return Size;
}

template <class T, std::size_t Size, std::size_t States, class TRowOf>
consteval TQelStateTable<T, Size, States> QelStateTable(TRowOf Row) {
  TQelStateTable<T, Size, States> Table;
  std::size_t At = 0;
  for (std::size_t S = 0; S < States; ++S) {
    const auto R = Row(Integer(S));
    for (std::size_t I = 0; I < R.Count; ++I) Table.Flat[At + I] = R.Entries[I];
    Table.First[S] = Integer(At + 1);
    Table.Last[S] = Integer(At + R.Count);
    At += R.Count;
  }
  return Table;
}
