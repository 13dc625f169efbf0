// Calendar arithmetic: date-times, system times, file times and DOS date-times.
// External interface: Encode*/Decode*, Now, Date, GetTickCount, the *FileTime* and
// *SystemTime* conversions of SysUtils.h. Tested by tests/platform/rtl/dates_test.cpp.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include "rtl/SysUtils.h"

namespace {

constexpr std::int64_t MSecsPerDay = 86400000;
constexpr std::int64_t TicksPerMSec = 10000;             // file time ticks are 100 ns
constexpr std::int64_t DaysFrom1601To1970 = 134774;
constexpr std::int64_t DaysFrom1899To1970 = 25569;       // 30 December 1899 to 1 January 1970

// Days since 1 January 1970 of a proleptic Gregorian date (any sign).
std::int64_t DaysFromCivil(std::int64_t Y, unsigned M, unsigned D) {
  Y -= M <= 2;
  const std::int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned Yoe = unsigned(Y - Era * 400);
  const unsigned Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const unsigned Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  return Era * 146097 + std::int64_t(Doe) - 719468;
}

void CivilFromDays(std::int64_t Z, std::int64_t& Y, unsigned& M, unsigned& D) {
  Z += 719468;
  const std::int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned Doe = unsigned(Z - Era * 146097);
  const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  const unsigned Mp = (5 * Doy + 2) / 153;
  D = Doy - (153 * Mp + 2) / 5 + 1;
  M = Mp < 10 ? Mp + 3 : Mp - 9;
  Y = std::int64_t(Yoe) + Era * 400 + (M <= 2);
}

unsigned DaysInMonth(unsigned Year, unsigned Month) {
  static const unsigned Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Word(Year)) ? 29 : Days[Month - 1];
}

bool ValidDate(unsigned Year, unsigned Month, unsigned Day) {
  return Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month);
}

bool ValidTime(unsigned Hour, unsigned Min, unsigned Sec, unsigned MSec) {
  return Hour < 24 && Min < 60 && Sec < 60 && MSec < 1000;
}

// A date-time as its calendar day (days since 30 December 1899) and the milliseconds
// into that day. A negative date-time keeps its day in the integral part and its time
// as the magnitude of the fraction (-1.25 is 29 December 1899, 6:00).
void SplitDateTime(TDateTime DT, std::int64_t& Day, std::int64_t& MSec) {
  const double Whole = std::trunc(DT);
  Day = std::int64_t(Whole);
  MSec = std::llround(std::fabs(DT - Whole) * double(MSecsPerDay));
  if (MSec >= MSecsPerDay) {  // rounding reached midnight: it is the next day's start
    ++Day;
    MSec = 0;
  }
}

std::int64_t FileTimeValue(const TFileTime& T) {
  return std::int64_t((std::uint64_t(T.dwHighDateTime) << 32) | T.dwLowDateTime);
}

void SetFileTimeValue(TFileTime& T, std::int64_t V) {
  T.dwLowDateTime = Cardinal(std::uint64_t(V) & 0xFFFFFFFFu);
  T.dwHighDateTime = Cardinal(std::uint64_t(V) >> 32);
}

// Seconds east of UTC that the local zone has at the Unix time Secs.
long LocalOffsetAt(std::time_t Secs) {
  std::tm Local{};
  if (!localtime_r(&Secs, &Local)) return 0;
  return Local.tm_gmtoff;
}

}  // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || !ValidDate(Year, Month, Day)) return false;
  Date = double(DaysFromCivil(Year, Month, Day) + DaysFrom1899To1970);
  return true;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (!ValidTime(Hour, Min, Sec, MSec)) return false;
  Time = double((std::int64_t(Hour) * 3600 + Min * 60 + Sec) * 1000 + MSec) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime Result = 0;
  if (!TryEncodeDate(Year, Month, Day, Result))
    throw EConvertError("Invalid argument to date encode");
  return Result;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime Result = 0;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, Result))
    throw EConvertError("Invalid argument to time encode");
  return Result;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
  std::int64_t D = 0, MSec = 0;
  SplitDateTime(Date, D, MSec);
  std::int64_t Y = 0;
  unsigned M = 0, Dd = 0;
  CivilFromDays(D - DaysFrom1899To1970, Y, M, Dd);
  if (Y < 1 || Y > 9999) {  // outside the calendar's range: no date
    Year = Month = Day = 0;
    return;
  }
  Year = Word(Y);
  Month = Word(M);
  Day = Word(Dd);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  std::int64_t D = 0, Ms = 0;
  SplitDateTime(Time, D, Ms);
  Hour = Word(Ms / 3600000);
  Min = Word(Ms / 60000 % 60);
  Sec = Word(Ms / 1000 % 60);
  MSec = Word(Ms % 1000);
}

Integer DayOfWeek(TDateTime Date) {
  std::int64_t D = 0, MSec = 0;
  SplitDateTime(Date, D, MSec);
  return Integer(((D % 7 + 7) % 7 + 6) % 7 + 1);  // day 0 was a Saturday
}

TDateTime Now() {
  using namespace std::chrono;
  const auto Stamp = system_clock::now();
  const std::time_t Secs = system_clock::to_time_t(Stamp);
  const auto Ms = duration_cast<milliseconds>(Stamp.time_since_epoch()).count() % 1000;
  std::tm L{};
  localtime_r(&Secs, &L);
  return EncodeDate(Word(L.tm_year + 1900), Word(L.tm_mon + 1), Word(L.tm_mday)) +
         EncodeTime(Word(L.tm_hour), Word(L.tm_min), Word(std::min(L.tm_sec, 59)), Word(Ms < 0 ? 0 : Ms));
}

TDateTime Date() { return std::trunc(Now()); }

Cardinal GetTickCount() {
  using namespace std::chrono;
  return Cardinal(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& ST) {
  DecodeDate(DateTime, ST.wYear, ST.wMonth, ST.wDay);
  DecodeTime(DateTime, ST.wHour, ST.wMinute, ST.wSecond, ST.wMilliseconds);
  ST.wDayOfWeek = Word(DayOfWeek(DateTime) - 1);
}

TDateTime SystemTimeToDateTime(const TSystemTime& ST) {
  const TDateTime D = EncodeDate(ST.wYear, ST.wMonth, ST.wDay);
  const TDateTime T = EncodeTime(ST.wHour, ST.wMinute, ST.wSecond, ST.wMilliseconds);
  return D >= 0 ? D + T : D - T;
}

bool SystemTimeToFileTime(const TSystemTime& ST, TFileTime& FT) {
  if (ST.wYear < 1601 || ST.wYear > 30827 || !ValidDate(ST.wYear, ST.wMonth, ST.wDay) ||
      !ValidTime(ST.wHour, ST.wMinute, ST.wSecond, ST.wMilliseconds))
    return false;
  const std::int64_t Days = DaysFromCivil(ST.wYear, ST.wMonth, ST.wDay) + DaysFrom1601To1970;
  const std::int64_t MSec =
      ((std::int64_t(ST.wHour) * 60 + ST.wMinute) * 60 + ST.wSecond) * 1000 + ST.wMilliseconds;
  SetFileTimeValue(FT, (Days * MSecsPerDay + MSec) * TicksPerMSec);
  return true;
}

bool FileTimeToSystemTime(const TFileTime& FT, TSystemTime& ST) {
  const std::int64_t V = FileTimeValue(FT);
  if (V < 0) return false;  // beyond what the format holds as a time
  const std::int64_t MSecAll = V / TicksPerMSec;
  const std::int64_t Days = MSecAll / MSecsPerDay, MSec = MSecAll % MSecsPerDay;
  std::int64_t Y = 0;
  unsigned M = 0, D = 0;
  CivilFromDays(Days - DaysFrom1601To1970, Y, M, D);
  if (Y > 30827) return false;
  ST.wYear = Word(Y);
  ST.wMonth = Word(M);
  ST.wDay = Word(D);
  ST.wDayOfWeek = Word((Days + 1) % 7);  // 1 January 1601 was a Monday
  ST.wHour = Word(MSec / 3600000);
  ST.wMinute = Word(MSec / 60000 % 60);
  ST.wSecond = Word(MSec / 1000 % 60);
  ST.wMilliseconds = Word(MSec % 1000);
  return true;
}

// The zone's offset at that very instant (daylight saving time included), not the
// offset in force today: a winter file must not move by an hour in summer.
bool FileTimeToLocalFileTime(const TFileTime& FT, TFileTime& Local) {
  const std::int64_t V = FileTimeValue(FT);
  if (V < 0) return false;
  const std::int64_t UnixSecs = V / (TicksPerMSec * 1000) - DaysFrom1601To1970 * 86400;
  const std::int64_t Shifted = V + std::int64_t(LocalOffsetAt(std::time_t(UnixSecs))) * 1000 * TicksPerMSec;
  if (Shifted < 0) return false;
  SetFileTimeValue(Local, Shifted);
  return true;
}

bool LocalFileTimeToFileTime(const TFileTime& Local, TFileTime& FT) {
  const std::int64_t V = FileTimeValue(Local);
  if (V < 0) return false;
  const std::int64_t AsUtc = V / (TicksPerMSec * 1000) - DaysFrom1601To1970 * 86400;
  // The offset at the local reading taken as UTC, then corrected once with the offset
  // at the instant found: exact except inside the hour that a clock change skips.
  long Offset = LocalOffsetAt(std::time_t(AsUtc));
  Offset = LocalOffsetAt(std::time_t(AsUtc - Offset));
  const std::int64_t Shifted = V - std::int64_t(Offset) * 1000 * TicksPerMSec;
  if (Shifted < 0) return false;
  SetFileTimeValue(FT, Shifted);
  return true;
}

bool FileTimeToDosDateTime(const TFileTime& FT, Word& FatDate, Word& FatTime) {
  TSystemTime ST;
  if (!FileTimeToSystemTime(FT, ST) || ST.wYear < 1980 || ST.wYear > 2107) return false;
  FatDate = Word(((ST.wYear - 1980) << 9) | (ST.wMonth << 5) | ST.wDay);
  FatTime = Word((ST.wHour << 11) | (ST.wMinute << 5) | (ST.wSecond / 2));
  return true;
}

TDateTime FileDateToDateTime(Integer DosDateTime) {
  const unsigned FatDate = unsigned(DosDateTime) >> 16, FatTime = unsigned(DosDateTime) & 0xFFFF;
  TDateTime D = 0, T = 0;
  if (!TryEncodeDate(Word((FatDate >> 9) + 1980), Word((FatDate >> 5) & 15), Word(FatDate & 31), D) ||
      !TryEncodeTime(Word(FatTime >> 11), Word((FatTime >> 5) & 63), Word((FatTime & 31) * 2), 0, T))
    return 0;
  return D + T;
}

Integer CompareFileTime(const TFileTime& A, const TFileTime& B) {
  const std::uint64_t X = std::uint64_t(FileTimeValue(A)), Y = std::uint64_t(FileTimeValue(B));
  return X < Y ? -1 : (X > Y ? 1 : 0);
}
