// Helpers of the qel commands: code pages, quoting, sizes, dates, input.
// External interface: cli_support.h. Tested end to end by tests/apps/qel/qel_cli_test.cpp.
#include "cli_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

namespace {

bool AllDigits(const std::string& S, std::size_t From, std::size_t Count) {
  if (From + Count > S.size()) return false;
  for (std::size_t I = From; I < From + Count; ++I)
    if (S[I] < '0' || S[I] > '9') return false;
  return true;
}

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

Int64 ParseSize(const std::string& Option, const std::string& Text) {
  const auto Fail = [&] {
    return TUsageError(Option + ": " + Quote(Text) +
                       " is not a size (expected bytes, or a number with k, M or G)");
  };
  std::size_t Digits = 0;
  while (Digits < Text.size() && Text[Digits] >= '0' && Text[Digits] <= '9') ++Digits;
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
  if (Value > (std::numeric_limits<Int64>::max() >> Shift))
    throw TUsageError(Option + ": " + Quote(Text) + " is too large");
  return Value << Shift;
}

TDateTime ParseLocalDate(const std::string& Option, const std::string& Text) {
  const auto Fail = [&](const std::string& Why) {
    return TUsageError(Option + ": " + Quote(Text) + " " + Why);
  };
  const bool DateShape = AllDigits(Text, 0, 4) && Text.size() >= 10 && Text[4] == '-' &&
                         AllDigits(Text, 5, 2) && Text[7] == '-' && AllDigits(Text, 8, 2);
  const bool TimeShape = Text.size() == 19 && Text[10] == 'T' && AllDigits(Text, 11, 2) &&
                         Text[13] == ':' && AllDigits(Text, 14, 2) && Text[16] == ':' &&
                         AllDigits(Text, 17, 2);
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

std::string IsoLocal(TDateTime Value) {
  if (Value == 0) return {};
  Word Y, Mo, D, H, Mi, S, Ms;
  DecodeDate(Value, Y, Mo, D);
  DecodeTime(Value, H, Mi, S, Ms);
  char Text[64];
  std::snprintf(Text, sizeof Text, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned(Y), unsigned(Mo),
                unsigned(D), unsigned(H), unsigned(Mi), unsigned(S));
  return Text;
}

AnsiString ReadStandardInput() {
  std::ios::sync_with_stdio(false);
  return AnsiString(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

AnsiString ReadWholeFile(const std::string& FileName) {
  if (DirectoryExists(FileName)) throw TUsageError(Quote(FileName) + " is a directory");
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw TUsageError("cannot open " + Quote(FileName) + ": " + std::strerror(errno));
  AnsiString Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) throw TUsageError("cannot read " + Quote(FileName) + ": " + std::strerror(errno));
  return Bytes;
}
