// Byte-level primitives of the search engine: the separator test, case folding, the
// forward search of a byte string in a stream, a position search in a string, and
// two path helpers.
#pragma once
#include "rtl/Streams.h"

// True for a word separator: bytes below 32, the blank, the ASCII punctuation except
// '_' and '~', and 0xA6. Under the UTF-8 code page 0x80..0xBF only occur inside
// multi-byte characters, so 0xA6 is not a separator there.
bool QelHxIsSpace(Byte C);

// ASCII upper-casing: 'a'..'z' become 'A'..'Z', every other byte stays.
constexpr Byte QelHxUpperChar(Byte C) { return C >= 'a' && C <= 'z' ? Byte(C - 32) : C; }

// Upper-cases a copy in the user's code page; the result ends before the first zero byte.
AnsiString QelHxWUpperCase(const AnsiString& S);

// Searches Text forward from the stream's position. Found: returns the 0-based
// offset (low 32 bits) and leaves the stream at it. Not found: -1, the stream at the
// end, or, with CrossSeparators false, where the scan met the first separator. An
// empty text returns -1 and leaves the stream alone. With MatchCase false the stream
// is compared as if upper-cased by the code page as a whole (QelHxWUpperCase without
// its stop at a zero byte; in UTF-8 a byte folds with its character) and Text is
// expected upper-case. The text of the
// single byte 1 matches any one separator byte. The host's event pump runs before
// the first byte and at least once per 64 KiB.
Integer QelHxFindInStream(TStream* Stream, const AnsiString& Text, bool MatchCase,
                          bool CrossSeparators);

// 1-based position of SubStr in S at or after Offset (1-based); 0 when there is none,
// either string is empty, or Offset < 1.
Integer QelHxPosEx(const AnsiString& SubStr, const AnsiString& S, Integer Offset);

// True for the empty string and for one of blanks (0x20) only.
bool QelHxEmpty(const AnsiString& S);

// S with the path delimiter appended, unless S is non-empty and already ends with it.
AnsiString QelHxSlashAdd(const AnsiString& S);
