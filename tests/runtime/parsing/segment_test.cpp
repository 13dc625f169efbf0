// Tests of TSegment: growth, editing, the parameter block and filer persistence.
#include <gtest/gtest.h>

#include <random>
#include "parsing/segment.h"
#include "rtl/Filer.h"

namespace {
// Exercises TSegment as a growing list of cells, from appending and editing through the parameter
// block to saving and loading. Ints builds a segment from integers and Contents turns one back
// into a vector, so that an edit can be checked with one comparison. The persistence tests write
// through a TWriter into a memory stream, rewind it and read it with a TReader, checking exact
// bytes as well as restored cells.
TSegment Ints(std::initializer_list<Integer> Values) {
  TSegment S;
  for (Integer V : Values) S.AddCode(TCodeCell::Int(V));
  return S;
}

std::vector<Integer> Contents(const TSegment& S) {
  std::vector<Integer> R;
  // An empty cell shows up as -999, a value the segments compared through Contents do not hold.
  for (Integer I = 0; I < S.Count(); ++I) R.push_back(S.GetCode(I).IsEmpty() ? -999 : S.GetCode(I).AsInteger());
  return R;
}
}  // namespace

TEST(Segment, CapacityGrowsInSteps) {
  TSegment S;
  std::vector<Integer> Seen{S.Capacity()};
  for (int I = 0; I < 200; ++I) {
    S.AddCode(TCodeCell::Int(I));
    if (S.Capacity() != Seen.back()) Seen.push_back(S.Capacity());
  }
  // The capacity grows by 8 up to 24, then by 32 up to 152, then by a quarter rounded down: 152 +
  // 38 = 190 and 190 + 47 = 237. A change of the growth rule has to change this list.
  EXPECT_EQ(Seen, (std::vector<Integer>{0, 8, 16, 24, 56, 88, 120, 152, 190, 237}));
  EXPECT_EQ(S.GetCode(199).AsInteger(), 199);
}

TEST(Segment, NineAndSeventeenCells) {
  TSegment A, B;
  for (int I = 0; I < 9; ++I) A.AddCode(TCodeCell());
  for (int I = 0; I < 17; ++I) B.AddCode(TCodeCell());
  EXPECT_EQ(A.Capacity(), 16);
  EXPECT_EQ(B.Capacity(), 24);
}

TEST(Segment, OutOfRangeIndicesAreHarmless) {
  TSegment S = Ints({1, 2, 3});
  // One below the range, the count itself as the first index past the end, one far beyond, and the
  // lowest 32-bit value.
  for (Integer I : {-1, 3, 1000, Integer(0x80000000u)}) {
    EXPECT_TRUE(S.GetCode(I).IsEmpty());
    S.SetCode(I, TCodeCell::Int(9));
    S.Delete(I);
  }
  EXPECT_EQ(Contents(S), (std::vector<Integer>{1, 2, 3}));
  TSegment Empty;
  EXPECT_TRUE(Empty.Pop().IsEmpty());
  EXPECT_TRUE(Empty.GetLastCode().IsEmpty());
  Empty.SetLastCode(TCodeCell::Int(1));
  EXPECT_EQ(Empty.Count(), 0);
}

TEST(Segment, DeletePopAndLastCode) {
  TSegment S = Ints({1, 2, 3, 4});
  S.Delete(1);
  EXPECT_EQ(Contents(S), (std::vector<Integer>{1, 3, 4}));
  EXPECT_EQ(S.Pop().AsInteger(), 4);
  S.SetLastCode(TCodeCell::Str("x"));
  EXPECT_EQ(S.GetLastCode().AsString(), "x");
  EXPECT_EQ(S.Count(), 2);
  // Cells vacated by Delete and Pop are empty again: SetCount brings them back so.
  S.SetCount(4);
  EXPECT_TRUE(S.GetCode(2).IsEmpty());
  EXPECT_TRUE(S.GetCode(3).IsEmpty());
  TSegment One = Ints({7});
  One.Delete(0);
  EXPECT_EQ(One.Count(), 0);
}

TEST(Segment, SetCountAndCapacity) {
  TSegment S;
  S.SetCount(3);
  EXPECT_EQ(S.Count(), 3);
  EXPECT_GE(S.Capacity(), 3);
  for (Integer I = 0; I < 3; ++I) EXPECT_TRUE(S.GetCode(I).IsEmpty());
  S.SetCode(1, TCodeCell::Int(5));
  S.SetCode(2, TCodeCell::Int(6));
  S.SetCount(1);
  // Shrinking must empty the cells it cuts off; otherwise the 5 and 6 stored above would reappear
  // when the count goes back to 3.
  S.SetCount(3);
  EXPECT_TRUE(S.GetCode(1).IsEmpty());
  EXPECT_TRUE(S.GetCode(2).IsEmpty());
  for (Integer Bad : {-1, TSegment::MaxCount + 1}) {
    S.SetCount(Bad);
    S.SetCapacity(Bad);
  }
  EXPECT_EQ(S.Count(), 3);
  S.SetCapacity(2);  // below the count: ignored
  EXPECT_GE(S.Capacity(), 3);
  S.Clear();
  EXPECT_EQ(S.Count(), 0);
  EXPECT_EQ(S.Capacity(), 0);
}

TEST(Segment, CellsAreCopiedByValue) {
  TSegment A;
  A.AddCode(TCodeCell::Array({1, 2}));
  A.AddCode(TCodeCell::Str("ab"));
  TSegment B;
  B.AddSegment(&A);
  // The number of cells to append has to be fixed before the first is added, or the loop would
  // chase its own growing end. Two cells become four.
  B.AddSegment(&B);  // appending itself doubles it once
  TCodeCell C = A.GetCode(0);
  // C is a copy, so its array grows to three elements while the one in A keeps two.
  C.AsArray().push_back(3);
  EXPECT_EQ(A.GetCode(0).AsArray().size(), 2u);
  ASSERT_EQ(B.Count(), 4);
  EXPECT_EQ(B.GetCode(2), A.GetCode(0));
  EXPECT_EQ(B.GetCode(3).AsString(), "ab");
  B.AddSegment(nullptr);
  EXPECT_EQ(B.Count(), 4);
  B.AddCodes({TCodeCell::Int(1), TCodeCell()});
  EXPECT_EQ(B.Count(), 6);
  EXPECT_THROW(B.GetCode(0).AsInteger(), EConvertError);
}

TEST(Segment, ParameterBlock) {
  // The parameters are the cells behind the last integer cell with this value. Without such a cell
  // the count is -1, which differs from 0, a marker with nothing behind it.
  const TCodeCell Marker = TCodeCell::Int(TSegment::ParamMarker);
  const TCodeCell D = TCodeCell::Str("default");
  struct Row { const char* Name; std::vector<TCodeCell> Cells; Integer Count; };
  const Row Rows[] = {
      {"no marker", {TCodeCell::Int(1), TCodeCell::Int(2)}, -1},
      {"marker last", {TCodeCell::Int(1), Marker}, 0},
      {"two parameters", {TCodeCell::Int(1), Marker, TCodeCell::Int(10), TCodeCell::Str("p")}, 2},
      {"last marker wins", {Marker, TCodeCell::Int(3), Marker, TCodeCell::Int(4)}, 1},
      {"a float is no marker", {TCodeCell::Float(-2147483648.0), TCodeCell::Int(1)}, -1},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TSegment S;
    S.AddCodes(R.Cells);
    EXPECT_EQ(S.ParamsCount(), R.Count);
    EXPECT_EQ(S.GetParam(0, D), D);
    // Parameters are numbered from 1, so 0 and the number after the last one both yield the
    // default. For "two parameters", parameter 1 is cell 4 - 2 + 1 - 1 = 2, the integer 10.
    EXPECT_EQ(S.GetParam(R.Count + 1, D), D);
    for (Integer I = 1; I <= R.Count; ++I)
      EXPECT_EQ(S.GetParam(I, D), R.Cells[R.Cells.size() - std::size_t(R.Count) + std::size_t(I) - 1]);
  }
}

TEST(SegmentPersistence, SaveFailsOnEmptyOrArrayCells) {
  // The unsavable cell comes second, so Save has to report failure even after a cell it could
  // write.
  for (TCodeCell Bad : {TCodeCell(), TCodeCell::Array({1})}) {
    TSegment S;
    S.AddCode(TCodeCell::Int(1));
    S.AddCode(Bad);
    TMemoryStream M;
    TWriter W(&M);
    EXPECT_FALSE(S.Save(&W));
  }
}

TEST(SegmentPersistence, RoundTripAndExactTags) {
  TSegment S;
  // Longer than the 255 characters a one-byte length can express, which forces the long string
  // form.
  const AnsiString Long(300, 'z');
  S.AddCodes({TCodeCell::Int(5), TCodeCell::Int(-300), TCodeCell::Int(100000),
              TCodeCell::Int(TSegment::ParamMarker), TCodeCell::Float(1.5L),
              TCodeCell::Str("ab"), TCodeCell::Str(Long), TCodeCell::Str("")});
  TMemoryStream M;
  {
    // The inner block ends the writer before the bytes are examined, so nothing it might still
    // buffer is missing from M.
    TWriter W(&M);
    ASSERT_TRUE(S.Save(&W));
  }
  const Byte* P = static_cast<const Byte*>(M.Memory());
  // list, int8 5, int16 -300, int32 100000, int32 marker, extended, short string "ab"
  const std::vector<Byte> Head{1, 2, 5, 3, 0xD4, 0xFE, 4, 0xA0, 0x86, 0x01, 0x00, 4, 0, 0, 0, 0x80, 5};
  ASSERT_GE(M.Size(), Int64(Head.size()));
  EXPECT_EQ(std::vector<Byte>(P, P + Head.size()), Head);
  // Head has 17 bytes and ends with the float's tag. The float's 10 value bytes follow, then 4 for
  // "ab" (tag, length, two characters), so the long string starts at 31.
  const Int64 LongAt = Int64(Head.size()) + 10 + 4;
  EXPECT_EQ(P[LongAt], 12);                   // long string tag
  EXPECT_EQ(P[LongAt + 1], 300 % 256);
  EXPECT_EQ(P[M.Size() - 1], 0);              // end of list
  M.SetPosition(0);
  TSegment Back;
  Back.AddCode(TCodeCell::Int(42));  // replaced by the load
  TReader R(&M);
  ASSERT_TRUE(Back.Load(&R));
  ASSERT_EQ(Back.Count(), S.Count());
  for (Integer I = 0; I < S.Count(); ++I) EXPECT_EQ(Back.GetCode(I), S.GetCode(I)) << I;
}

TEST(SegmentPersistence, LoadRejectsForeignValuesAndKeepsCellsRead) {
  TMemoryStream M;
  {
    TWriter W(&M);
    W.WriteListBegin();
    W.WriteInteger(7);
    W.WriteIdent("Foo");
    W.WriteInteger(8);
    W.WriteListEnd();
  }
  M.SetPosition(0);
  TReader R(&M);
  TSegment S;
  // Loading stops at the identifier: the 7 read before it stays in the segment, and the 8 behind
  // it is not reached.
  EXPECT_FALSE(S.Load(&R));
  ASSERT_EQ(S.Count(), 1);
  EXPECT_EQ(S.GetCode(0).AsInteger(), 7);
}

TEST(SegmentPersistence, RandomBytesEndWithFalseOrAValidList) {
  // The fixed seed yields the same byte sequences on every run, so a failing round can be
  // repeated.
  std::mt19937 Rng(99);
  for (int Round = 0; Round < 5000; ++Round) {
    std::vector<Byte> Bytes(Rng() % 64);
    for (Byte& B : Bytes) B = Byte(Rng() % 16);  // mostly valid tags, so parsing goes deep
    // In odd rounds the first byte is the list tag, so that these inputs get past the opening
    // check and reach the values.
    if (!Bytes.empty() && Round % 2) Bytes[0] = 1;
    TMemoryStream M;
    M.Write(Bytes.data(), Int64(Bytes.size()));
    M.SetPosition(0);
    TReader R(&M);
    TSegment S;
    // Either way the load ends; what it accepted holds only savable cells.
    if (S.Load(&R)) {
      TMemoryStream Again;
      TWriter W(&Again);
      ASSERT_TRUE(S.Save(&W));
    }
  }
}
