// The ANSI code page (from the locale, or set), code-page-aware upper-casing and the
// conversion to Unicode. External interface: rtl/CodePage.h. The UTF-8 mappings come
// from uppercase_table.inc (tools/gen_upper_table.py).
// Tested by tests/platform/rtl/codepage_test.cpp.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

namespace {

// -1 until first asked: constant-initialised, so a static initialiser elsewhere that
// asks early still gets the locale's answer and never an unconstructed object.
std::atomic<int> GCodePage{-1};

TAnsiCodePage CodePageFromEnvironment() {
  for (const char* Var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* Value = std::getenv(Var);
    if (Value && *Value) return CodePageFromLocale(Value);  // the first one set decides
  }
  return cpUtf8;
}

struct TCaseRow {
  char32_t Lower, Upper;
};

constexpr TCaseRow CaseRows[] = {
#include "uppercase_table.inc"
};

char32_t UnicodeUpper(char32_t C) {
  const auto It = std::lower_bound(std::begin(CaseRows), std::end(CaseRows), C,
                                   [](const TCaseRow& R, char32_t V) { return R.Lower < V; });
  return (It != std::end(CaseRows) && It->Lower == C) ? It->Upper : C;
}

// Length of the well-formed UTF-8 sequence at S[I] (shortest form, no surrogates,
// at most U+10FFFF) and its code point; 0 when the bytes there are not one.
std::size_t DecodeUtf8(const char* S, std::size_t I, std::size_t End, char32_t& C) {
  const unsigned char B = static_cast<unsigned char>(S[I]);
  std::size_t Len = 0;
  char32_t Min = 0;
  if (B < 0x80) { C = B; return 1; }
  if (B >= 0xC2 && B <= 0xDF) { Len = 2; C = B & 0x1F; Min = 0x80; }
  else if (B >= 0xE0 && B <= 0xEF) { Len = 3; C = B & 0x0F; Min = 0x800; }
  else if (B >= 0xF0 && B <= 0xF4) { Len = 4; C = B & 0x07; Min = 0x10000; }
  else return 0;
  if (I + Len > End) return 0;
  for (std::size_t K = 1; K < Len; ++K) {
    const unsigned char T = static_cast<unsigned char>(S[I + K]);
    if ((T & 0xC0) != 0x80) return 0;
    C = (C << 6) | (T & 0x3F);
  }
  if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) return 0;
  return Len;
}

std::size_t Utf8Length(char32_t C) { return C < 0x80 ? 1 : C < 0x800 ? 2 : C < 0x10000 ? 3 : 4; }

void EncodeUtf8(char32_t C, std::size_t Len, char* Out) {
  static const unsigned char Lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  for (std::size_t K = Len - 1; K > 0; --K) {
    Out[K] = char(0x80 | (C & 0x3F));
    C >>= 6;
  }
  Out[0] = char(Lead[Len] | C);
}

void UpperUtf8(char* S, std::size_t Size) {
  for (std::size_t I = 0; I < Size;) {
    if (static_cast<unsigned char>(S[I]) < 0x80) {  // ASCII: no decoding needed
      if (S[I] >= 'a' && S[I] <= 'z') S[I] = char(S[I] - 32);
      ++I;
      continue;
    }
    char32_t C = 0;
    const std::size_t Len = DecodeUtf8(S, I, Size, C);
    if (Len == 0) { ++I; continue; }  // an invalid byte stays as it is
    const char32_t U = UnicodeUpper(C);
    // A longer or shorter upper case would move every later byte offset.
    if (U != C && Utf8Length(U) == Len) EncodeUtf8(U, Len, &S[I]);
    I += Len;
  }
}

void AppendUtf8(AnsiString& Out, char32_t C) {
  char Bytes[4];
  const std::size_t Len = Utf8Length(C);
  EncodeUtf8(C, Len, Bytes);
  Out.append(Bytes, Len);
}

constexpr char32_t Replacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; 0 marks the five the code page leaves undefined. The
// other bytes stand for the characters of the same number.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned char Upper1252(unsigned char B) {
  if ((B >= 'a' && B <= 'z') || (B >= 0xE0 && B <= 0xFE && B != 0xF7)) return B - 0x20;
  switch (B) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return B;
  }
}

}  // namespace

TAnsiCodePage GetAnsiCodePage() {
  int C = GCodePage.load(std::memory_order_relaxed);
  if (C < 0) {
    int Expected = -1;
    GCodePage.compare_exchange_strong(Expected, int(CodePageFromEnvironment()));
    C = GCodePage.load(std::memory_order_relaxed);
  }
  return TAnsiCodePage(C);
}

void SetAnsiCodePage(TAnsiCodePage CodePage) { GCodePage.store(int(CodePage), std::memory_order_relaxed); }

TAnsiCodePage CodePageFromLocale(const AnsiString& Locale) {
  // language_territory.charset@modifier; only the character set matters here.
  std::size_t Dot = Locale.find('.');
  if (Dot == AnsiString::npos) return cpUtf8;
  AnsiString Charset;
  for (char C : Locale.substr(Dot + 1, Locale.find('@', Dot) - Dot - 1))
    if (C != '-' && C != '_') Charset += UpCase(C);
  for (const char* Latin : {"ISO88591", "ISO885915", "LATIN1", "LATIN9", "CP1252", "WINDOWS1252"})
    if (Charset == Latin) return cpWindows1252;
  return cpUtf8;
}

bool CodePageFromName(const AnsiString& Name, TAnsiCodePage& CodePage) {
  const AnsiString N = LowerCase(Name);
  if (N == "utf8" || N == "utf-8") { CodePage = cpUtf8; return true; }
  if (N == "1252" || N == "windows-1252") { CodePage = cpWindows1252; return true; }
  return false;
}

AnsiString CodePageName(TAnsiCodePage CodePage) {
  return CodePage == cpWindows1252 ? "windows-1252" : "utf-8";
}

AnsiString AnsiUpperCaseIn(const AnsiString& S, TAnsiCodePage CodePage) {
  AnsiString R = S.substr(0, S.find('\0'));  // the system's strings end at a zero byte
  AnsiUpperCaseBuffer(R.data(), R.size(), CodePage);
  return R;
}

void AnsiUpperCaseBuffer(char* Data, std::size_t Length, TAnsiCodePage CodePage) {
  if (CodePage == cpUtf8) {
    UpperUtf8(Data, Length);
  } else {
    for (std::size_t I = 0; I < Length; ++I) Data[I] = char(Upper1252(static_cast<unsigned char>(Data[I])));
  }
}

std::vector<std::pair<AnsiString, AnsiString>> AnsiCasePairs(TAnsiCodePage CodePage) {
  std::vector<std::pair<AnsiString, AnsiString>> Pairs;
  if (CodePage == cpWindows1252) {
    for (int B = 1; B < 256; ++B)
      if (const unsigned char U = Upper1252(static_cast<unsigned char>(B)); U != B)
        Pairs.emplace_back(AnsiString(1, char(B)), AnsiString(1, char(U)));
    return Pairs;
  }
  for (const TCaseRow& R : CaseRows) {
    const std::size_t Len = Utf8Length(R.Lower);
    if (R.Upper == R.Lower || Utf8Length(R.Upper) != Len) continue;
    AnsiString Lower(Len, '\0'), Upper(Len, '\0');
    EncodeUtf8(R.Lower, Len, Lower.data());
    EncodeUtf8(R.Upper, Len, Upper.data());
    Pairs.emplace_back(std::move(Lower), std::move(Upper));
  }
  return Pairs;
}

AnsiString AnsiUpperCase(const AnsiString& S) { return AnsiUpperCaseIn(S, GetAnsiCodePage()); }

char32_t Windows1252ToUnicode(Byte B) {
  if (B < 0x80 || B >= 0xA0) return B;
  const char16_t C = Windows1252High[B - 0x80];
  return C != 0 ? C : Replacement;
}

bool UnicodeToWindows1252(char32_t C, Byte& B) {
  if (C < 0x80 || (C >= 0xA0 && C < 0x100)) {
    B = Byte(C);
    return true;
  }
  for (std::size_t I = 0; I < std::size(Windows1252High); ++I)
    if (Windows1252High[I] != 0 && Windows1252High[I] == C) {
      B = Byte(0x80 + I);
      return true;
    }
  return false;
}

AnsiString AnsiToUtf8(const AnsiString& S) {
  const bool Utf8 = GetAnsiCodePage() == cpUtf8;
  AnsiString Out;
  Out.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) {
    char32_t C = 0;
    std::size_t Len = 1;
    if (!Utf8) {
      C = Windows1252ToUnicode(Byte(S[I]));
    } else if ((Len = DecodeUtf8(S.data(), I, S.size(), C)) == 0) {
      C = Replacement;  // one for each byte that starts no character
      Len = 1;
    }
    AppendUtf8(Out, C);
    I += Len;
  }
  return Out;
}
