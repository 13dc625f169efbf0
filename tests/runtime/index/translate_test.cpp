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

// With the build's counts: the rarest trigram alone where it is in few files, the next
// rarest that does not overlap it where it is in many; one in no file at all is the
// rarest of all.
TEST(IndexTranslate, Fts5CandidatesAskForTheTrigramsCountedRarest) {
  CodePageScope Utf8(cpUtf8);
  const TQelTrigramFiles Files = {
      {"QUE", 8000}, {"UEM", 200}, {"EMB", 7900}, {"MBR", 200}, {"BRA", 200}, {"RAS", 9000}, {"AST", 14000},
      {"XYL", 200},  {"YLO", 6000}, {"LOF", 7500}, {"OFR", 200}, {"FRO", 16000}, {"RON", 12000}, {"OND", 13000},
      {"THE", 19000}, {"HER", 15000}, {"ERE", 9000}, {"REA", 5000}, {"EAF", 1500}, {"AFT", 3000},
      {"FTE", 2500}, {"TER", 12000}, {"DOG", 5000}, {"OGS", 1200}, {"FOX", 300}};
  const struct {
    const char* Expression;
    const char* Query;
  } Cases[] = {
      {"fox", "\"FOX\""},
      {"quembrast", "\"UEM\""},  // not QUE, whose letters look rarest
      {"xylofrond NEAR quembrast", "(\"XYL\" AND \"UEM\")"},
      {"thereafter", "(\"EAF\" AND \"FTE\")"},  // in many files: the next rarest apart from it
      {"dogs", "(\"DOG\" AND \"OGS\")"},         // too short for two apart
      {"zzyzx", "\"ZZY\""},                          // in no text at all
      {"fox OR quembrast", "(\"FOX\" OR \"UEM\")"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(QelIndexToFts5Candidates(ConditionOf(C.Expression), &Files), C.Query) << C.Expression;
  EXPECT_EQ(QelIndexTrigrams(ConditionOf("dogs OR fox")), (std::vector<std::string>{"DOG", "OGS", "FOX"}));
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
