// Internal to the matching layer; the executer reaches it through
// "matching/window_search.h". A byte string prepared for the fast forward scan of a
// window, with the case folding it compares by, and the single-pattern search that
// QelHxFindInStream and the wildcard processor run on a window.
#pragma once
#include "matching/byte_window.h"

// The byte at Pos of the text as the upper-casing of the current code page turns it
// (AnsiUpperCase over the whole text, zero bytes included): in UTF-8 a byte of a
// character that the code page upper-cases takes its byte of the upper case, which
// depends on the bytes around it; ASCII letters are upper-cased in every code page.
// Pos < W.Size().
Byte QelHxFoldedAt(TByteWindow& W, Int64 Pos);
// The bytes on either side of a UTF-8 byte that decide how it folds.
constexpr Int64 FindPatternContext = 3;

// A byte string prepared for the forward scan.
class TFindPattern {
public:
  // MatchCase false: the text is searched as if upper-cased by the current code page
  // (see QelHxFoldedAt) and Text is compared as is. FoldText also folds Text's ASCII
  // letters (the wildcard processor's literal compare). The single byte 1 matches any
  // separator.
  TFindPattern(const AnsiString& Text, bool MatchCase, bool FoldText = false);
  const AnsiString& Text() const { return FText; }
  Int64 Length() const { return Int64(FText.size()); }
  bool SeparatorMode() const { return FSeparatorMode; }
  bool Impossible() const { return FImpossible; }  // can never occur
  // Whether the text's byte at Pos matches pattern byte I.
  bool EqualAt(TByteWindow& W, Int64 Pos, std::size_t I) const;

  // First occurrence starting in [From, Limit - Length()], or -1. Pumps.
  Int64 FindFirst(TByteWindow& W, Int64 From, Int64 Limit) const;
  // The first of Candidates start offsets in Data at which the text occurs, or -1;
  // Data holds Candidates + Length() - 1 bytes. The bytes [Lo, Hi) around them can be
  // read, and reach 3 bytes before Data (or the text's start) and 3 bytes after the
  // last candidate's end (or the text's end): the fold of a UTF-8 character needs its
  // neighbours. Not for the separator mode.
  Int64 Scan(const Byte* Data, Int64 Candidates, const Byte* Lo, const Byte* Hi) const;

  // Candidates are filtered on two bytes of the text, the rarest ones, before the
  // whole text is compared: text byte I1 OR-ed with Or1 must be B1, and so on. Or1
  // holds the bits in which the bytes that fold to the pattern's byte differ from it
  // (0x20 for an ASCII letter), so one compare per byte lets all of them through.
  struct TPairFilter {
    std::size_t I1 = 0, I2 = 0;  // offsets in the text
    Byte Or1 = 0, Or2 = 0;
    Byte B1 = 0, B2 = 0;
  };
  const TPairFilter& Filter() const { return FFilter; }
  // The whole text stands at P; [Lo, Hi) as for Scan.
  bool Verify(const Byte* P, const Byte* Lo, const Byte* Hi) const;

private:
  // How text bytes are compared: exactly; by ASCII folding (a pattern of ASCII bytes
  // only, in either code page, since no other byte folds to or from ASCII); through
  // the Windows-1252 table; or by folding the UTF-8 characters around the candidate.
  enum TFold { fdExact, fdAscii, fdTable, fdUtf8 };
  bool VerifyUtf8(const Byte* P, const Byte* Lo, const Byte* Hi) const;

  AnsiString FText;
  TFold FFold = fdExact;
  const Byte* FUpper = nullptr;  // fdTable: the code page's upper case of each byte
  bool FSeparatorMode;
  bool FImpossible = false;  // a byte that folded text never holds
  TPairFilter FFilter;
};

// The whole of QelHxFindInStream on a window: the offset found, or -1 with After set
// to where the byte-by-byte scan would have left the stream.
Int64 QelHxFindInWindow(TByteWindow& W, const TFindPattern& P, Int64 From,
                        bool CrossSeparators, Int64& After);
