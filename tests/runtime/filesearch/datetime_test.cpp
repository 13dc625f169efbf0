// The date value: its parts, the validity of each change, and assignment.
#include <gtest/gtest.h>

#include "filesearch/Qelsearchfilegrep.h"

namespace {

void ExpectParts(const TQelHxDateTime& D, Word Day, Word Month, Word Year, Word Hour, Word Min, Word Sec) {
  EXPECT_EQ(D.Day(), Day);
  EXPECT_EQ(D.Month(), Month);
  EXPECT_EQ(D.Year(), Year);
  EXPECT_EQ(D.Hour(), Hour);
  EXPECT_EQ(D.Minute(), Min);
  EXPECT_EQ(D.Second(), Sec);
}

TEST(DateTimeTest, StartsAtFirstOfJanuary1990) {
  TQelHxDateTime D;
  ExpectParts(D, 1, 1, 1990, 0, 0, 0);
  EXPECT_EQ(D.DateTime(), EncodeDate(1990, 1, 1));
  // Part indexes run from 0 for the day to 5 for the second. An index on either side of that range
  // reads as 0 and does not raise.
  EXPECT_EQ(D.GetWord(6), 0);
  EXPECT_EQ(D.GetWord(-1), 0);
}

TEST(DateTimeTest, PartsChangeIndependently) {
  TQelHxDateTime D;
  D.SetHour(13);
  ExpectParts(D, 1, 1, 1990, 13, 0, 0);
  D.SetDay(15);
  ExpectParts(D, 15, 1, 1990, 13, 0, 0);
  D.SetMinute(59);
  D.SetSecond(30);
  D.SetYear(2024);
  D.SetMonth(2);
  ExpectParts(D, 15, 2, 2024, 13, 59, 30);
}

// Each row sets its month while the day is still 1, so that step is valid and only the SetWord
// under test can fail. For the first row the value is 1 April 1990 before day 31 is tried.
TEST(DateTimeTest, ImpossiblePartsRaiseAndKeepTheValue) {
  struct Row { const char* Name; Word Month, Day; Integer Index; Word Value; };
  const Row Rows[] = {
      {"day 31 in April", 4, 1, 0, 31},
      {"29 February 1990", 2, 1, 0, 29},
      {"month 13", 1, 1, 1, 13},
      {"hour 24", 1, 1, 3, 24},
      {"minute 60", 1, 1, 4, 60},
      {"second 60", 1, 1, 5, 60},
      {"day 0", 1, 1, 0, 0},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TQelHxDateTime D;
    D.SetMonth(R.Month);
    const TDateTime Before = D.DateTime();
    EXPECT_THROW(D.SetWord(R.Index, R.Value), EConvertError);
    // The whole value is compared, so a change applied in part before the exception would show.
    EXPECT_EQ(D.DateTime(), Before);
  }
  // A date is reached only through valid intermediate dates.
  TQelHxDateTime D;
  // 29 January 1990 is valid, but February 1990 has 28 days, so the month change fails. To reach a
  // leap day through the setters, set the leap year and the month before the day.
  D.SetDay(29);
  EXPECT_THROW(D.SetMonth(2), EConvertError);
}

TEST(DateTimeTest, MillisecondsSurviveTimePartsAndAssignmentNotDateParts) {
  TQelHxDateTime Source;
  // The 250 milliseconds are not among the six parts, so these checks compare DateTime itself.
  Source.SetDateTime(EncodeDate(2021, 6, 15) + EncodeTime(8, 30, 0, 250));
  TQelHxDateTime Copy;
  Copy.Assign(&Source);
  EXPECT_EQ(Copy.DateTime(), Source.DateTime()) << "Assign copies exactly";
  Copy.SetMinute(31);
  EXPECT_EQ(Copy.DateTime(), EncodeDate(2021, 6, 15) + EncodeTime(8, 31, 0, 250));
  // Changing the minute kept the 250 milliseconds; changing the day rebuilds the time from whole
  // seconds, giving 08:31:00.000.
  Copy.SetDay(16);
  EXPECT_EQ(Copy.DateTime(), EncodeDate(2021, 6, 16) + EncodeTime(8, 31, 0, 0));
  TQelSearchOptions NotADate;
  EXPECT_THROW(Copy.Assign(&NotADate), EConvertError);
}

TEST(DateTimeTest, SetDateAndSetTimeTakeOneHalf) {
  TQelHxDateTime D;
  D.SetDateTime(EncodeDate(2020, 3, 4) + EncodeTime(5, 6, 7, 0));
  // Each argument carries a half that must be ignored: 23:00 here, and 1 January 1999 in the
  // SetTime call below.
  D.SetDate(EncodeDate(2001, 2, 3) + EncodeTime(23, 0, 0, 0));
  ExpectParts(D, 3, 2, 2001, 5, 6, 7);
  D.SetTime(EncodeDate(1999, 1, 1) + EncodeTime(9, 8, 7, 0));
  ExpectParts(D, 3, 2, 2001, 9, 8, 7);
}

}  // namespace
