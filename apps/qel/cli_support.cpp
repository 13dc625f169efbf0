// Helpers of the qel commands: code pages, quoting, sizes, dates, input.
// External interface: cli_support.h. Tested end to end by tests/apps/qel/qel_cli_test.cpp.
#include "cli_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

// Turns option text into typed values, bytes into printable messages, and stream failures into
// exceptions for the qel commands. The parsers check the shape of a text before converting it, so
// the conversions meet only digits of bounded length, and they raise TUsageError for what they
// refuse. Output checks rest on the error flags of both std::cout and C's stdout, with errno
// supplying the reason. The progress line remembers when it last accepted a text and whether one
// is on screen; a caller asks Due, then Show, and calls Clear before writing anything else.
bool TProgressLine::Due(bool Force) {
  if (!FOn) return false;
  const auto Now = std::chrono::steady_clock::now();
  if (!Force && Now - FLast < std::chrono::milliseconds(100)) return false;
  // Only an accepted text moves FLast, so refused calls do not postpone the next one; a forced one
  // restarts the 100 ms.
  FLast = Now;
  return true;
}

void TProgressLine::Show(const std::string& Text) {
  // The carriage return and erase sequence wipe the old text first, so a shorter text leaves no
  // tail of a longer one.
  std::fprintf(stderr, "\r\033[K%s", Text.c_str());
  std::fflush(stderr);
  FShown = true;
}

void TProgressLine::Clear() {
  // With nothing shown no escape sequence is written, which keeps redirected standard error free
  // of them.
  if (!FShown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  FShown = false;
}

namespace {

bool AllDigits(const std::string& S, std::size_t From, std::size_t Count) {
  // Tested before any indexing, so a short text is simply refused: From 5 and Count 2 need 7
  // characters.
  if (From + Count > S.size()) return false;
  for (std::size_t I = From; I < From + Count; ++I)
    if (S[I] < '0' || S[I] > '9') return false;
  return true;
}

// Needs a range that AllDigits has accepted, otherwise std::stoi may throw. Callers pass at most
// four digits, so the value stays within 9999 and fits a Word.
Word Number(const std::string& S, std::size_t From, std::size_t Count) {
  return Word(std::stoi(S.substr(From, Count)));
}

}  // namespace

void ApplyCodePage(const std::string& Name) {
  TAnsiCodePage CodePage;
  if (!CodePageFromName(Name, CodePage))
    throw TUsageError("--code-page: unknown code page " + Quote(Name) + " (expected utf8 or 1252)");
  SetAnsiCodePage(CodePage);
}

std::string Quote(const AnsiString& Bytes) {
  std::string Out = "'";
  for (char Ch : Bytes) {
    // The cast to Byte matters where char is signed: bytes from 0x80 up would be negative there
    // and be escaped as control bytes. A line feed becomes \x0A, which keeps the message on one
    // line.
    if (Byte(Ch) < 0x20 || Ch == 0x7F) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", unsigned(Byte(Ch)));
      Out += Hex;
    } else {
      Out += Ch;
    }
  }
  return AnsiToUtf8(Out) + "'";
}

std::string InvalidExpressionMessage(const std::string& Expression, const TStrings* CompileLog) {
  const AnsiString Why = CompileLog->Count() > 0 ? CompileLog->Get(0) : "syntax error";
  return "invalid search expression " + Quote(Expression) + ": " + AnsiToUtf8(Why);
}

std::string SyntaxErrorDetail(const TQelHxSyntaxError& Error) {
  if (!Error.Failed) return {};
  std::string Out;
  const std::string Text = AnsiToUtf8(Error.Message);
  for (std::size_t From = 0; From < Text.size();) {
    std::size_t End = Text.find('\n', From);
    if (End == std::string::npos) End = Text.size();
    Out += "  " + Text.substr(From, End - From) + "\n";
    // Steps over the line feed. After a last line without one, From passes the size and the loop
    // ends; "a\nb" gives two indented lines.
    From = End + 1;
  }
  return Out;
}

TExpressionError ExpressionError(const std::string& Expression, const TQelRefine& Refine) {
  return TExpressionError(InvalidExpressionMessage(Expression, Refine.CompileLog()),
                          SyntaxErrorDetail(Refine.SyntaxError()));
}

Int64 ParseSize(const std::string& Option, const std::string& Text) {
  const auto Fail = [&] {
    return TUsageError(Option + ": " + Quote(Text) +
                       " is not a size (expected bytes, or a number with k, M or G)");
  };
  std::size_t Digits = 0;
  while (Digits < Text.size() && Text[Digits] >= '0' && Text[Digits] <= '9') ++Digits;
  // Eighteen digits always fit an Int64, so std::stoll below cannot overflow. Leading zeros count
  // towards the limit, and at most one character may follow the digits.
  if (Digits == 0 || Digits > 18 || Text.size() > Digits + 1) throw Fail();
  int Shift = 0;
  if (Text.size() == Digits + 1) {
    switch (Text[Digits]) {
      case 'k': case 'K': Shift = 10; break;
      case 'M': Shift = 20; break;
      case 'G': Shift = 30; break;
      default: throw Fail();
    }
  }
  const Int64 Value = std::stoll(Text.substr(0, Digits));
  // Compares before shifting, since the shifted value could already have overflowed. With G the
  // largest number accepted is 8589934591.
  if (Value > (std::numeric_limits<Int64>::max() >> Shift))
    throw TUsageError(Option + ": " + Quote(Text) + " is too large");
  return Value << Shift;
}

TDateTime ParseLocalDate(const std::string& Option, const std::string& Text) {
  const auto Fail = [&](const std::string& Why) {
    return TUsageError(Option + ": " + Quote(Text) + " " + Why);
  };
  // Covers the first ten characters only; the length is judged below. The size test comes before
  // the separators are indexed.
  const bool DateShape = AllDigits(Text, 0, 4) && Text.size() >= 10 && Text[4] == '-' &&
                         AllDigits(Text, 5, 2) && Text[7] == '-' && AllDigits(Text, 8, 2);
  const bool TimeShape = Text.size() == 19 && Text[10] == 'T' && AllDigits(Text, 11, 2) &&
                         Text[13] == ':' && AllDigits(Text, 14, 2) && Text[16] == ':' &&
                         AllDigits(Text, 17, 2);
  // Only lengths 10 and 19 pass, so 2024-05-01T10:12 is refused rather than read as a plain date.
  if (!DateShape || (Text.size() != 10 && !TimeShape))
    throw Fail("is not a date (expected YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS, local time)");
  TDateTime Day = 0, Time = 0;
  if (!TryEncodeDate(Number(Text, 0, 4), Number(Text, 5, 2), Number(Text, 8, 2), Day))
    throw Fail("is not a day of the calendar");
  if (TimeShape && !TryEncodeTime(Number(Text, 11, 2), Number(Text, 14, 2), Number(Text, 17, 2), 0, Time))
    throw Fail("is not a time of day");
  // A date-time of 0 or less switches a criterion off, so such dates cannot be bounds.
  if (Day + Time <= 0) throw Fail("is too early (the earliest date is 1899-12-31)");
  return Day + Time;
}

std::string IsoLocal(std::int64_t UnixSeconds) {
  const std::time_t Time = std::time_t(UnixSeconds);
  // Where time_t is narrower than 64 bits, a value changed by the conversion would be shown as
  // another moment.
  if (std::int64_t(Time) != UnixSeconds) return {};
  std::tm Local{};
  if (localtime_r(&Time, &Local) == nullptr) return {};
  const long Year = long(Local.tm_year) + 1900;
  if (Year < 0 || Year > 9999) return {};
  // tm_gmtoff is the offset in force at that moment, summer time included.
  const long Offset = Local.tm_gmtoff;
  // Works on the magnitude and leaves the sign to the format, as a negative remainder would print
  // a second minus. An offset of -12600 seconds gives 210 minutes, so -03:30.
  const long Minutes = (Offset < 0 ? -Offset : Offset) / 60;
  char Text[64];
  std::snprintf(Text, sizeof Text, "%04ld-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", Year, Local.tm_mon + 1,
                Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec, Offset < 0 ? '-' : '+',
                Minutes / 60, Minutes % 60);
  return Text;
}

namespace {

std::string WriteFailure(int Error) {
  // An errno of 0 would be described as success, so a general input/output error stands in.
  return std::string("cannot write to standard output: ") + std::strerror(Error != 0 ? Error : EIO);
}

}  // namespace

bool OutputFailed(std::string& Why) {
  if (std::cout.good() && std::ferror(stdout) == 0) return false;
  Why = WriteFailure(errno);
  return true;
}

void FlushOutput() {
  // A write that failed earlier (std::endl flushes) left its errno behind: the reason.
  std::cout.flush();
  const bool Flushed = std::fflush(stdout) == 0;
  // Saved at once, before a later call can change errno.
  const int Error = errno;
  if (!Flushed || !std::cout.good() || std::ferror(stdout) != 0) throw TWriteError(WriteFailure(Error));
}

// Read through C's stdin, which std::cin shares: std::cout stays tied to stdout, so
// that FlushOutput sees every write.
AnsiString ReadStandardInput() {
  AnsiString Bytes;
  char Block[65536];
  // A short read is not the end: the loop goes on until fread returns 0, which means end of input
  // or an error, told apart by ferror below.
  for (std::size_t Got; (Got = std::fread(Block, 1, sizeof Block, stdin)) > 0;) Bytes.append(Block, Got);
  if (std::ferror(stdin) != 0)
    throw TUsageError(std::string("cannot read standard input: ") + std::strerror(errno));
  return Bytes;
}

AnsiString ReadWholeFile(const std::string& FileName) {
  if (DirectoryExists(FileName)) throw TUsageError(Quote(FileName) + " is a directory");
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw TUsageError("cannot open " + Quote(FileName) + ": " + std::strerror(errno));
  // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators skip no white space, so the bytes arrive unchanged.
  AnsiString Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) throw TUsageError("cannot read " + Quote(FileName) + ": " + std::strerror(errno));
  return Bytes;
}
