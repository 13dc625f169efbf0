// The executer's run without details: the same answer as a full run for random
// programs (malformed ones included), and the work it leaves out.
#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <tuple>
#include <cstring>
#include "language/Qelbaserefine.h"
#include "rtl/CodePage.h"
#include "runtime/language/program_builder.h"
#include "runtime/matching/reference_search.h"
#include "support/code_page_scope.h"

namespace {

struct TOptions {
  bool MatchCase = true;
  bool WholeWords = false;
  Integer Near = 50;
};

// The answer of a run, and whether it left no details.
std::pair<bool, bool> RunProgram(const TSegment& P, TStream* Stream, TOptions O, bool Details) {
  TQelRefineExecuter E;
  E.SetMatchCase(O.MatchCase);
  E.SetWholeWordsOnly(O.WholeWords);
  E.SetNearestLength(O.Near);
  E.SetDetailsNeeded(Details);
  const bool Matched = E.ExecuteCodeByStream(&P, Stream);
  EXPECT_EQ(E.Result().IsArray(), Matched);
  return {Matched, E.Details().empty()};
}

TEST(Verdict, RandomProgramsAnswerAsAFullRun) {
  std::mt19937 Rng(808);
  const char* const Words[] = {"a", "ab", "A", "B", "b a", "a*", "?b", "*", "A?", "*B", "", "\1"};
  for (int Round = 0; Round < 4000; ++Round) {
    const CodePageScope Scope(Round % 2 ? cpUtf8 : cpWindows1252);
    AnsiString Text;
    for (std::size_t I = Rng() % 40; I > 0; --I) Text += "aAbB .\xA6"[Rng() % 7];
    TSegment P = RandomProgram(Rng, Words, 12);
    const TOptions O{bool(Rng() % 2), bool(Rng() % 2), Integer(Rng() % 6)};
    TTrickleStream Full(Text, 1 + Rng() % 5), Short(Text, 1 + Rng() % 5);
    const auto Verdict = RunProgram(P, &Short, O, false);
    ASSERT_EQ(Verdict.first, RunProgram(P, &Full, O, true).first)
        << Dump(P) << " on '" << Text << "'";
    ASSERT_TRUE(Verdict.second);
  }
}

// What a run without details reads, in multiples of the text's length (rounded
// down): the right side of an AND whose left side failed and of an OR whose left
// side matched is not searched, a word whose positions nothing combines stops at
// its first occurrence, and two words NEAR each other stop at their first pair.
TEST(Verdict, LeavesOutWhatCannotChangeTheAnswer) {
  const AnsiString Text = "pear apple " + AnsiString(200000, 'x') + " pear apple";
  const struct {
    const char* Program;
    Int64 Texts;
  } Cases[] = {
      {"worm apple &", 1},    // worm to the end; apple not searched
      {"apple worm &", 1},    // apple stops at once, worm to the end
      {"pear worm |", 0},     // pear at the start settles it
      {"worm pear |", 1},
      {"pear", 0},
      {"pear apple ~", 0},    // NEAR of two words: both side by side up to their first pair
      {"apple pear ~", 0},
      {"pear x* ~", 1},       // NEAR of a wildcard: every position of pear, then x* up to a pair
      {"apple worm ~", 1},    // apple stops at once, worm to the end: no pair can be
      {"worm apple ~", 1},    // worm to the end, apple not searched
      {"worm ! apple &", 1},  // NOT asks only whether worm occurs
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Program);
    const TSegment P = BuildProgram(C.Program);
    TTrickleStream Full(Text, 1 << 20), Verdict(Text, 1 << 20);
    EXPECT_EQ(RunProgram(P, &Verdict, {}, false).first, RunProgram(P, &Full, {}, true).first);
    EXPECT_EQ(Verdict.BytesRead() / Int64(Text.size()), C.Texts);
  }
}

// Two words NEAR each other are looked for in one pass: a text that holds them far
// apart is read once, not once for each; and the pass's chunks (64 KiB) lose no pair,
// no whole word and no case fold at their edges.
TEST(Verdict, NearOfTwoWordsReadsTheTextOnce) {
  const AnsiString Apart = "plum " + AnsiString(300000, 'x') + " pear";
  TTrickleStream Once(Apart, 1 << 20);
  EXPECT_FALSE(RunProgram(BuildProgram("pear plum ~"), &Once, {}, false).first);
  EXPECT_EQ(Once.BytesRead() / Int64(Apart.size()), 1);

  // Starts exactly the distance apart, either order, overlapping, the same word.
  for (const char* Program : {"a b ~", "b a ~", "a a ~", "pear ea ~", "ea pear ~"})
    for (const AnsiString Text : {"a b", "b  a", "pear", "xpear a", "a\nb"})
      for (Integer Near = 1; Near <= 4; ++Near) {
        TTrickleStream Full(Text, 2), Short(Text, 2);
        EXPECT_EQ(RunProgram(BuildProgram(Program), &Short, {true, false, Near}, false).first,
                  RunProgram(BuildProgram(Program), &Full, {true, false, Near}, true).first)
            << Program << " on '" << Text << "', " << Near;
      }

  // Pairs across the pass's chunks: each word before the other, near the edge and
  // with a distance longer than a chunk, and the second word alone in its chunk.
  for (const auto& [First, Second, FirstAt, SecondAt, Near] :
       std::vector<std::tuple<const char*, const char*, Int64, Int64, Integer>>{
           {"pear", "plum", 65533, 65541, 10}, {"plum", "pear", 65533, 65541, 10},
           {"pear", "plum", 65530, 65540, 10}, {"plum", "pear", 65530, 65540, 10},
           {"pear", "plum", 100, 140000, 150000}, {"plum", "pear", 100, 140000, 150000},
           {"pear", "plum", 131053, 131072, 20}, {"plum", "pear", 131053, 131072, 20}}) {
    AnsiString Text(200000, 'x');
    Text.replace(std::size_t(FirstAt), std::strlen(First), First);
    Text.replace(std::size_t(SecondAt), std::strlen(Second), Second);
    for (const char* Program : {"pear plum ~", "plum pear ~"}) {
      TTrickleStream Full(Text, 4096), Short(Text, 4096);
      EXPECT_EQ(RunProgram(BuildProgram(Program), &Short, {true, false, Near}, false).first,
                RunProgram(BuildProgram(Program), &Full, {true, false, Near}, true).first)
          << Program << ": " << First << " at " << FirstAt << ", " << Second << " at " << SecondAt;
    }
  }

  std::mt19937 Rng(4242);
  const char* const Words[] = {"pear", "plum", "PEAR", "ea", "pe"};
  for (int Round = 0; Round < 300; ++Round) {
    const CodePageScope Scope(Round % 2 ? cpUtf8 : cpWindows1252);
    AnsiString Text(140000 + Rng() % 2000, 'x');
    // Words and separators around the chunks' edges and anywhere else.
    for (int I = Rng() % 6; I > 0; --I) {
      const Int64 Edge = Int64(65536) * (1 + Rng() % 2) - 8 + Int64(Rng() % 16);
      const Int64 At = Rng() % 3 ? Edge : Int64(Rng() % (Text.size() - 8));
      const AnsiString W = Words[Rng() % 5];
      Text.replace(std::size_t(At), W.size(), W);
      if (Rng() % 2) Text[std::size_t(At + Int64(W.size()))] = ' ';
      if (Rng() % 2 && At > 0) Text[std::size_t(At - 1)] = ' ';
    }
    const AnsiString Program = AnsiString(Words[Rng() % 5]) + " " + Words[Rng() % 5] + " ~";
    const TSegment P = BuildProgram(Program);
    const TOptions O{bool(Rng() % 2), bool(Rng() % 2), Integer(1 + Rng() % 40)};
    TTrickleStream Full(Text, 1 + Rng() % 70000), Short(Text, 1 + Rng() % 70000);
    ASSERT_EQ(RunProgram(P, &Short, O, false).first, RunProgram(P, &Full, O, true).first)
        << Program << " round " << Round;
  }
}

// A program nested deeper than the evaluation recurses still answers.
TEST(Verdict, DeepProgramsAnswer) {
  TSegment P = BuildProgram("apple");
  for (int I = 0; I < 5000; ++I) {
    const TSegment Word = BuildProgram(I % 2 ? "worm" : "pear");
    P.AddSegment(&Word);
    P.AddCode(TCodeCell::Int(I % 3 ? rcOr : rcAnd));
  }
  for (const AnsiString& Text : {AnsiString("apple pear worm"), AnsiString("worm")}) {
    TTrickleStream Full(Text, 7), Verdict(Text, 7);
    EXPECT_EQ(RunProgram(P, &Verdict, {}, false).first, RunProgram(P, &Full, {}, true).first)
        << Text;
  }
}

}  // namespace
