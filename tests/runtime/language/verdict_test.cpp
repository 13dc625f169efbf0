// The executer's run without details: the same answer as a full run for random
// programs (malformed ones included), and the work it leaves out.
#include <gtest/gtest.h>

#include <random>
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
