// The string and stream search routines of the engine (Qelstrsupp.h).
// Tested by tests/runtime/matching/strsupp_test.cpp and find_test.cpp.
#include "matching/Qelstrsupp.h"

#include <array>
#include "matching/find_pattern.h"
#include "matching/separators.h"
#include "rtl/CodePage.h"

namespace {
using TSeparatorTable = std::array<bool, 256>;

TSeparatorTable MakeSeparators(bool Utf8) {
  TSeparatorTable T{};
  for (int C = 0; C <= 0x2F; ++C) T[C] = true;  // controls, blank, ! through /
  for (int C = 0x3A; C <= 0x40; ++C) T[C] = true;
  for (int C = 0x5B; C <= 0x5E; ++C) T[C] = true;
  T[0x60] = true;
  for (int C = 0x7B; C <= 0x7D; ++C) T[C] = true;
  // In UTF-8, 0xA6 is a continuation byte (inside "æ" or "…"); as a separator it
  // would split words in the middle of a character.
  T[0xA6] = !Utf8;
  return T;
}

const TSeparatorTable Windows1252Separators = MakeSeparators(false);
const TSeparatorTable Utf8Separators = MakeSeparators(true);
}  // namespace

const bool* QelHxSeparatorTable() {
  return GetAnsiCodePage() == cpUtf8 ? Utf8Separators.data() : Windows1252Separators.data();
}

bool QelHxIsSpace(Byte C) { return QelHxSeparatorTable()[C]; }

// AnsiUpperCase already ends its result at the first zero byte.
AnsiString QelHxWUpperCase(const AnsiString& S) { return AnsiUpperCase(S); }

Integer QelHxFindInStream(TStream* Stream, const AnsiString& Text, bool MatchCase,
                          bool CrossSeparators) {
  if (Text.empty()) return -1;
  const Int64 From = Stream->Position();
  TByteWindow Window(Stream);
  TFindPattern Pattern(Text, MatchCase);
  Int64 After;
  Int64 Hit = QelHxFindInWindow(Window, Pattern, From, CrossSeparators, After);
  Window.Place(Hit >= 0 ? Hit : After);
  // Offsets are 32-bit in this interface; beyond 2 GiB only the low bits remain.
  return Hit >= 0 ? Integer(Cardinal(Hit)) : -1;
}

Integer QelHxPosEx(const AnsiString& SubStr, const AnsiString& S, Integer Offset) {
  if (SubStr.empty() || S.empty() || Offset < 1) return 0;
  if (std::size_t(Offset) - 1 + SubStr.size() > S.size()) return 0;
  std::size_t P = S.find(SubStr, std::size_t(Offset) - 1);
  return P == AnsiString::npos ? 0 : Integer(P + 1);
}

bool QelHxEmpty(const AnsiString& S) { return S.find_first_not_of(' ') == AnsiString::npos; }

AnsiString QelHxSlashAdd(const AnsiString& S) {
  if (!QelHxEmpty(S) && S.back() == PathDelim) return S;
  return S + PathDelim;
}
