// Helpers of the qel commands: code pages, UTF-8 for JSON, sizes, dates, input.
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

// Windows-1252 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += char(C);
  } else if (C < 0x800) {
    Out += char(0xC0 | (C >> 6));
    Out += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += char(0xE0 | (C >> 12));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  } else {
    Out += char(0xF0 | (C >> 18));
    Out += char(0x80 | ((C >> 12) & 0x3F));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at S[I], or 0 when there is none
// (overlong forms, surrogates and values above U+10FFFF count as ill-formed).
std::size_t Utf8SequenceLength(const AnsiString& S, std::size_t I) {
  const auto B = [&](std::size_t K) { return Byte(S[I + K]); };
  const Byte Lead = B(0);
  std::size_t Len = Lead < 0x80 ? 1 : Lead >= 0xC2 && Lead <= 0xDF ? 2
                  : Lead >= 0xE0 && Lead <= 0xEF ? 3 : Lead >= 0xF0 && Lead <= 0xF4 ? 4 : 0;
  if (Len == 0 || I + Len > S.size()) return 0;
  for (std::size_t K = 1; K < Len; ++K)
    if ((B(K) & 0xC0) != 0x80) return 0;
  if (Len == 3 && ((Lead == 0xE0 && B(1) < 0xA0) || (Lead == 0xED && B(1) > 0x9F))) return 0;
  if (Len == 4 && ((Lead == 0xF0 && B(1) < 0x90) || (Lead == 0xF4 && B(1) > 0x8F))) return 0;
  return Len;
}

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

std::string ToUtf8(const AnsiString& Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  if (GetAnsiCodePage() == cpWindows1252) {
    for (char Ch : Bytes) {
      const Byte B = Byte(Ch);
      char32_t C = B >= 0x80 && B <= 0x9F ? kWindows1252High[B - 0x80] : char32_t(B);
      AppendUtf8(Out, B >= 0x80 && B <= 0x9F && C == 0 ? kReplacement : C);
    }
    return Out;
  }
  for (std::size_t I = 0; I < Bytes.size();) {
    const std::size_t Len = Utf8SequenceLength(Bytes, I);
    if (Len == 0) {
      AppendUtf8(Out, kReplacement);
      ++I;
    } else {
      Out.append(Bytes, I, Len);
      I += Len;
    }
  }
  return Out;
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
  return ToUtf8(Out) + "'";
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
