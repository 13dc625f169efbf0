// The user's ANSI code page, the code-page-aware upper-casing of 8-bit strings, and
// the conversion of byte strings to Unicode for the places that show them.
#pragma once
#include <utility>
#include <vector>
#include "rtl/System.h"

enum TAnsiCodePage { cpUtf8, cpWindows1252 };

// The current code page: taken from the locale at start-up (UTF-8 unless the locale
// names an 8-bit Latin character set), changed by SetAnsiCodePage. Reading it is one
// atomic load, cheap enough for the scanner's inner loop.
TAnsiCodePage GetAnsiCodePage();
void SetAnsiCodePage(TAnsiCodePage CodePage);

// The code page a locale name selects: Windows-1252 for an 8-bit Latin character set
// ("de_DE.ISO-8859-1", "fr_FR.iso885915@euro", "en_US.CP1252"), UTF-8 for any other
// and for a name without a character set ("C", "POSIX", "en_US.UTF-8").
TAnsiCodePage CodePageFromLocale(const AnsiString& Locale);

// Accepts "utf8", "utf-8", "1252" and "windows-1252" in any case; false otherwise
// (CodePage then stays as it was).
bool CodePageFromName(const AnsiString& Name, TAnsiCodePage& CodePage);
// "utf-8" or "windows-1252".
AnsiString CodePageName(TAnsiCodePage CodePage);

// Upper-cases S in the current code page; the result ends before the first zero byte.
// UTF-8: a character is upper-cased only where its upper case has the same encoded
// length, so byte offsets stay valid; invalid bytes are left alone.
// Windows-1252: ASCII letters and that code page's accented letters.
AnsiString AnsiUpperCase(const AnsiString& S);
// The same in a given code page, whatever the current one.
AnsiString AnsiUpperCaseIn(const AnsiString& S, TAnsiCodePage CodePage);
// Upper-cases Length bytes at Data in place by the rules of AnsiUpperCaseIn, except
// that a zero byte is an ordinary byte: the bytes after it are upper-cased as well.
void AnsiUpperCaseBuffer(char* Data, std::size_t Length, TAnsiCodePage CodePage);
// Every character that the upper-casing of CodePage changes, as the pair of encodings
// (lower case, upper case) it replaces one by the other; both have the same length.
std::vector<std::pair<AnsiString, AnsiString>> AnsiCasePairs(TAnsiCodePage CodePage);

// The Unicode character a Windows-1252 byte stands for; U+FFFD for the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t Windows1252ToUnicode(Byte B);
// The Windows-1252 byte of a character; false when the code page has none.
bool UnicodeToWindows1252(char32_t C, Byte& B);

// S, a byte string in the current code page, as UTF-8. Bytes that stand for no
// character (ill-formed UTF-8, the undefined Windows-1252 bytes) become U+FFFD, one
// for each byte, so the result is always valid UTF-8.
AnsiString AnsiToUtf8(const AnsiString& S);
