// The candidate condition of a compiled expression and its forms for other engines:
// what narrows, what widens (short words, wildcards, NOT, bytes beyond ASCII).
#include <gtest/gtest.h>

#include "support/code_page_scope.h"
#include "index/Qelsearchindex.h"

namespace {

TQelIndexCondition ConditionOf(const std::string& Expression, bool MatchCase = false) {
  TQelRefine Refine(nullptr);
  Refine.SetMatchCase(MatchCase);
  EXPECT_TRUE(Refine.ParseTemplate(Expression)) << Expression;
  return QelIndexCondition(*Refine.Program());
}

std::string Fts(const std::string& Expression, bool MatchCase = false) {
  return QelIndexToFts5(ConditionOf(Expression, MatchCase));
}

TEST(IndexTranslate, Fts5ConditionOfExpressions) {
  CodePageScope Utf8(cpUtf8);
  const struct {
    const char* Expression;
    const char* Query;
  } Cases[] = {
      {"fox", "\"FOX\""},
      {"fox AND hound", "(\"FOX\" AND \"HOUND\")"},
      {"fox NEAR hound", "(\"FOX\" AND \"HOUND\")"},
      {"fox OR hound", "(\"FOX\" OR \"HOUND\")"},
      {"(fox OR hound) AND cat", "((\"FOX\" OR \"HOUND\") AND \"CAT\")"},
      {"a AND b AND c", ""},                    // short words narrow nothing
      {"fox OR ox", ""},                        // an OR with a side that narrows nothing
      {"fox AND ox", "\"FOX\""},                // ... but an AND keeps its other side
      {"fox AND NOT cat", "\"FOX\""},           // NOT rules nothing out
      {"fox - cat", "\"FOX\""},
      {"NOT fox", ""},
      {"qu*ck", ""},                            // runs of two bytes around the wildcard
      {"quic?ly", "\"QUIC\""},
      {"*hound*", "\"HOUND\""},
      {"\"the quick\"", "\"THE QUICK\""},
      {"\"it's here\"", "\"IT'S HERE\""},
      {"été", ""},                              // no ASCII run of three
      {"caféine", "(\"CAF\" AND \"INE\")"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Fts(C.Expression), C.Query) << C.Expression;
  }
  // With the case kept the runs are still upper-cased: the index holds folded text.
  EXPECT_EQ(Fts("Fox AND hound", true), "(\"FOX\" AND \"HOUND\")");
  // A quote inside a text is doubled, as FTS5 strings escape it.
  TQelIndexCondition Quoted;
  Quoted.Kind = TQelIndexCondition::ikText;
  Quoted.Text = "A\"B";
  EXPECT_EQ(QelIndexToFts5(Quoted), "\"A\"\"B\"");
}

// The index's own query: each text an AND of its two rarest trigrams that do not
// overlap (overlapping ones when it is too short for two apart, all of a text of up
// to four bytes).
TEST(IndexTranslate, Fts5CandidatesAskForAFewRareTrigrams) {
  CodePageScope Utf8(cpUtf8);
  const struct {
    const char* Expression;
    const char* Query;
  } Cases[] = {
      {"fox", "\"FOX\""},
      {"dogs", "(\"DOG\" AND \"OGS\")"},
      {"hound", "(\"HOU\" AND \"UND\")"},  // too short for two apart: the rarest two
      {"xylofrond", "(\"XYL\" AND \"OFR\")"},
      {"xylofrond NEAR quembrast", "((\"XYL\" AND \"OFR\") AND (\"QUE\" AND \"MBR\"))"},
      {"fox OR xylofrond", "(\"FOX\" OR (\"XYL\" AND \"OFR\"))"},
      {"\"the quick\"", "(\"THE\" AND \"QUI\")"},  // the rarest first, then what still fits
      {"a AND b", ""},
      {"fox AND NOT cat", "\"FOX\""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(QelIndexToFts5Candidates(ConditionOf(C.Expression)), C.Query) << C.Expression;
}

TEST(IndexTranslate, OtherEngines) {
  CodePageScope Utf8(cpUtf8);
  TQelRefine Refine(nullptr);
  ASSERT_TRUE(Refine.ParseTemplate("(fox OR \"big dog\") AND \"50_50\" AND NOT cat"));
  const TQelIndexCondition C = QelIndexCondition(*Refine.Program());
  std::vector<std::string> Params;
  EXPECT_EQ(QelIndexToPostgres(C, "search", Params), "((search LIKE $1 OR search LIKE $2) AND search LIKE $3)");
  EXPECT_EQ(Params, (std::vector<std::string>{"%FOX%", "%BIG DOG%", "%50\\_50%"}));
  EXPECT_EQ(QelIndexToTsQuery(C), "(('fox':* | ('big' <-> 'dog')) & ('50' <-> '50'))");
  EXPECT_EQ(QelIndexToLucene(C), "((*fox* OR \"big dog\") AND \"50 50\")");
  Params.clear();
  ASSERT_TRUE(Refine.ParseTemplate("NOT fox"));
  EXPECT_EQ(QelIndexToPostgres(QelIndexCondition(*Refine.Program()), "search", Params), "true");
  EXPECT_TRUE(Params.empty());
}

}  // namespace
