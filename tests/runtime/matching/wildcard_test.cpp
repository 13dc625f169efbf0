// Tests of the wildcard processor: the documented results, then random patterns
// against the byte-by-byte reference, with results, matched bytes and positions.
#include <gtest/gtest.h>

#include <random>
#include "matching/Qelwildcardunit.h"
#include "rtl/CodePage.h"
#include "rtl/ResStrings.h"
#include "runtime/matching/reference_search.h"
#include "support/code_page_scope.h"

namespace {
struct Row {
  const char* Pattern; const char* Text; bool MatchCase; bool WholeWord;
  Integer Expected; const char* Found;
};

void Check(const Row& R, TStream& S) {
  TQelWildcardProcessor P;
  P.SetMatchCase(R.MatchCase);
  AnsiString Found = "junk";
  EXPECT_EQ(P.FindWildcard(R.Pattern, &S, Found, R.WholeWord), R.Expected);
  EXPECT_EQ(Found, R.Found);
}
}  // namespace

TEST(FindWildcard, DocumentedResults) {
  const Row Rows[] = {
      {"APP*", "an apple", false, false, 3, "app"},
      {"APP*", "an apple", false, true, 3, "apple"},  // the text's end ends the word
      {"APP*", "an apple.", false, true, 3, "apple"},
      {"APP*", "apple pie", false, false, 0, "app"},  // the text's start starts a word
      {"APP*", "apple pie", false, true, 0, "apple"},
      {"APP*", "apple", false, true, 0, "apple"},
      {"APP*", "xapple app", false, false, 7, "app"},  // not inside the first word
      {"APP*", "", false, false, -1, ""},
      {"*", "abc", false, true, 0, "abc"},
      {"*PLE", "apple", false, false, 0, "apple"},
      {"A?C", "abc", false, true, 0, "abc"},
      {"A?", "x a.", false, true, 2, "a."},  // '?' took the last separator: the end bounds it
      {"A?", "x a", false, true, -1, ""},
      {"*PLE", "an apple", false, false, 3, "apple"},
      {"A?C", "x abc", false, false, 2, "abc"},
      {"A?C", "x a c", false, false, 2, "a c"},
      {"AB*D", "x ab cd", false, false, -1, ""},
      {"", "x abc", false, false, 0, ""},
      {"app*", "an APPle", false, false, 3, "APP"},  // literal bytes are folded here
      {"app*", "an APPle", true, false, -1, ""},
      {"A*E", "x ape axe", false, true, 2, "ape"},
      {"A*E*", "x able.", false, true, 2, "able"},
      {"A*E*", "x able", false, true, 2, "able"},
      {"A*E", "x axel ape", false, true, 7, "ape"},  // "axel" does not end in E
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::string(R.Pattern) + " in " + R.Text);
    TStringStream S(R.Text);
    Check(R, S);
  }
}

TEST(FindWildcard, StreamIsLeftAfterTheMatch) {
  TStringStream S("an apple pie");
  TQelWildcardProcessor P;
  AnsiString Found;
  EXPECT_EQ(P.FindWildcard("P?E", &S, Found, false), 9);
  EXPECT_EQ(Found, "pie");
  EXPECT_EQ(S.Position(), 12);
}

// Only position 0 is the text's start: a search that starts further on needs a
// separator before its match, however the stream got there.
TEST(FindWildcard, StartOfTextOnlyAtPositionZero) {
  struct PosRow {
    const char* Text; Int64 From; bool WholeWord; Integer Expected; const char* Found; Int64 After;
  };
  const PosRow Rows[] = {
      {"apple app", 0, false, 0, "app", 3},
      {"apple app", 1, false, 6, "app", 9},
      {"xapple", 1, false, -1, "", 6},
      {"apple app", 1, true, 6, "app", 9},
      {"an apple", 0, true, 3, "apple", 8},  // left at the end, not past it
  };
  for (const PosRow& R : Rows) {
    SCOPED_TRACE(std::string(R.Text) + " from " + std::to_string(R.From));
    for (Int64 ReadLimit : {Int64(1), Int64(1) << 20}) {
      TTrickleStream S(R.Text, ReadLimit);
      S.SetPosition(R.From);
      TQelWildcardProcessor P;
      AnsiString Found;
      EXPECT_EQ(P.FindWildcard("APP*", &S, Found, R.WholeWord), R.Expected);
      EXPECT_EQ(Found, R.Found);
      EXPECT_EQ(S.Position(), R.After);
    }
  }
}

// An empty match behind the last separator of a text ends at the text's end; the
// stream stays there.
TEST(FindWildcard, EmptyWholeWordAtTheEndLeavesTheStreamAtTheEnd) {
  TStringStream S("ab ");
  S.SetPosition(1);
  TQelWildcardProcessor P;
  AnsiString Found = "junk";
  EXPECT_EQ(P.FindWildcard("*", &S, Found, true), 3);
  EXPECT_EQ(Found, "");
  EXPECT_EQ(S.Position(), 3);
}

TEST(FindWildcard, MessageResource) {
  EXPECT_EQ(LoadResString(MSG_MAX_PROCESS_CONST), "Dead lock");
  EXPECT_EQ(MSG_MAX_PROCESS_CONST, 65512);
}

TEST(FindWildcard, RandomPatternsMatchReference) {
  std::mt19937 Rng(1312);
  // With bytes of e acute and E acute in both code pages (C3 A9, C3 89 in UTF-8; E9,
  // C9 in Windows-1252), which fold by the code page, in UTF-8 only as whole characters.
  const AnsiString TextBytes = "aAbB .\xA6\xC3\xA9\x89\xE9\xC9";
  const AnsiString PatternBytes = "AaB*?*. \xC3\x89\xC9";
  for (int Round = 0; Round < 3000; ++Round) {
    const CodePageScope Scope(Round % 2 ? cpUtf8 : cpWindows1252);
    AnsiString Text, Pattern;
    for (std::size_t I = Rng() % (Round % 3 ? 20 : 60); I > 0; --I)
      Text += TextBytes[Rng() % TextBytes.size()];
    if (Round % 3 == 0) Pattern = "*";  // the start finder's in-word jump
    for (std::size_t I = 1 + Rng() % 5; I > 0; --I)
      Pattern += PatternBytes[Rng() % PatternBytes.size()];
    const bool MatchCase = Rng() % 2, WholeWord = Rng() % 2;
    TStringStream Ref(Text);
    TTrickleStream Fast(Text, 3);
    for (Int64 From = 0; From <= Int64(Text.size()); ++From) {
      Ref.SetPosition(From);
      Fast.SetPosition(From);
      AnsiString RefFound, FastFound;
      Integer Expected = ReferenceFindWildcard(Pattern, &Ref, RefFound, WholeWord, MatchCase);
      TQelWildcardProcessor P;
      P.SetMatchCase(MatchCase);
      ASSERT_EQ(P.FindWildcard(Pattern, &Fast, FastFound, WholeWord), Expected)
          << "'" << Pattern << "' in '" << Text << "' from " << From << " case " << MatchCase
          << " whole " << WholeWord;
      ASSERT_EQ(FastFound, RefFound) << "'" << Pattern << "' in '" << Text << "'";
      ASSERT_EQ(Fast.Position(), Ref.Position()) << "'" << Pattern << "' in '" << Text << "' from " << From;
    }
  }
}

// Patterns with several '*' over long words, where failed token matches are looked up
// instead of worked out again, against the reference.
TEST(FindWildcard, RandomManyStarPatternsMatchReference) {
  std::mt19937 Rng(77);
  const char* const Pieces[] = {"A", "B", "AB", "BA", "?", "*", "*", "*"};
  for (int Round = 0; Round < 1500; ++Round) {
    AnsiString Text = " ";
    for (std::size_t I = 10 + Rng() % 40; I > 0; --I) Text += "aab"[Rng() % 3];
    if (Rng() % 2) Text += " ";
    AnsiString Pattern = "*";
    for (std::size_t I = 2 + Rng() % 5; I > 0; --I) Pattern += Pieces[Rng() % std::size(Pieces)];
    const bool WholeWord = Rng() % 2;
    TStringStream Ref(Text), Fast(Text);
    AnsiString RefFound, FastFound;
    Integer Expected = ReferenceFindWildcard(Pattern, &Ref, RefFound, WholeWord, false);
    TQelWildcardProcessor P;
    ASSERT_EQ(P.FindWildcard(Pattern, &Fast, FastFound, WholeWord), Expected)
        << "'" << Pattern << "' in '" << Text << "' whole " << WholeWord;
    ASSERT_EQ(FastFound, RefFound) << "'" << Pattern << "' in '" << Text << "'";
    ASSERT_EQ(Fast.Position(), Ref.Position()) << "'" << Pattern << "' in '" << Text << "'";
  }
}

TEST(WildcardTokens, SplitsLiteralsAndWildcards) {
  TQelWCTemplateTokens T = QelHxWildcardTokens("AB*?C", true);
  ASSERT_EQ(T.size(), 6u);
  const AnsiString B(1, '\1');
  EXPECT_EQ(T[0].Text, B);
  EXPECT_EQ(T[1].Text, "AB");
  EXPECT_EQ(T[2].TokenType, ttAnySymbols);
  EXPECT_EQ(T[3].TokenType, ttAnySymbol);
  EXPECT_EQ(T[4].Text, "C");
  EXPECT_EQ(T[5].Text, B);
}

// Several '*' over a long word: the backtracking revisits the same token positions
// over and over, which must not take exponential time.
TEST(FindWildcard, ManyStarsOverALongWordFinish) {
  const AnsiString Word = AnsiString(3000, 'A') + "B";
  TStringStream S("x " + Word + " ");
  TQelWildcardProcessor P;
  P.SetMatchCase(true);
  AnsiString Found;
  EXPECT_EQ(P.FindWildcard("A*A*A*A*A*A*C", &S, Found, false), -1);
  EXPECT_EQ(S.Position(), S.Size());
  S.SetPosition(0);
  EXPECT_EQ(P.FindWildcard("A*A*A*A*A*A*B", &S, Found, true), 2);
  EXPECT_EQ(Found, Word);
}
