// The file search component's criteria, template refusal, option forwarding and its
// form-file round trip.
#include <gtest/gtest.h>

#include <memory>
#include "filesearch/Qelsearchfilegrep.h"
#include "rtl/Filer.h"
#include "rtl/TypInfo.h"

namespace {

// The selection is a set of enum bits, and getAttr translates it into the bits of the file system.
// The values combine by OR: 63 already contains the bits of 36, so adding fmArchive to fmAnyfile
// still gives 63, and an empty selection gives 0.
TEST(FileGrepTest, AttributeSelectionAsFileSystemBits) {
  struct Row { const char* Name; TQelHxFileAttributes Set; Word Expected; };
  const Row Rows[] = {
      {"default", QelHxBit(fmAnyfile), 63},
      {"read-only and hidden", Byte(QelHxBit(fmReadOnly) | QelHxBit(fmHidden)), 3},
      {"archive and any", Byte(QelHxBit(fmArchive) | QelHxBit(fmAnyfile)), 63},
      {"system and archive", Byte(QelHxBit(fmSystem) | QelHxBit(fmArchive)), 36},
      {"none", 0, 0},
  };
  // One component serves all rows, so a row also shows that SetAttributes replaces the earlier
  // selection: after 63 the second row must give 3, which merging the two would not.
  TQelSearchFileGrep Grep(nullptr);
  EXPECT_EQ(Grep.getAttr(), 63);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Grep.SetAttributes(R.Set);
    EXPECT_EQ(Grep.getAttr(), R.Expected);
  }
}

// Storing a date does not switch its check on. The date and its bit in CheckDates are separate,
// and GetCheckDate gives 0 until the bit for that same date is set, whatever the date object
// holds.
TEST(FileGrepTest, CheckDateIsZeroUnlessSwitchedOn) {
  TQelSearchFileGrep Grep(nullptr);
  Grep.ModifiedBefore()->SetDateTime(EncodeDate(2024, 5, 6));
  EXPECT_EQ(Grep.GetCheckDate(scdModifiedBefore), 0);
  Grep.SetCheckDates(QelHxBit(scdModifiedBefore));
  EXPECT_EQ(Grep.GetCheckDate(scdModifiedBefore), EncodeDate(2024, 5, 6));
  EXPECT_EQ(Grep.GetCheckDate(scdModifiedAfter), 0);
}

// The setter copies the value into the date object the component already owns. Pointers taken
// earlier stay valid, and the caller keeps ownership of Value, which can live on the stack as
// here. The other five dates must still hold their starting value.
TEST(FileGrepTest, SetDateTimeCopiesIntoOneDateOnly) {
  TQelSearchFileGrep Grep(nullptr);
  TQelHxDateTime Value;
  Value.SetDateTime(EncodeDate(2010, 10, 10));
  TQelHxDateTime* Before = Grep.AccessedBefore();
  Grep.SetAccessedBefore(&Value);
  EXPECT_EQ(Grep.AccessedBefore(), Before) << "the owned object stays";
  EXPECT_EQ(Grep.AccessedBefore()->DateTime(), Value.DateTime());
  for (TQelHxDateTime* Other : {Grep.CreatedAfter(), Grep.CreatedBefore(), Grep.AccessedAfter(),
                                Grep.ModifiedAfter(), Grep.ModifiedBefore()})
    EXPECT_EQ(Other->DateTime(), EncodeDate(1990, 1, 1));
}

// The hook is a plain function without captured state, so its count has to live outside the test,
// which resets it before use.
int GRefusals = 0;
void CountRefusal(TComponent*) { ++GRefusals; }

TEST(FileGrepTest, SearchStringRefusesBadExpressions) {
  TQelSearchFileGrep Grep(nullptr);
  // The hook is global and outlives this component. It is cleared further down so that refusals in
  // later tests do not reach CountRefusal.
  QelHxInvalidTemplateHook = CountRefusal;
  GRefusals = 0;
  Grep.SetSearchString("fox OR hound");
  EXPECT_EQ(Grep.SearchString(), "fox OR hound");
  EXPECT_EQ(Grep.Refine()->Template(), "fox OR hound");
  // Two words with no operator between them do not form an expression. The hook is called once,
  // and the accepted text stays in place.
  Grep.SetSearchString("fox hound");
  EXPECT_EQ(GRefusals, 1);
  EXPECT_EQ(Grep.SearchString(), "fox OR hound") << "a refused expression changes nothing";
  // The same text again does not even compile: the log of another compile stays.
  Grep.Refine()->ParseTemplate("fox AND");
  Grep.SetSearchString("fox OR hound");
  // The entry was left by the incomplete "fox AND", which went straight to the refine component
  // and so did not alter SearchString.
  EXPECT_EQ(Grep.Refine()->CompileLog()->Count(), 1);
  QelHxInvalidTemplateHook = nullptr;
  Grep.SetSearchString("(");
  EXPECT_EQ(GRefusals, 1) << "without the hook the refusal is silent";
  EXPECT_EQ(Grep.SearchString(), "fox OR hound");
}

// Nothing is applied by hand: each setter's change notification carries the options over. Every
// value here differs from its default, because setting an equal value sends no notification and
// would prove nothing.
TEST(FileGrepTest, SearchOptionsReachTheRefineComponentAtOnce) {
  TQelSearchFileGrep Grep(nullptr);
  Grep.SearchOptions()->SetMatchCase(true);
  EXPECT_TRUE(Grep.Refine()->MatchCase());
  Grep.SearchOptions()->SetWholeWordsOnly(true);
  Grep.SearchOptions()->SetNearestLength(7);
  EXPECT_TRUE(Grep.Refine()->WholeWordsOnly());
  EXPECT_EQ(Grep.Refine()->NearestLength(), 7);
}

// The exact text also covers the nested objects: the six dates and the search options must write
// no line of their own while they hold their defaults.
TEST(FileGrepStreamingTest, DefaultsWriteOnlyClassAndName) {
  TQelSearchFileGrep Grep(nullptr);
  Grep.SetName("Grep1");
  Grep.SetAbout("not stored");
  EXPECT_EQ(ComponentToText(&Grep), "object Grep1: TQelSearchFileGrep\nend\n");
}

TEST(FileGrepStreamingTest, RoundTripKeepsEveryValue) {
  TQelSearchFileGrep Source(nullptr);
  Source.SetName("Grep1");
  Source.SetInternalFoundList(false);
  Source.SetResultValues(QelHxBit(srsSize) | QelHxBit(srsAttr));
  Source.SetAttributes(QelHxBit(fmReadOnly) | QelHxBit(fmHidden));
  Source.SetCheckDates(QelHxBit(scdCreateAfter) | QelHxBit(scdModifiedBefore));
  // These point at the dates owned by Source, in the same order as CopyDates below, so one index
  // compares matching properties.
  TQelHxDateTime* Dates[6] = {Source.CreatedAfter(), Source.CreatedBefore(), Source.AccessedAfter(),
                              Source.AccessedBefore(), Source.ModifiedAfter(), Source.ModifiedBefore()};
  // Each date gets a different value, so two swapped properties would show. Index 0 gives 10 March
  // 2000 00:30:15 and index 5 gives 15 August 2005 05:30:15. The milliseconds stay 0 because the
  // parts of a date end at seconds.
  for (int I = 0; I < 6; ++I)
    Dates[I]->SetDateTime(EncodeDate(Word(2000 + I), Word(I + 3), Word(10 + I)) + EncodeTime(Word(I), 30, 15, 0));
  Source.SetDirs("/tmp;/var");
  Source.SetFileMasks("*.txt;*.log");
  Source.SetMinSize(10);
  // 5 << 30 is 5368709120, which does not fit in 32 bits. The cast must come before the shift, and
  // the value shows that sizes are written and read in full width.
  Source.SetMaxSize(Int64(5) << 30);
  Source.SetThreadedSearch(false);
  Source.SetThreadPriority(tpHigher);
  Source.SetRecurseSubDirs(false);
  Source.SetFollowLinks(false);
  Source.SetNamedFiles(true);
  Source.SetMaxDepth(3);
  Source.SetExcludeMasks(".git;*.o");
  Source.SetIgnoreCaseMasks(true);
  Source.SetSkipHidden(true);
  Source.SetSkipBinary(true);
  Source.SearchOptions()->SetNearestLength(12);
  Source.SearchOptions()->SetMatchCase(true);
  Source.SearchOptions()->SetWholeWordsOnly(true);
  // The expression has to be a valid one: a refused text would leave SearchString as it was, and
  // there would be nothing to carry through the file.
  Source.SetSearchString("fox NEAR hound");
  Source.SetDlgBuilderOptions(0);
  const AnsiString Text = ComponentToText(&Source);
  EXPECT_EQ(Text.find("About"), AnsiString::npos);

  std::unique_ptr<TComponent> Read(ReadComponentResText(Text, nullptr));
  auto* Copy = dynamic_cast<TQelSearchFileGrep*>(Read.get());
  ASSERT_NE(Copy, nullptr);
  // Equal texts alone are not enough: a property the writer left out would be absent from both.
  // The checks that follow compare the loaded values themselves.
  EXPECT_EQ(ComponentToText(Copy), Text);
  EXPECT_FALSE(Copy->InternalFoundList());
  EXPECT_EQ(Copy->ResultValues(), Source.ResultValues());
  EXPECT_EQ(Copy->Attributes(), Source.Attributes());
  EXPECT_EQ(Copy->CheckDates(), Source.CheckDates());
  TQelHxDateTime* CopyDates[6] = {Copy->CreatedAfter(), Copy->CreatedBefore(), Copy->AccessedAfter(),
                                  Copy->AccessedBefore(), Copy->ModifiedAfter(), Copy->ModifiedBefore()};
  // A date is a floating-point number rebuilt from its parts on loading, so the last bits may
  // differ; the comparison allows for that rounding. The index printed on failure tells which date
  // it was.
  for (int I = 0; I < 6; ++I) EXPECT_DOUBLE_EQ(CopyDates[I]->DateTime(), Dates[I]->DateTime()) << I;
  EXPECT_EQ(Copy->Dirs(), "/tmp;/var");
  EXPECT_EQ(Copy->FileMasks(), "*.txt;*.log");
  EXPECT_EQ(Copy->MinSize(), 10);
  EXPECT_EQ(Copy->MaxSize(), Int64(5) << 30);
  EXPECT_FALSE(Copy->ThreadedSearch());
  EXPECT_EQ(Copy->ThreadPriority(), tpHigher);
  EXPECT_FALSE(Copy->RecurseSubDirs());
  EXPECT_FALSE(Copy->FollowLinks());
  EXPECT_NE(Text.find("FollowLinks = False"), AnsiString::npos);
  EXPECT_TRUE(Copy->NamedFiles());
  EXPECT_EQ(Copy->MaxDepth(), 3);
  EXPECT_EQ(Copy->ExcludeMasks(), ".git;*.o");
  EXPECT_TRUE(Copy->IgnoreCaseMasks());
  EXPECT_TRUE(Copy->SkipHidden());
  EXPECT_TRUE(Copy->SkipBinary());
  EXPECT_EQ(Copy->SearchOptions()->NearestLength(), 12);
  EXPECT_TRUE(Copy->Refine()->MatchCase()) << "the loaded options reach the refine component";
  EXPECT_TRUE(Copy->SearchOptions()->WholeWordsOnly());
  EXPECT_EQ(Copy->SearchString(), "fox NEAR hound");
  EXPECT_EQ(Copy->DlgBuilderOptions(), 0);
}

// A form file lists a date's parts day first, so a leap day read part by part would
// pass through a date that does not exist (29 February 1990) and fail to load.
TEST(FileGrepStreamingTest, LeapDaysAndMonthEndsReadBack) {
  // Only the leap day would fail if the parts were applied singly. The others would pass through
  // 30 or 31 January 1990, both real dates, before reaching April or December.
  const TDateTime Values[] = {
      EncodeDate(2000, 2, 29) + EncodeTime(12, 30, 0, 0),
      EncodeDate(2024, 4, 30),
      EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 0),
  };
  for (TDateTime Value : Values) {
    TQelSearchFileGrep Source(nullptr);
    Source.SetName("Grep1");
    // Two dates are set in one component, so the reader has to gather and complete the parts of
    // each one separately.
    Source.ModifiedAfter()->SetDateTime(Value);
    Source.CreatedBefore()->SetDateTime(Value);
    std::unique_ptr<TComponent> Read(ReadComponentResText(ComponentToText(&Source), nullptr));
    auto* Copy = dynamic_cast<TQelSearchFileGrep*>(Read.get());
    ASSERT_NE(Copy, nullptr);
    EXPECT_DOUBLE_EQ(Copy->ModifiedAfter()->DateTime(), Value);
    EXPECT_DOUBLE_EQ(Copy->CreatedBefore()->DateTime(), Value);
  }
}

// A form file written before FollowLinks and the walk controls existed loads with
// the walk of then: links followed, no depth limit, nothing left out, binary files
// searched; and a component at those defaults writes none of them.
TEST(FileGrepStreamingTest, FormFileWithoutFollowLinksFollowsThem) {
  const AnsiString Text =
      "object Grep1: TQelSearchFileGrep\n  Dirs = '/tmp'\n  RecurseSubDirs = False\nend\n";
  std::unique_ptr<TComponent> Read(ReadComponentResText(Text, nullptr));
  auto* Copy = dynamic_cast<TQelSearchFileGrep*>(Read.get());
  ASSERT_NE(Copy, nullptr);
  EXPECT_TRUE(Copy->FollowLinks());
  EXPECT_FALSE(Copy->RecurseSubDirs());
  EXPECT_EQ(Copy->Dirs(), "/tmp");
  EXPECT_FALSE(Copy->NamedFiles());
  EXPECT_EQ(Copy->MaxDepth(), 0);
  EXPECT_EQ(Copy->ExcludeMasks(), "");
  EXPECT_FALSE(Copy->IgnoreCaseMasks());
  EXPECT_FALSE(Copy->SkipHidden());
  EXPECT_FALSE(Copy->SkipBinary());
  // The text must come back character for character: the two properties that differ from their
  // defaults, in published order, and nothing for those the reader filled in.
  EXPECT_EQ(ComponentToText(Copy), Text);
}

// 30 February exists in no year, so neither the order of the parts nor a different year could make
// this date valid. Only the base Exception is required, and the unique_ptr frees the component
// should the load return one after all.
TEST(FileGrepStreamingTest, ImpossibleDateInFormFileIsAReadError) {
  const AnsiString Text =
      "object Grep1: TQelSearchFileGrep\n  ModifiedAfter.Day = 30\n  ModifiedAfter.Month = 2\nend\n";
  EXPECT_THROW(std::unique_ptr<TComponent>(ReadComponentResText(Text, nullptr)), Exception);
}

// The published order is also the order of lines in a form file, so moving a property changes the
// files written. A new property needs its name at the matching place in this list.
TEST(FileGrepStreamingTest, PublishedInOrder) {
  const char* const Expected[] = {
      "Name", "Tag", "About", "InternalFoundList", "ResultValues", "AccessedAfter",
      "AccessedBefore", "Attributes", "CheckDates", "CreatedAfter", "CreatedBefore", "Dirs",
      "FileMasks", "MinSize", "MaxSize", "ModifiedAfter", "ModifiedBefore", "ThreadedSearch",
      "ThreadPriority", "RecurseSubDirs", "FollowLinks", "NamedFiles", "MaxDepth", "ExcludeMasks",
      "IgnoreCaseMasks", "SkipHidden", "SkipBinary", "IndexFile",
      "OnFinished", "OnCancel", "OnFound", "OnDirChange",
      "OnEnd", "OnFileChange", "OnFileError", "OnBinaryFile", "SearchOptions", "SearchString",
      "DlgBuilderOptions", "OnDlgHelpClick", "OnDlgCustomize"};
  TQelSearchFileGrep Grep(nullptr);
  std::vector<const TPropInfo*> Props = GetPropList(&Grep);
  // Stopping on a wrong count keeps the loop from reading past the end of Expected.
  ASSERT_EQ(Props.size(), std::size(Expected));
  for (std::size_t I = 0; I < Props.size(); ++I) EXPECT_EQ(Props[I]->Name, Expected[I]);
}

}  // namespace
