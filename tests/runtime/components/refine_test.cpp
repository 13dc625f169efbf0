// The refine component: compiling with and without case, searching texts and
// streams, and what a failed compile or a failing stream leaves behind.
#include <gtest/gtest.h>

#include "components/Qelrefineunit.h"
#include "rtl/CodePage.h"
#include "support/code_page_scope.h"
#include "support/failing_stream.h"

namespace {

// The result already holds a word that none of the searches would give. If it is still there after
// a call, the call did not write to the details.
TQelRefineDetail Sentinel() {
  TQelRefineDetail D(1);
  D[0].Word = "untouched";
  return D;
}

TEST(RefineTest, SearchesByCaseSetting) {
  struct Row { const char* Template; bool MatchCase; const char* Text; bool Expected; };
  // Case decides the second row: the words are both present, but as "Pear" and "APPLE". The last
  // two rows show that an empty template and a wrong one match nothing, even where the text
  // contains the word.
  const Row Rows[] = {
      {"apple and pear", false, "Pear APPLE", true},
      {"apple and pear", true, "Pear APPLE", false},
      {"apple AND pear", true, "apple, pear", true},
      {"apple AND pear", true, "Apple, pear", false},
      {"(fox OR hound) AND NOT cat", false, "The Hound sleeps", true},
      {"(fox OR hound) AND NOT cat", false, "the fox and the CAT", false},
      {"fox NEAR hound", false, "fox and hound", true},
      {"", false, "anything", false},
      {"apple AND", false, "apple", false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::string(R.Template) + " / " + R.Text);
    TQelRefine Refine(nullptr);
    Refine.SetMatchCase(R.MatchCase);
    Refine.SetTemplate(R.Template);
    EXPECT_EQ(Refine.SearchTemplate(R.Text), R.Expected);
  }
}

TEST(RefineTest, ParseTemplateKeepsProgramAndLog) {
  TQelRefine Refine(nullptr);
  EXPECT_TRUE(Refine.ParseTemplate("apple - worm"));
  // Operators follow their operands: "not" applies to WORM, the word just before it, and "and"
  // then joins the result to APPLE. The words are in upper case because case is not being matched.
  EXPECT_EQ(Dump(*Refine.Program()), "word \"APPLE\", word \"WORM\", not, and");
  EXPECT_EQ(Refine.CompileLog()->Count(), 0);

  EXPECT_FALSE(Refine.ParseTemplate("apple AND"));
  EXPECT_EQ(Refine.Program()->Count(), 0) << "a rejected expression leaves no program";
  ASSERT_EQ(Refine.CompileLog()->Count(), 1);
  EXPECT_EQ(Refine.CompileLog()->Get(0), "syntax error at line 2");
  // Where and why, in the expression as given (not upper-cased).
  EXPECT_TRUE(Refine.SyntaxError().Failed);
  // "apple AND" has nine characters, so column 10 is the place just after the end, where a word is
  // missing. The caret line has nine spaces for the same reason.
  EXPECT_EQ(Refine.SyntaxError().Column, 10);
  EXPECT_EQ(Refine.SyntaxError().Message, "apple AND\n         ^\nline 1, column 10: AND needs a word after it");

  // With case matching on, the word goes into the program as it was typed instead of in upper
  // case.
  Refine.SetMatchCase(true);
  EXPECT_TRUE(Refine.ParseTemplate("Apple"));
  EXPECT_EQ(Dump(*Refine.Program()), "word \"Apple\"");
  EXPECT_EQ(Refine.CompileLog()->Count(), 0) << "a correct compile empties the log";
  EXPECT_FALSE(Refine.SyntaxError().Failed) << "and forgets the last error";
}

TEST(RefineTest, DetailsOnlyAfterACompletedRun) {
  TQelRefine Refine(nullptr);
  // The same details pass through all three calls that must not write to them, and only the last
  // search, which completes, replaces the content.
  TQelRefineDetail Details = Sentinel();
  Refine.SetTemplate("");
  EXPECT_FALSE(Refine.SearchTemplateEx("apple", Details));
  EXPECT_EQ(Details[0].Word, "untouched") << "empty program: nothing is run";

  Refine.SetTemplate("apple AND");
  EXPECT_FALSE(Refine.SearchTemplateEx("apple", Details));
  EXPECT_EQ(Details[0].Word, "untouched") << "syntax error: nothing is run";

  Refine.SetTemplate("pie OR apple");
  TFailingStream Broken;
  EXPECT_FALSE(Refine.SearchTemplateInStream(&Broken, Details)) << "a failing run is no match";
  EXPECT_EQ(Details[0].Word, "untouched");

  // The items follow the words of the template, not of the text, so PIE comes first although apple
  // is found earlier. The positions are byte offsets counted from 0: the second apple starts after
  // "apple pie, ", which is 11 bytes.
  EXPECT_TRUE(Refine.SearchTemplateEx("apple pie, apple", Details));
  ASSERT_EQ(Details.size(), 2u);
  EXPECT_EQ(Details[0].Word, "PIE");
  ASSERT_EQ(Details[1].Positions.size(), 2u);
  EXPECT_EQ(Details[1].Positions[0].Position, 0);
  EXPECT_EQ(Details[1].Positions[1].Position, 11);
}

// The searches with a sink give the records of the ones that collect them: bytes
// searched where they are as SearchTemplateEx searches its upper-cased copy (which ends
// at a zero byte and holds wildcard matches in upper case); a failing run tells the
// sink that its records do not stand.
TEST(RefineTest, SinkSearchesGiveTheCollectedRecords) {
  // The sink rebuilds the same structure that the collecting searches fill, so both results can be
  // compared through one function.
  struct TKeep : TQelRefineDetailSink {
    TQelRefineDetail Got;
    bool Dropped = false;
    void Word(const AnsiString& W) override { Got.push_back({W, {}}); }
    // Got.back() needs an item to exist, so this relies on Word being called before the positions
    // that belong to that word.
    void Position(Integer P, const AnsiString& T) override { Got.back().Positions.push_back({T, P}); }
    void Failed() override { Dropped = true; }
  };
  // Each word becomes "WORD: position position;", and "=text" follows a position only if a matched
  // text was recorded. Plain words leave it empty, as in "PIE: 6;", while wildcards give "0=AP".
  const auto Records = [](const TQelRefineDetail& D) {
    std::string R;
    for (const TQelRefineDetailItem& Item : D) {
      R += Item.Word + ":";
      for (const TQelRefineDetailPositionItem& P : Item.Positions)
        R += " " + std::to_string(P.Position) + (P.Text.empty() ? "" : "=" + P.Text);
      R += ";";
    }
    return R;
  };
  struct Row { const char* Template; bool MatchCase; std::string Text; const char* Expected; };
  // In the "caf?" row the question mark takes one byte, so the match ends with C3, the first of
  // the two bytes of the accented letter. The rows with a zero byte pass the length 9, as the
  // literal alone would end at the zero. Without case the second pear is not reached; with case it
  // is found at 5.
  const Row Rows[] = {
      {"ap* OR pie", false, "Apple pie, APE", "AP*: 0=AP 11=AP;PIE: 6;"},
      {"ap* OR pie", true, "Apple pie, ape", "ap*: 11=ap;pie: 6;"},
      {"caf?", false, "x caf\xC3\xA9", "CAF?: 2=CAF\xC3;"},
      {"pear", false, std::string("pear\0pear", 9), "PEAR: 0;"},
      {"pear", true, std::string("pear\0pear", 9), "pear: 0 5;"},
      {"pear NEAR fig", false, "a fig, a Pear", "PEAR: 9;FIG: 2;"},
  };
  {
    // The code page holds for this block only, so the failing stream below is searched under the
    // one that was set before.
    const CodePageScope Utf8(cpUtf8);
    for (const Row& R : Rows) {
      SCOPED_TRACE(R.Template + std::string(R.MatchCase ? " case" : ""));
      TQelRefine Refine(nullptr);
      Refine.SetMatchCase(R.MatchCase);
      Refine.SetTemplate(R.Template);
      TQelRefineDetail Collected;
      const bool Matched = Refine.SearchTemplateEx(R.Text, Collected);
      EXPECT_EQ(Records(Collected), R.Expected);
      TKeep Sink;
      // The byte search must agree with the collecting one in its result as well as in its
      // records.
      EXPECT_EQ(Refine.SearchTemplateInBytes(R.Text.data(), Int64(R.Text.size()), Sink), Matched);
      EXPECT_EQ(Records(Sink.Got), R.Expected);
      EXPECT_FALSE(Sink.Dropped);
    }
  }
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("pie OR apple");
  TFailingStream Broken;
  TKeep Sink;
  // A sink receives records while the search runs, so returning false is not enough: Failed has to
  // be called to tell it to discard what it has.
  EXPECT_FALSE(Refine.SearchTemplateInStream(&Broken, Sink));
  EXPECT_TRUE(Sink.Dropped);
}

TEST(RefineTest, ZeroByteEndsTheTextButNotTheStream) {
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("pear");
  // The length is 5 + 1 + 4 = 10 and has to be given, because a literal without it would be cut at
  // the zero byte. The second word starts at 6, the position the stream search reports.
  const AnsiString Text("apple\0pear", 10);
  EXPECT_FALSE(Refine.SearchTemplate(Text));
  TMemoryStream Stream;
  Stream.Write(Text.data(), Int64(Text.size()));
  Stream.SetPosition(7);  // searched from its beginning whatever its position
  TQelRefineDetail Details;
  EXPECT_TRUE(Refine.SearchTemplateInStream(&Stream, Details));
  EXPECT_EQ(Details.at(0).Positions.at(0).Position, 6);
}

// Letters outside ASCII fold by the code page in a text and in a stream alike: the
// word is found in the case it was typed in, and in the other.
TEST(RefineTest, NonAsciiLettersFoldInTextsAndStreams) {
  // In Windows-1252 the accented letter is one byte, E9 or C9. In UTF-8 it is two, and only the
  // second differs between the cases, A9 or 89, so folding must work on characters, not single
  // bytes.
  struct TCase {
    TAnsiCodePage CodePage;
    AnsiString Lower, Upper;
  };
  const TCase Cases[] = {{cpWindows1252, "caf\xE9", "CAF\xC9"},
                         {cpUtf8, "caf\xC3\xA9", "CAF\xC3\x89"},
                         {cpUtf8, "na\xC3\xAFve", "NA\xC3\x8FVE"}};
  for (const TCase& C : Cases) {
    // The scope is opened before the template is set, so that the template and the texts are
    // folded by the same code page.
    const CodePageScope Scope(C.CodePage);
    for (const AnsiString& Typed : {C.Lower, C.Upper}) {
      TQelRefine Refine(nullptr);
      Refine.SetTemplate(Typed);
      for (const AnsiString& Text : {C.Lower, C.Upper}) {
        SCOPED_TRACE(Typed + " in " + Text);
        EXPECT_TRUE(Refine.SearchTemplate("x " + Text));
        TMemoryStream Stream;
        Stream.Write(Text.data(), Int64(Text.size()));
        TQelRefineDetail Details;
        EXPECT_TRUE(Refine.SearchTemplateInStream(&Stream, Details));
        // The switch takes effect without setting the template again. With case matched, the word
        // is found only where text and template are the same bytes. It is switched back below
        // because Refine also serves the next text.
        Refine.SetMatchCase(true);
        EXPECT_EQ(Refine.SearchTemplateInStream(&Stream, Details), Typed == Text);
        Refine.SetMatchCase(false);
      }
    }
  }
}

TEST(RefineTest, OptionsReachTheExecuter) {
  TQelRefine Refine(nullptr);
  Refine.SetTemplate("app");
  // By default a word matches inside a longer one, so the failure after SetWholeWordsOnly comes
  // from the option alone.
  EXPECT_TRUE(Refine.SearchTemplate("apple"));
  Refine.SetWholeWordsOnly(true);
  EXPECT_FALSE(Refine.SearchTemplate("apple"));
  Refine.SetTemplate("apple NEAR pie");
  EXPECT_TRUE(Refine.SearchTemplate("apple pie"));
  // The distance runs from start to start: apple is at 0 and pie at 6, although only one space
  // lies between them. The limit is exclusive, so 6 rejects this pair.
  Refine.SetNearestLength(6);
  EXPECT_FALSE(Refine.SearchTemplate("apple pie")) << "6 bytes apart is not nearer than 6";
}

TEST(RefineTest, TemplateThroughTheBaseClass) {
  TQelRefine Refine(nullptr);
  // Setting the template through the base reference must reach the same value that the derived
  // class returns, in both directions.
  TQelSearchBaseDlgComponent& Base = Refine;
  Base.SetTemplate("fox");
  EXPECT_EQ(Refine.Template(), "fox");
  EXPECT_EQ(Base.GetTemplate(), "fox");
}

}  // namespace
