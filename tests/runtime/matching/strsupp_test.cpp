// Tests of the string routines and of QelHxFindInStream's specified results.
#include <gtest/gtest.h>

#include "matching/Qelstrsupp.h"
#include "support/code_page_scope.h"

namespace {

// Checks the separator set, upper-casing, substring search, blank test, delimiter appending and
// stream search against fixed expected results. The separator tests run through all 256 byte
// values under a chosen code page, and SeparatorsUnder collects the hits in ascending order, so
// comparing two vectors compares two sets. The other tests mostly use tables of rows, and a
// failure message names the row.
std::vector<int> SeparatorsUnder(TAnsiCodePage Cp) {
  CodePageScope Scope(Cp);
  std::vector<int> R;
  for (int C = 0; C < 256; ++C)
    if (QelHxIsSpace(Byte(C))) R.push_back(C);
  return R;
}
}  // namespace

TEST(QelHxIsSpace, Windows1252SetIsExactlyControlsBlankPunctuationAndA6) {
  std::vector<int> Expected;
  for (int C = 0; C < 256; ++C) {
    // The ranges stop short of '_' (0x5F) and '~' (0x7E), so these two count as word characters,
    // as does 0x7F.
    bool Punct = (C >= 0x21 && C <= 0x2F) || (C >= 0x3A && C <= 0x40) ||
                 (C >= 0x5B && C <= 0x5E) || C == 0x60 || (C >= 0x7B && C <= 0x7D);
    if (C <= 0x20 || Punct || C == 0xA6) Expected.push_back(C);
  }
  EXPECT_EQ(SeparatorsUnder(cpWindows1252), Expected);
}

TEST(QelHxIsSpace, Utf8DiffersOnlyInA6) {
  std::vector<int> Expected = SeparatorsUnder(cpWindows1252);
  std::erase(Expected, 0xA6);
  EXPECT_EQ(SeparatorsUnder(cpUtf8), Expected);
  // The scopes inside SeparatorsUnder ended with its calls, so the direct checks below need one of
  // their own.
  CodePageScope Scope(cpUtf8);
  for (Byte C : {Byte('_'), Byte('~'), Byte(0x7F), Byte('a'), Byte('0'), Byte(0xA6), Byte(0xC3)})
    EXPECT_FALSE(QelHxIsSpace(C)) << int(C);
  for (Byte C : {Byte(0x0A), Byte('.'), Byte(' '), Byte('@'), Byte('`'), Byte('}')})
    EXPECT_TRUE(QelHxIsSpace(C)) << int(C);
}

TEST(QelHxUpperChar, FoldsOnlyAsciiLetters) {
  for (int C = 0; C < 256; ++C) {
    // 'a' (0x61) less 32 is 'A' (0x41). Bytes from 0x80 up stay as they are, whereas
    // QelHxWUpperCase folds them by the code page.
    Byte Expected = C >= 'a' && C <= 'z' ? Byte(C - 32) : Byte(C);
    EXPECT_EQ(QelHxUpperChar(Byte(C)), Expected) << C;
  }
}

TEST(QelHxWUpperCase, EndsAtZeroByteAndFoldsCodePageLetters) {
  // The explicit length 5 gets the zero byte and "cd" into the string; a plain literal would end
  // at "ab" and prove nothing.
  EXPECT_EQ(QelHxWUpperCase(AnsiString("ab\0cd", 5)), "AB");
  EXPECT_EQ(QelHxWUpperCase(""), "");
  CodePageScope Scope(cpWindows1252);
  EXPECT_EQ(QelHxWUpperCase("x\xE9y"), "X\xC9Y");  // é -> É in Windows-1252
}

TEST(QelHxPosEx, Table) {
  struct Row { const char* Sub; const char* S; Integer Offset; Integer Expected; };
  // Offsets and results count from 1, and 0 means not found. An empty Sub, an offset of 0 and one
  // past the end give 0 too; "cb" starts at 3, so a search from 4 misses it.
  const Row Rows[] = {
      {"b", "abcb", 3, 4}, {"b", "abcb", 5, 0}, {"b", "abcb", 1, 2}, {"cb", "abcb", 4, 0},
      {"", "abc", 1, 0},   {"a", "", 1, 0},     {"abcb", "abcb", 1, 1}, {"x", "abcb", 1, 0},
      {"b", "abcb", 0, 0},
  };
  for (const Row& R : Rows)
    EXPECT_EQ(QelHxPosEx(R.Sub, R.S, R.Offset), R.Expected) << R.Sub << " in " << R.S << " @" << R.Offset;
}

TEST(QelHxEmptyAndSlashAdd, Table) {
  EXPECT_TRUE(QelHxEmpty(""));
  EXPECT_TRUE(QelHxEmpty("   "));
  // Only blanks count as empty; a tab does not.
  EXPECT_FALSE(QelHxEmpty(" \t "));
  EXPECT_FALSE(QelHxEmpty("a"));
  const AnsiString D(1, PathDelim);
  EXPECT_EQ(QelHxSlashAdd(""), D);
  EXPECT_EQ(QelHxSlashAdd("  "), "  " + D);
  EXPECT_EQ(QelHxSlashAdd("dir"), "dir" + D);
  EXPECT_EQ(QelHxSlashAdd("dir" + D), "dir" + D);
}

// Result and stream position after each call, the stream starting at From.
TEST(QelHxFindInStream, ResultsAndPositions) {
  CodePageScope Scope(cpWindows1252);
  struct Row {
    const char* Name; AnsiString Data; Int64 From; AnsiString Text; bool MatchCase; bool Cross;
    Integer Expected; Int64 PositionAfter;
  };
  const AnsiString Sep(1, '\1');
  // After a hit the stream stands at the start of the match, not behind it. After a miss it stands
  // at the end, or where a separator stopped the search: behind the blank at 5 in "APPLE PIE",
  // thus 6. In "APP LE" the partial match from 1 breaks at the blank, and the stream is left at
  // its retry position, 2.
  const Row Rows[] = {
      {"found leaves position at match", "ABCBC", 0, "BC", true, true, 1, 1},
      {"search again from 2", "ABCBC", 2, "BC", true, true, 3, 3},
      {"prefix overlap", "ABABAB", 0, "ABAB", true, true, 0, 0},
      {"restart after broken partial match", "ABABAC", 0, "ABAC", true, true, 2, 2},
      {"not found goes to end", "ABCBC", 0, "CA", true, true, -1, 5},
      {"folded stream bytes match upper text", "an apple", 0, "APPLE", false, true, 3, 3},
      {"lower-case text never matches folded", "an apple", 0, "apple", false, true, -1, 8},
      {"case-sensitive", "an Apple apple", 0, "apple", true, true, 9, 9},
      {"blank stops the search", "APPLE PIE", 0, "PIE", true, false, -1, 6},
      {"match before the separator", "APPLE PIE", 0, "PPL", true, false, 1, 1},
      {"separator broke a partial match", "APP LE", 0, "PPL", true, false, -1, 2},
      {"separator completing the text still stops", "AB.C", 0, "B.", true, false, -1, 3},
      {"no separator runs to the end", "APPLE", 0, "XY", true, false, -1, 5},
      {"separator wildcard", "ab, c", 0, Sep, true, true, 2, 2},
      {"separator wildcard ignores cross flag", "ab, c", 3, Sep, false, false, 3, 3},
      {"separator wildcard none", "abc", 0, Sep, true, true, -1, 3},
      {"empty text leaves the stream", "abc", 1, "", true, true, -1, 1},
      {"start at the end", "abc", 3, "c", true, true, -1, 3},
      {"text longer than the rest", "abcd", 2, "cde", true, true, -1, 4},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    // Each row gets a new stream, so no position carries over from the row before.
    TStringStream S(R.Data);
    S.SetPosition(R.From);
    EXPECT_EQ(QelHxFindInStream(&S, R.Text, R.MatchCase, R.Cross), R.Expected);
    EXPECT_EQ(S.Position(), R.PositionAfter);
  }
}
