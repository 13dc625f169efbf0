// Integer and string helpers of the run-time library.
// External interface: IntToStr, StrToInt, TryStrToInt, Trim*, UpCase, UpperCase, LowerCase.
// Tested by tests/platform/rtl/sysutils_test.cpp.
#include "rtl/SysUtils.h"

// Converts integers to and from text, and trims strings and changes their case, working byte by
// byte on ASCII ranges without a locale. Integer parsing trims its input first, then reads an
// optional sign, an optional hexadecimal prefix and the digits. Failure comes back as a false
// result, which the throwing form turns into an exception.
AnsiString IntToStr(Int64 Value) { return std::to_string(Value); }

namespace {

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

int DigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  // 99 is above both bases, so the one test against Base rejects foreign characters and, in
  // decimal, the letters a to f too.
  return 99;
}

}  // namespace

// Value is written only on success; a failed parse leaves the caller's variable as it was.
bool TryStrToInt(const AnsiString& S, Integer& Value) {
  const AnsiString T = Trim(S);
  std::size_t I = 0;
  bool Negative = false;
  if (I < T.size() && (T[I] == '+' || T[I] == '-')) Negative = T[I++] == '-';
  int Base = 10;
  if (I < T.size() && T[I] == '$') { Base = 16; ++I; }
  else if (I + 1 < T.size() && T[I] == '0' && (T[I + 1] == 'x' || T[I + 1] == 'X')) { Base = 16; I += 2; }
  if (I >= T.size()) return false;
  // Accumulate as a magnitude so that the most negative value is accepted.
  const std::int64_t Limit = Negative ? std::int64_t(1) << 31 : (std::int64_t(1) << 31) - 1;
  std::int64_t Result = 0;
  for (; I < T.size(); ++I) {
    const int D = DigitValue(T[I]);
    if (D >= Base) return false;
    Result = Result * Base + D;
    // Tested after each digit, so Result stays far below the 64-bit limit however long the text
    // is. 2147483648 passes only with a minus sign.
    if (Result > Limit) return false;
  }
  Value = Integer(Negative ? -Result : Result);
  return true;
}

Integer StrToInt(const AnsiString& S) {
  Integer Value = 0;
  if (!TryStrToInt(S, Value)) throw EConvertError("'" + S + "' is not a valid integer value");
  return Value;
}

AnsiString TrimLeft(const AnsiString& S) {
  std::size_t B = 0;
  while (B < S.size() && IsBlank(S[B])) ++B;
  return S.substr(B);
}

AnsiString TrimRight(const AnsiString& S) {
  std::size_t E = S.size();
  while (E > 0 && IsBlank(S[E - 1])) --E;
  return S.substr(0, E);
}

AnsiString Trim(const AnsiString& S) { return TrimRight(TrimLeft(S)); }

char UpCase(char Ch) { return (Ch >= 'a' && Ch <= 'z') ? char(Ch - 'a' + 'A') : Ch; }

AnsiString UpperCase(const AnsiString& S) {
  AnsiString R = S;
  for (char& C : R) C = UpCase(C);
  return R;
}

AnsiString LowerCase(const AnsiString& S) {
  AnsiString R = S;
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  return R;
}
