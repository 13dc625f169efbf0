// Dates, times, system times, file times and DOS date-times.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include "rtl/SysUtils.h"

namespace {

// Checks the conversions between date-time numbers, split dates and times, system times, 64-bit
// file times and packed DOS words, mostly by converting a value forth and back. Ticks and
// FromTicks join and split the two halves of a file time, so that tests can state it as one
// number, and St builds a system time from its parts. File times are reached by way of system
// times, and DOS words by way of file times. The local-time tests run in a fixture that sets the
// TZ variable and then restores it, as the zone is shared by the whole process.
std::uint64_t Ticks(const TFileTime& T) { return (std::uint64_t(T.dwHighDateTime) << 32) | T.dwLowDateTime; }

// The cast to Cardinal keeps the low 32 bits and the shift supplies the rest, so 0x100000000
// becomes high 1, low 0.
TFileTime FromTicks(std::uint64_t V) {
  TFileTime T;
  T.dwLowDateTime = Cardinal(V);
  T.dwHighDateTime = Cardinal(V >> 32);
  return T;
}

TSystemTime St(Word Y, Word Mo, Word D, Word H = 0, Word Mi = 0, Word S = 0, Word Ms = 0) {
  TSystemTime T;
  T.wYear = Y; T.wMonth = Mo; T.wDay = D; T.wHour = H; T.wMinute = Mi; T.wSecond = S; T.wMilliseconds = Ms;
  return T;
}

TEST(DateTest, EncodeDateKnownDays) {
  // Day 0 is 30 December 1899 and earlier dates are negative. 1 March 1900 is day 61: 1 January is
  // day 2, then come 31 days and the 28 of a February that is not a leap month.
  const struct { Word Y, M, D; double Days; } kCases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
      {2000, 1, 1, 36526}, {2000, 2, 29, 36585}, {1899, 12, 29, -1}, {1, 1, 1, -693593},
      {9999, 12, 31, 2958465},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
    EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Days);
    Word Y, M, D;
    DecodeDate(C.Days, Y, M, D);
    EXPECT_EQ(Y, C.Y);
    EXPECT_EQ(M, C.M);
    EXPECT_EQ(D, C.D);
  }
}

TEST(DateTest, EveryDayOfFourHundredYearsRoundTrips) {
  // One Gregorian cycle holds every leap-year rule.
  Word Y = 0, M = 0, D = 0;
  DecodeDate(EncodeDate(1899, 12, 31), Y, M, D);
  // The span is 146097 days, with the end date left out. It holds 2000, a leap year, and 2100 and
  // 2200, which are not, so both century rules are met.
  for (int Day = int(EncodeDate(1900, 1, 1)); Day < int(EncodeDate(2300, 1, 1)); ++Day) {
    DecodeDate(Day, Y, M, D);
    ASSERT_EQ(EncodeDate(Y, M, D), Day) << Y << "-" << M << "-" << D;
  }
}

TEST(DateTest, ImpossiblePartsRaiseConvertError) {
  // Each row breaks one limit: the length of a month, with and without a leap year, a month or day
  // of 0, a month of 13, a day of 32, and the years on either side of 1 to 9999.
  const struct { Word Y, M, D; } kDates[] = {
      {2001, 2, 29}, {1900, 2, 29}, {2000, 2, 30}, {2024, 4, 31}, {2024, 0, 1},
      {2024, 13, 1}, {2024, 1, 0}, {2024, 1, 32}, {0, 1, 1}, {10000, 1, 1},
  };
  for (const auto& C : kDates) {
    SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D);
    EXPECT_THROW(EncodeDate(C.Y, C.M, C.D), EConvertError);
    TDateTime Out = 7;
    EXPECT_FALSE(TryEncodeDate(C.Y, C.M, C.D, Out));
  }
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
  // In each row one part is the first value past its range, the others being 0. Hour 24 is refused
  // too, not read as the next midnight.
  const struct { Word H, M, S, Ms; } kTimes[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& C : kTimes) {
    SCOPED_TRACE(testing::Message() << C.H << ":" << C.M << ":" << C.S << "." << C.Ms);
    EXPECT_THROW(EncodeTime(C.H, C.M, C.S, C.Ms), EConvertError);
  }
}

TEST(DateTest, TimesDecodeExactlyUpToTheLastMillisecond) {
  const struct { Word H, M, S, Ms; } kTimes[] = {
      {0, 0, 0, 0}, {0, 0, 0, 1}, {6, 0, 0, 0}, {12, 34, 56, 789}, {23, 59, 59, 999},
  };
  for (const auto& C : kTimes) {
    // The time is added to a date of some 45000 days because the whole part takes up bits of the
    // double. The fraction is then less exact than the time alone, and decoding has to round to
    // the nearest millisecond to give the same parts back.
    const TDateTime DT = EncodeDate(2023, 7, 14) + EncodeTime(C.H, C.M, C.S, C.Ms);
    Word H, M, S, Ms, Y, Mo, D;
    DecodeTime(DT, H, M, S, Ms);
    DecodeDate(DT, Y, Mo, D);
    EXPECT_EQ(std::vector<Word>({H, M, S, Ms}), std::vector<Word>({C.H, C.M, C.S, C.Ms}));
    EXPECT_EQ(std::vector<Word>({Y, Mo, D}), std::vector<Word>({2023, 7, 14}));
  }
  // A value a hair below midnight rounds to the next day's start, date included.
  const TDateTime AlmostNext = EncodeDate(2023, 7, 14) + 0.9999999999;
  Word H, M, S, Ms, Y, Mo, D;
  // The missing 1e-10 of a day is about 8.6 microseconds, which rounds to midnight. DecodeTime and
  // DecodeDate have to carry alike: if only the time rounded up, the pair would read 14 July 0:00,
  // a whole day early.
  DecodeTime(AlmostNext, H, M, S, Ms);
  DecodeDate(AlmostNext, Y, Mo, D);
  EXPECT_EQ(std::vector<Word>({Y, Mo, D, H, M, S, Ms}), std::vector<Word>({2023, 7, 15, 0, 0, 0, 0}));
}

TEST(DateTest, NegativeDateTimesKeepTheirTimeAsTheFraction) {
  // -1.25 is 29 December 1899, 6:00 (the time is the fraction's magnitude).
  TSystemTime T;
  DateTimeToSystemTime(-1.25, T);
  EXPECT_EQ(std::vector<Word>({T.wYear, T.wMonth, T.wDay, T.wHour}), std::vector<Word>({1899, 12, 29, 6}));
  // Before day 0 the time has to be subtracted from the day number: day -1 with 0.25 gives -1.25,
  // whereas a plain sum would give -0.75.
  EXPECT_DOUBLE_EQ(SystemTimeToDateTime(T), -1.25);
}

TEST(DateTest, DayOfWeekAndSystemTimeRoundTrip) {
  EXPECT_EQ(DayOfWeek(0), 7);                          // 30 December 1899: Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);     // a Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);   // a Sunday before day 0
  TSystemTime T;
  DateTimeToSystemTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 14, 15, 16), T);
  // wDayOfWeek counts from Sunday as 0, while DayOfWeek counts from Sunday as 1, so the same
  // Thursday would be 5 there.
  EXPECT_EQ(T.wDayOfWeek, 4);  // Thursday
  EXPECT_DOUBLE_EQ(SystemTimeToDateTime(T), EncodeDate(2024, 2, 29) + EncodeTime(13, 14, 15, 16));
}

TEST(FileTimeTest, SystemTimesConvertToTicksSince1601) {
  TFileTime F;
  ASSERT_TRUE(SystemTimeToFileTime(St(1601, 1, 1), F));
  EXPECT_EQ(Ticks(F), 0u);
  ASSERT_TRUE(SystemTimeToFileTime(St(1970, 1, 1), F));
  // A tick is 100 nanoseconds. 1601 to 1970 is 134774 days, and times 86400 seconds and 10000000
  // ticks that gives this number.
  EXPECT_EQ(Ticks(F), 116444736000000000ull);
  ASSERT_TRUE(SystemTimeToFileTime(St(2024, 2, 29, 13, 14, 15, 16), F));
  TSystemTime Back;
  ASSERT_TRUE(FileTimeToSystemTime(F, Back));
  // St does not set the weekday, so the 4 for Thursday must have been worked out by the conversion
  // back.
  EXPECT_EQ(std::vector<Word>({Back.wYear, Back.wMonth, Back.wDay, Back.wDayOfWeek, Back.wHour, Back.wMinute,
                               Back.wSecond, Back.wMilliseconds}),
            std::vector<Word>({2024, 2, 29, 4, 13, 14, 15, 16}));
  // The bad values are a date before the first tick, a day missing from its month, an hour of 24
  // and a millisecond count of 1000.
  for (const TSystemTime& Bad : {St(1600, 12, 31), St(2023, 2, 29), St(2024, 1, 1, 24), St(2024, 1, 1, 0, 0, 0, 1000)})
    EXPECT_FALSE(SystemTimeToFileTime(Bad, F));
  EXPECT_FALSE(FileTimeToSystemTime(FromTicks(~0ull), Back));
}

TEST(FileTimeTest, CompareFileTimeOrdersBothWords) {
  // In the fourth and fifth rows the low words alone would give the opposite order, so the high
  // word must decide first. The last row has the top bit set and must still count as the larger,
  // which a signed comparison would get wrong.
  const struct { std::uint64_t A, B; Integer Want; } kCases[] = {
      {0, 0, 0}, {1, 2, -1}, {2, 1, 1}, {0x100000000ull, 0xFFFFFFFFull, 1},
      {0xFFFFFFFFull, 0x100000000ull, -1}, {0x8000000000000000ull, 1, 1},
  };
  for (const auto& C : kCases) EXPECT_EQ(CompareFileTime(FromTicks(C.A), FromTicks(C.B)), C.Want) << C.A << " " << C.B;
}

TEST(FileTimeTest, DosDateTimeHoldsOnly1980To2107) {
  // The date word holds the year since 1980 from bit 9, the month from bit 5 and the day; the time
  // word holds the hour from bit 11, the minute from bit 5 and half the seconds. So 2024 is stored
  // as 44 and 15 seconds as 7. Seven bits for the year end the range at 1980 + 127 = 2107.
  const struct { TSystemTime T; bool Ok; Word Date, Time; } kCases[] = {
      {St(1979, 12, 31, 23, 59, 59), false, 0, 0},
      {St(1980, 1, 1), true, (0 << 9) | (1 << 5) | 1, 0},
      {St(2024, 2, 29, 13, 14, 15), true, (44 << 9) | (2 << 5) | 29, (13 << 11) | (14 << 5) | 7},
      {St(2107, 12, 31, 23, 59, 59), true, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {St(2108, 1, 1), false, 0, 0},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.T.wYear);
    TFileTime F;
    ASSERT_TRUE(SystemTimeToFileTime(C.T, F));
    Word D = 0, T = 0;
    EXPECT_EQ(FileTimeToDosDateTime(F, D, T), C.Ok);
    // For a refused time the result alone is checked, not the two words.
    if (!C.Ok) continue;
    EXPECT_EQ(D, C.Date);
    EXPECT_EQ(T, C.Time);
    // Back to a date-time, at the format's two-second resolution.
    const TDateTime Want = EncodeDate(C.T.wYear, C.T.wMonth, C.T.wDay) +
                           EncodeTime(C.T.wHour, C.T.wMinute, Word(C.T.wSecond / 2 * 2), 0);
    // The combined value has the date in the high 16 bits and the time in the low ones. 15 seconds
    // come back as 14.
    EXPECT_DOUBLE_EQ(FileDateToDateTime(Integer((Cardinal(D) << 16) | T)), Want);
  }
  // Parts that form no real date or time give 0.0 here instead of an exception.
  EXPECT_EQ(FileDateToDateTime(0), 0.0);                                   // month 0
  EXPECT_EQ(FileDateToDateTime(Integer((Cardinal((2 << 5) | 30) << 16))), 0.0);  // 30 February
  EXPECT_EQ(FileDateToDateTime(Integer((Cardinal((1 << 5) | 1) << 16) | (24 << 11))), 0.0);  // hour 24
}

class LocalTimeTest : public testing::Test {
protected:
  void SetUp() override {
    const char* Old = std::getenv("TZ");
    HadTz_ = Old != nullptr;
    // The text is copied because the setenv call below may invalidate the pointer that getenv
    // returned.
    if (HadTz_) OldTz_ = Old;
    // A rule string needs no zone database: one hour east, two in summer.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take up the new TZ value; the same call in TearDown does so for the
    // restored one.
    tzset();
  }
  void TearDown() override {
    // HadTz_ keeps a variable that was unset apart from one that was empty, since the two can mean
    // different zones.
    if (HadTz_) setenv("TZ", OldTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  bool HadTz_ = false;
  std::string OldTz_;
};

TEST_F(LocalTimeTest, OffsetIsTheOneInForceAtThatInstant) {
  // The offset has to follow the date being converted, not today's: 12:00 becomes 13 in January
  // and 14 in July. In the last row 23:30 passes midnight and gives hour 0.
  const struct { TSystemTime Utc; Word LocalHour; } kCases[] = {
      {St(2024, 1, 15, 12), 13}, {St(2024, 7, 15, 12), 14}, {St(1990, 12, 1, 23, 30), 0},
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.Utc.wMonth);
    TFileTime Utc, Local, Back;
    ASSERT_TRUE(SystemTimeToFileTime(C.Utc, Utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(Utc, Local));
    TSystemTime L;
    ASSERT_TRUE(FileTimeToSystemTime(Local, L));
    EXPECT_EQ(L.wHour, C.LocalHour);
    EXPECT_EQ(L.wMinute, C.Utc.wMinute);
    ASSERT_TRUE(LocalFileTimeToFileTime(Local, Back));
    EXPECT_EQ(CompareFileTime(Back, Utc), 0);
  }
}

TEST(ClockTest, NowAndDateAgreeWithTheSystemClock) {
  // This clock is read before Now(), so a midnight in between can only make Now() the later one.
  // That is why one day more is accepted below and one day less is not.
  const std::time_t Secs = std::time(nullptr);
  std::tm L{};
  localtime_r(&Secs, &L);
  const TDateTime N = Now();
  Word Y, M, D;
  DecodeDate(N, Y, M, D);
  // The clock may pass midnight between the two readings; allow that one case.
  const TDateTime Today = EncodeDate(Word(L.tm_year + 1900), Word(L.tm_mon + 1), Word(L.tm_mday));
  EXPECT_TRUE(std::trunc(N) == Today || std::trunc(N) == Today + 1);
  EXPECT_EQ(Date(), std::trunc(Date()));
}

}  // namespace
