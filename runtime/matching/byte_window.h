// Internal to the matching primitives and the executer; include "matching/Qelstrsupp.h"
// for the public routines. The buffered view of a stream and the fast forward scans
// that QelHxFindInStream, the wildcard processor and the executer share.
#pragma once
#include <memory>
#include <vector>
#include "rtl/Streams.h"

// Random access to a stream's bytes for one search. A memory stream is read in place;
// any other stream through a buffer that grows from 4 KiB to 256 KiB, so that a
// search that ends early reads little and a long one reads big blocks. The stream's
// position is undefined while a window reads it: callers end with Place().
class TByteWindow {
public:
  static constexpr Int64 MaxFetch = Int64(64) * 1024 + 512;  // largest Want of Fetch

  explicit TByteWindow(TStream* Stream);
  ~TByteWindow();
  TByteWindow(const TByteWindow&) = delete;
  TByteWindow& operator=(const TByteWindow&) = delete;
  TStream* Stream() const { return FStream; }
  Int64 Size() const { return FSize; }  // taken once; shrinks if the stream ends early

  // The bytes from Pos on: Avail receives how many follow contiguously, at least
  // min(Want, Size - Pos) with Want <= MaxFetch; 0 at or past the end.
  const Byte* Fetch(Int64 Pos, Int64 Want, Int64& Avail);
  Byte At(Int64 Pos);  // Pos < Size()

  // Runs the host's event pump when it is due: on the first call and then once
  // Pos has moved 64 KiB past the last pump.
  void Pump(Int64 Pos);
  // Leaves the stream at Pos, the position its caller is to see.
  void Place(Int64 Pos) { FStream->Seek(Pos, soBeginning); }

private:
  void Refill(Int64 Pos, Int64 Want);

  TStream* FStream;
  const Byte* FMemory = nullptr;  // in-place bytes of a memory stream, else null
  Int64 FSize = 0;
  // Bytes [FStart, FStart + FLength) of the stream, in FCapacity bytes (MaxBlock, more
  // for a longer fetch) that are not cleared; taken from the thread's spare and given
  // back, since a search makes a window per word and per file.
  std::unique_ptr<Byte[]> FBuffer;
  Int64 FCapacity = 0;
  Int64 FStart = 0;
  Int64 FLength = 0;
  Int64 FBlock = 4096;            // next read size, doubling to 256 KiB
  Int64 FNextPump = -1;           // -1: not pumped yet
};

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

// Every occurrence, overlapping ones included, of each of Patterns in the whole
// window, in one pass: the bytes are visited in chunks and every pattern is scanned
// in a chunk while it is in cache, so a stream is read once for all of them. Patterns
// in the separator mode or longer than MaxFindAllLength are not allowed. Pumps.
constexpr Int64 MaxFindAllLength = 256;
std::vector<std::vector<Int64>> QelHxFindAll(TByteWindow& W,
                                             const std::vector<const TFindPattern*>& Patterns);

// Chooses the vector width of the scans: 0 plain bytes, 1 SSE2, 2 AVX2, capped at what
// the processor has (the default); returns the level now in use. For tests.
int QelHxSetScanLevel(int Level);

// The separator table of the current code page (256 entries).
const bool* QelHxSeparatorTable();

// First separator in [From, Limit), or -1. Pumps.
Int64 QelHxFindSeparator(TByteWindow& W, Int64 From, Int64 Limit);

// The whole of QelHxFindInStream on a window: the offset found, or -1 with After set
// to where the byte-by-byte scan would have left the stream.
Int64 QelHxFindInWindow(TByteWindow& W, const TFindPattern& P, Int64 From,
                        bool CrossSeparators, Int64& After);
