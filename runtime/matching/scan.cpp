// The buffered stream window and the fast forward scans behind QelHxFindInStream,
// the wildcard processor and the executer: byte_window.h, find_pattern.h, find_all.h,
// separators.h and scan_level.h, in one unit so that the window's fetch and the
// pattern's verify are inlined into the scan loops.
// Tested by tests/runtime/matching/find_test.cpp against a byte-by-byte reference.
#include "matching/byte_window.h"
#include "matching/find_all.h"
#include "matching/find_pattern.h"
#include "matching/scan_level.h"
#include "matching/separators.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>
#include "matching/Qelstrsupp.h"
#include "rtl/Application.h"
#include "rtl/CodePage.h"

#if defined(__x86_64__)
#include <immintrin.h>
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif
#define QELHX_X86 1
#endif

namespace {
constexpr Int64 MaxBlock = TByteWindow::BlockSize;  // largest read from a stream
constexpr Int64 BackMargin = 4096;             // kept before a refill's position
constexpr Int64 ChunkCandidates = Int64(64) * 1024;  // candidates per pump
constexpr Int64 PumpEvery = Int64(60) * 1024;  // below ChunkCandidates, so each chunk pumps

// The buffer of the last window that ended on this thread, of MaxBlock bytes.
thread_local std::unique_ptr<Byte[]> SpareBuffer;
// The stream whose first SpareFilled bytes the spare holds (LendBlock), or null.
thread_local const TStream* SpareOf = nullptr;
thread_local Int64 SpareFilled = 0;

// A rough byte frequency of text, to filter on the rarest bytes of a word.
int Frequency(Byte C) {
  static const char Letters[] = "etaoinshrdlcumwfgypbvkjxqz";
  if (C >= 'a' && C <= 'z') return 1000 - 30 * int(std::strchr(Letters, C) - Letters);
  if (C >= 'A' && C <= 'Z') return 200 - 6 * int(std::strchr(Letters, C + 32) - Letters);
  if (C == ' ') return 1200;
  if (C >= '0' && C <= '9') return 120;
  if (C == '\n' || C == '.' || C == ',') return 300;
  if (C == '\r' || C == '\t' || C == '-' || C == '"' || C == '\'') return 100;
  if (C < 0x20) return 2;
  if (C < 0x80) return 40;
  return 20;
}

// What the upper-casing of a code page does to single bytes.
struct TFoldTables {
  // The byte's upper case where it is one character (every byte in Windows-1252,
  // ASCII in UTF-8); other bytes stay.
  std::array<Byte, 256> Upper{};
  // For each byte B, the bits in which the bytes that can turn into B differ from B:
  // 0x20 for an ASCII capital; in UTF-8 the bytes that take B's place in the upper
  // case of some character, at the same offset in it.
  std::array<Byte, 256> Variants{};
};

TFoldTables MakeFoldTables(TAnsiCodePage CodePage) {
  TFoldTables T;
  for (int B = 0; B < 256; ++B) T.Upper[B] = QelHxUpperChar(Byte(B));
  for (int B = 'a'; B <= 'z'; ++B) T.Variants[B - 32] |= 0x20;
  for (const auto& [Lower, Upper] : AnsiCasePairs(CodePage)) {
    if (CodePage == cpWindows1252) T.Upper[Byte(Lower[0])] = Byte(Upper[0]);
    for (std::size_t K = 0; K < Lower.size(); ++K)
      T.Variants[Byte(Upper[K])] |= Byte(Lower[K] ^ Upper[K]);
  }
  return T;
}

const TFoldTables& FoldTables(TAnsiCodePage CodePage) {
  static const TFoldTables Utf8 = MakeFoldTables(cpUtf8);
  static const TFoldTables Windows1252 = MakeFoldTables(cpWindows1252);
  return CodePage == cpUtf8 ? Utf8 : Windows1252;
}

bool IsContinuation(Byte C) { return (C & 0xC0) == 0x80; }
}  // namespace

Byte QelHxFoldedAt(TByteWindow& W, Int64 Pos) {
  const Byte C = W.At(Pos);
  if (C < 0x80) return QelHxUpperChar(C);
  if (GetAnsiCodePage() == cpWindows1252) return FoldTables(cpWindows1252).Upper[C];
  // A UTF-8 character starts at most 3 bytes before any of its bytes: fold the bytes
  // from the nearest byte that can start one, as the whole text's folding would.
  Int64 Start = Pos;
  while (Start > 0 && Pos - Start < FindPatternContext && IsContinuation(W.At(Start))) --Start;
  char Bytes[FindPatternContext + 1];
  const Int64 End = std::min(W.Size(), Start + FindPatternContext + 1);
  for (Int64 I = Start; I < End; ++I) Bytes[I - Start] = char(W.At(I));
  AnsiUpperCaseBuffer(Bytes, std::size_t(End - Start), cpUtf8);
  return Byte(Bytes[Pos - Start]);
}

// ---- TByteWindow

TByteWindow::TByteWindow(TStream* Stream) : FStream(Stream) {
  if (auto* M = dynamic_cast<TCustomMemoryStream*>(Stream)) {
    FMemory = static_cast<const Byte*>(M->Memory());
    FSize = M->Size();
  } else {
    FSize = Stream->Size();
    if (SpareBuffer && SpareOf == Stream) {
      FBuffer = std::move(SpareBuffer);
      FCapacity = MaxBlock;
      FLength = std::min(SpareFilled, FSize);
      // The head came in one read: the rest goes on in reads as large.
      FBlock = MaxBlock;
    }
  }
  SpareOf = nullptr;
}

std::unique_ptr<Byte[]> TByteWindow::TakeBlock() {
  SpareOf = nullptr;
  if (SpareBuffer) return std::move(SpareBuffer);
  return std::make_unique_for_overwrite<Byte[]>(std::size_t(MaxBlock));
}

void TByteWindow::LendBlock(std::unique_ptr<Byte[]> Block, const TStream* Stream, Int64 Filled) {
  SpareBuffer = std::move(Block);
  SpareOf = SpareBuffer ? Stream : nullptr;
  SpareFilled = std::clamp<Int64>(Filled, 0, MaxBlock);
}

TByteWindow::~TByteWindow() {
  if (FCapacity == MaxBlock && !SpareBuffer) SpareBuffer = std::move(FBuffer);
}

const Byte* TByteWindow::Fetch(Int64 Pos, Int64 Want, Int64& Avail) {
  if (Pos < 0 || Pos >= FSize) {
    Avail = 0;
    return nullptr;
  }
  if (FMemory) {
    Avail = FSize - Pos;
    return FMemory + Pos;
  }
  Int64 Need = std::min(Want, FSize - Pos);
  if (Pos < FStart || Pos + Need > FStart + FLength) Refill(Pos, Need);
  Avail = std::max<Int64>(0, FStart + FLength - Pos);
  return Avail ? FBuffer.get() + (Pos - FStart) : nullptr;
}

Byte TByteWindow::At(Int64 Pos) {
  Int64 Avail;
  const Byte* P = Fetch(Pos, 1, Avail);
  if (!P) throw EReadError("Stream read error");
  return *P;
}

void TByteWindow::Refill(Int64 Pos, Int64 Need) {
  Int64 Start = Pos - std::min(Pos, BackMargin);
  Int64 Length = std::min(std::max(FBlock, Need + (Pos - Start)), FSize - Start);
  FBlock = std::min(FBlock * 2, MaxBlock);
  // A forward move keeps the bytes the windows share, so a scan reads each byte of
  // the stream once.
  Int64 Kept = 0;
  if (!FBuffer && Length <= MaxBlock) {
    FBuffer = SpareBuffer ? std::move(SpareBuffer)
                          : std::make_unique_for_overwrite<Byte[]>(std::size_t(MaxBlock));
    FCapacity = MaxBlock;
  }
  if (Start >= FStart && Start < FStart + FLength) {
    Kept = std::min(FStart + FLength - Start, Length);
    std::memmove(FBuffer.get(), FBuffer.get() + (Start - FStart), std::size_t(Kept));
  }
  if (FCapacity < Length) {  // a fetch longer than a block: a text of many KiB
    auto Larger = std::make_unique_for_overwrite<Byte[]>(std::size_t(Length));
    if (Kept > 0) std::memcpy(Larger.get(), FBuffer.get(), std::size_t(Kept));
    FBuffer = std::move(Larger);
    FCapacity = Length;
  }
  FStart = Start;
  FLength = Kept;
  if (Kept < Length) {
    FStream->Seek(Start + Kept, soBeginning);
    while (FLength < Length) {
      Int64 N = FStream->Read(FBuffer.get() + FLength, Length - FLength);
      if (N <= 0) {
        FSize = FStart + FLength;  // the stream ended before its stated size
        break;
      }
      FLength += N;
    }
  }
}

void TByteWindow::Pump(Int64 Pos) {
  if (FNextPump >= 0 && Pos < FNextPump) return;
  Application->ProcessMessages();
  FNextPump = std::max<Int64>(Pos, 0) + PumpEvery;
}

// ---- separators

Int64 QelHxFindSeparator(TByteWindow& W, Int64 From, Int64 Limit) {
  const bool* Sep = QelHxSeparatorTable();
  Limit = std::min(Limit, W.Size());
  for (Int64 Pos = std::max<Int64>(From, 0); Pos < Limit;) {
    W.Pump(Pos);
    Int64 Avail;
    const Byte* P = W.Fetch(Pos, std::min(ChunkCandidates, Limit - Pos), Avail);
    Int64 N = std::min(Avail, std::min(ChunkCandidates, Limit - Pos));
    if (N <= 0) break;
    for (Int64 I = 0; I < N; ++I)
      if (Sep[P[I]]) return Pos + I;
    Pos += N;
  }
  return -1;
}

// ---- TFindPattern

TFindPattern::TFindPattern(const AnsiString& Text, bool MatchCase, bool FoldText)
    : FText(Text), FSeparatorMode(Text.size() == 1 && Text[0] == 1) {
  const TAnsiCodePage CodePage = GetAnsiCodePage();
  const TFoldTables* Tables = MatchCase ? nullptr : &FoldTables(CodePage);
  if (Tables) {
    bool Ascii = true;
    for (char& C : FText) {
      if (FoldText) C = char(QelHxUpperChar(Byte(C)));
      const Byte B = Byte(C);
      Ascii = Ascii && B < 0x80;
      // Folded text holds no byte that folding changes: not a..z, and in Windows-1252
      // none of its small letters. (In UTF-8 a byte alone does not say.)
      if (Tables->Upper[B] != B && (B < 0x80 || CodePage == cpWindows1252)) FImpossible = true;
    }
    FFold = Ascii ? fdAscii : CodePage == cpWindows1252 ? fdTable : fdUtf8;
    if (FFold == fdTable) FUpper = Tables->Upper.data();
  }
  auto VariantsOf = [&](Byte B) -> Byte { return Tables ? Tables->Variants[B] : 0; };
  // The filter lets through every byte B | Or names; their frequencies add up.
  std::vector<int> Ranks(FText.size());
  for (std::size_t I = 0; I < FText.size(); ++I) {
    const Byte C = Byte(FText[I]), Or = VariantsOf(C);
    for (unsigned Sub = Or;; Sub = (Sub - 1) & Or) {
      Ranks[I] += Frequency(Byte((C & ~Or) | Sub));
      if (Sub == 0) break;
    }
  }
  auto Rank = [&](std::size_t I) { return Ranks[I]; };
  TPairFilter& F = FFilter;
  for (std::size_t I = 1; I < FText.size(); ++I)
    if (Rank(I) < Rank(F.I1)) F.I1 = I;
  F.I2 = F.I1;
  for (std::size_t I = 0; I < FText.size(); ++I)
    if (I != F.I1 && (F.I2 == F.I1 || Rank(I) < Rank(F.I2))) F.I2 = I;
  auto Set = [&](std::size_t I, Byte& Or, Byte& B) {
    B = FText.empty() ? 0 : Byte(FText[I]);
    Or = VariantsOf(B);
    B |= Or;
  };
  Set(F.I1, F.Or1, F.B1);
  Set(F.I2, F.Or2, F.B2);
}

bool TFindPattern::EqualAt(TByteWindow& W, Int64 Pos, std::size_t I) const {
  if (FSeparatorMode) return QelHxSeparatorTable()[W.At(Pos)];
  switch (FFold) {
    case fdExact: return W.At(Pos) == Byte(FText[I]);
    case fdAscii: return QelHxUpperChar(W.At(Pos)) == Byte(FText[I]);
    default: return QelHxFoldedAt(W, Pos) == Byte(FText[I]);
  }
}

bool TFindPattern::Verify(const Byte* P, const Byte* Lo, const Byte* Hi) const {
  switch (FFold) {
    case fdExact: return std::memcmp(P, FText.data(), FText.size()) == 0;
    case fdAscii:
      for (std::size_t I = 0; I < FText.size(); ++I)
        if (QelHxUpperChar(P[I]) != Byte(FText[I])) return false;
      return true;
    case fdTable:
      for (std::size_t I = 0; I < FText.size(); ++I)
        if (FUpper[P[I]] != Byte(FText[I])) return false;
      return true;
    case fdUtf8: return VerifyUtf8(P, Lo, Hi);
  }
  return false;
}

// The candidate's bytes and up to 3 on either side, folded as the whole text would be.
bool TFindPattern::VerifyUtf8(const Byte* P, const Byte* Lo, const Byte* Hi) const {
  const std::size_t M = FText.size();
  // An ASCII byte of the text stays ASCII and folds alone: a cheap test first.
  for (std::size_t I = 0; I < M; ++I)
    if (Byte(FText[I]) < 0x80 && QelHxUpperChar(P[I]) != Byte(FText[I])) return false;
  const Int64 Back = std::min<Int64>(P - Lo, FindPatternContext);
  const Int64 Ahead = std::min<Int64>(Hi - (P + M), FindPatternContext);
  thread_local AnsiString Folded;
  Folded.assign(reinterpret_cast<const char*>(P - Back), std::size_t(Back + Int64(M) + Ahead));
  AnsiUpperCaseBuffer(Folded.data(), Folded.size(), cpUtf8);
  return std::memcmp(Folded.data() + Back, FText.data(), M) == 0;
}

#ifdef QELHX_X86
namespace {
// 0xFF for each of the 32 candidates from At whose two filter bytes fit.
__attribute__((target("avx2"), always_inline)) inline __m256i PairHits(
    const Byte* At, const TFindPattern::TPairFilter& F, __m256i Or1, __m256i Or2, __m256i B1,
    __m256i B2) {
  __m256i X = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At + F.I1));
  __m256i Y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At + F.I2));
  return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(X, Or1), B1),
                          _mm256_cmpeq_epi8(_mm256_or_si256(Y, Or2), B2));
}

// The pair filter over 32 candidates a step; returns the first candidate that
// verifies, or -1 with Done set to the number of candidates scanned.
__attribute__((target("avx2"))) Int64 ScanAvx2(const TFindPattern& P, const Byte* Data,
                                               Int64 Candidates, Int64& Done, const Byte* Lo,
                                               const Byte* Hi) {
  const TFindPattern::TPairFilter& F = P.Filter();
  const __m256i Or1 = _mm256_set1_epi8(char(F.Or1)), Or2 = _mm256_set1_epi8(char(F.Or2));
  const __m256i B1 = _mm256_set1_epi8(char(F.B1)), B2 = _mm256_set1_epi8(char(F.B2));
  for (Done = 0; Done + 32 <= Candidates;) {
    // Two steps are tested at once while nothing fits, which is nearly always.
    if (Done + 64 <= Candidates) {
      __m256i A = PairHits(Data + Done, F, Or1, Or2, B1, B2), B = PairHits(Data + Done + 32, F, Or1, Or2, B1, B2);
      if (_mm256_testz_si256(_mm256_or_si256(A, B), _mm256_or_si256(A, B))) {
        Done += 64;
        continue;
      }
    }
    for (unsigned Mask = unsigned(_mm256_movemask_epi8(PairHits(Data + Done, F, Or1, Or2, B1, B2))); Mask; Mask &= Mask - 1) {
      Int64 K = Done + __builtin_ctz(Mask);
      if (P.Verify(Data + K, Lo, Hi)) return K;
    }
    Done += 32;
  }
  return -1;
}

// The same, 16 candidates a step, for processors without AVX2.
Int64 ScanSse2(const TFindPattern& P, const Byte* Data, Int64 Candidates, Int64& Done,
               const Byte* Lo, const Byte* Hi) {
  const TFindPattern::TPairFilter& F = P.Filter();
  const __m128i Or1 = _mm_set1_epi8(char(F.Or1)), Or2 = _mm_set1_epi8(char(F.Or2));
  const __m128i B1 = _mm_set1_epi8(char(F.B1)), B2 = _mm_set1_epi8(char(F.B2));
  for (Done = 0; Done + 16 <= Candidates; Done += 16) {
    __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + Done + F.I1));
    __m128i Y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + Done + F.I2));
    __m128i E = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(X, Or1), B1),
                              _mm_cmpeq_epi8(_mm_or_si128(Y, Or2), B2));
    for (unsigned Mask = unsigned(_mm_movemask_epi8(E)); Mask; Mask &= Mask - 1) {
      Int64 K = Done + __builtin_ctz(Mask);
      if (P.Verify(Data + K, Lo, Hi)) return K;
    }
  }
  return -1;
}

const int BestScanLevel = [] {
#if defined(CPU_FEATURE_ACTIVE)
  // What the C library found at the start: asking the processor again costs a trap to
  // the hypervisor per question in a virtual machine, some 6 us, and the compiler's own
  // check asks a dozen of them at every start.
  return CPU_FEATURE_ACTIVE(AVX2) ? 2 : 1;
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? 2 : 1;
#endif
}();
}  // namespace
#else
namespace {
const int BestScanLevel = 0;
}  // namespace
#endif

namespace {
std::atomic<int> ScanLevel{BestScanLevel};
}  // namespace

int QelHxSetScanLevel(int Level) {
  ScanLevel = std::clamp(Level, 0, BestScanLevel);
  return ScanLevel;
}

Int64 TFindPattern::Scan(const Byte* Data, Int64 Candidates, const Byte* Lo,
                         const Byte* Hi) const {
  const TPairFilter& F = FFilter;
  // One byte without variants is found as it is, except in UTF-8 folding, where the
  // byte may belong to a character that folds to something else.
  if (FText.size() == 1 && F.Or1 == 0 && FFold != fdUtf8) {
    const void* Hit = std::memchr(Data, F.B1, std::size_t(Candidates));
    return Hit ? static_cast<const Byte*>(Hit) - Data : -1;
  }
  Int64 K = 0;
#ifdef QELHX_X86
  const int Level = ScanLevel.load(std::memory_order_relaxed);
  Int64 Hit = Level == 2   ? ScanAvx2(*this, Data, Candidates, K, Lo, Hi)
              : Level == 1 ? ScanSse2(*this, Data, Candidates, K, Lo, Hi)
                           : -1;
  if (Hit >= 0) return Hit;
#endif
  for (; K < Candidates; ++K)
    if (Byte(Data[K + Int64(F.I1)] | F.Or1) == F.B1 &&
        Byte(Data[K + Int64(F.I2)] | F.Or2) == F.B2 && Verify(Data + K, Lo, Hi))
      return K;
  return -1;
}

Int64 TFindPattern::FindFirst(TByteWindow& W, Int64 From, Int64 Limit) const {
  if (FSeparatorMode) return QelHxFindSeparator(W, From, Limit);
  const Int64 M = Length();
  if (M == 0 || FImpossible) return -1;
  const Int64 Last = std::min(Limit, W.Size()) - M;  // last candidate start
  for (Int64 Pos = std::max<Int64>(From, 0); Pos <= Last;) {
    W.Pump(Pos);
    Int64 Candidates = std::min(Last - Pos + 1, ChunkCandidates);
    // The chunk with the bytes around it that a UTF-8 fold looks at.
    const Int64 Back = std::min(Pos, FindPatternContext);
    Int64 Avail;
    const Byte* Lo = W.Fetch(Pos - Back, Back + Candidates + M - 1 + FindPatternContext, Avail);
    Candidates = std::min(Candidates, Avail - Back - M + 1);  // a stream that ended early
    if (Candidates <= 0) break;
    Int64 Hit = Scan(Lo + Back, Candidates, Lo, Lo + Avail);
    if (Hit >= 0) return Pos + Hit;
    Pos += Candidates;
  }
  return -1;
}

namespace {

// One chunk of the window for the passes of several patterns: the candidates' bytes
// from Pos, the longest pattern after the last and the fold's context around them.
struct TChunk {
  Int64 Pos = 0;
  const Byte* Lo = nullptr;    // the context before Data
  const Byte* Data = nullptr;  // the byte at Pos
  const Byte* Hi = nullptr;    // the end of what was fetched
  Int64 Avail = 0;             // bytes from Data to Hi
};

// The chunk at Pos (pumping the host's events); false at the window's end.
bool FetchChunk(TByteWindow& W, Int64 Pos, Int64 MaxLength, TChunk& C) {
  W.Pump(Pos);
  const Int64 Back = std::min(Pos, FindPatternContext);
  Int64 Avail;
  const Byte* Lo = W.Fetch(Pos - Back, Back + ChunkCandidates + MaxLength - 1 + FindPatternContext, Avail);
  if (!Lo || Avail <= Back) return false;
  C = TChunk{Pos, Lo, Lo + Back, Lo + Avail, Avail - Back};
  return true;
}

// Appends to Hits the starts of P in the chunk from its offset From on.
void ChunkHits(const TChunk& C, const TFindPattern& P, Int64 From, std::vector<Int64>& Hits) {
  // The window holds a whole chunk plus the longest text, or everything to the end.
  const Int64 Candidates = std::min(ChunkCandidates, C.Avail - P.Length() + 1);
  for (Int64 K = std::max<Int64>(From, 0); K < Candidates;) {
    const Int64 Hit = P.Scan(C.Data + K, Candidates - K, C.Lo, C.Hi);
    if (Hit < 0) break;
    Hits.push_back(C.Pos + K + Hit);
    K += Hit + 1;
  }
}

}  // namespace

std::vector<std::vector<Int64>> QelHxFindAll(TByteWindow& W,
                                             const std::vector<const TFindPattern*>& Patterns) {
  std::vector<std::vector<Int64>> Result(Patterns.size());
  Int64 MaxLength = 1;
  for (const TFindPattern* P : Patterns) MaxLength = std::max(MaxLength, P->Length());
  TChunk C;
  for (Int64 Pos = 0; Pos < W.Size() && FetchChunk(W, Pos, MaxLength, C); Pos += ChunkCandidates)
    for (std::size_t I = 0; I < Patterns.size(); ++I)
      if (Patterns[I]->Length() != 0 && !Patterns[I]->Impossible()) ChunkHits(C, *Patterns[I], 0, Result[I]);
  return Result;
}

bool QelHxFindNear(TByteWindow& W, const TFindPattern& A, const TFindPattern& B, Int64 Distance,
                   bool WholeWords) {
  if (Distance <= 0 || A.Length() == 0 || B.Length() == 0 || A.Impossible() || B.Impossible())
    return false;
  const Int64 MaxLength = std::max(A.Length(), B.Length());
  // The last occurrence of each met so far: occurrences are taken in the order of their
  // starts, so a pair is found when its later start is met, the other side's latest
  // start then being at least as close as the pair's.
  constexpr Int64 None = std::numeric_limits<Int64>::min() / 2;
  Int64 LastA = None, LastB = None;
  std::vector<Int64> HitsA, HitsB;
  const auto Whole = [&](Int64 P, Int64 Length) {
    if (!WholeWords) return true;
    if (P > 0 && !QelHxIsSpace(W.At(P - 1))) return false;
    return P + Length >= W.Size() || QelHxIsSpace(W.At(P + Length));
  };
  TChunk C;
  for (Int64 Pos = 0; Pos < W.Size() && FetchChunk(W, Pos, MaxLength, C); Pos += ChunkCandidates) {
    // B first. A is looked for only where it may pair: in a chunk where B starts or
    // that starts less than the distance after the last B, else in the chunk's last
    // bytes, which may pair with a B of the next chunk; most chunks of a text where
    // one word is rare or absent are then scanned for that word only.
    HitsB.clear();
    ChunkHits(C, B, 0, HitsB);
    const bool Everywhere = !HitsB.empty() || Pos - LastB < Distance;
    HitsA.clear();
    ChunkHits(C, A, Everywhere ? 0 : std::min(ChunkCandidates, C.Avail - A.Length() + 1) - Distance, HitsA);
    // The chunk's starts of both, merged; the whole-word test may move the window,
    // so it comes after the scans.
    std::size_t I = 0, J = 0;
    while (I < HitsA.size() || J < HitsB.size()) {
      const bool TakeA = J == HitsB.size() || (I < HitsA.size() && HitsA[I] <= HitsB[J]);
      const Int64 P = TakeA ? HitsA[I++] : HitsB[J++];
      if (!Whole(P, TakeA ? A.Length() : B.Length())) continue;
      if (P - (TakeA ? LastB : LastA) < Distance) return true;
      (TakeA ? LastA : LastB) = P;
    }
  }
  return false;
}

// ---- the stream search as a whole

namespace {
// Where the byte-by-byte scan stands when it reads the separator at Q for the first
// time and stops: the candidate start then is the first one whose partial match has
// reached Q; a separator that continues the match is consumed, one that breaks it
// sends the scan back to the byte after the candidate.
Int64 PositionAtSeparator(TByteWindow& W, const TFindPattern& P, Int64 From, Int64 Q) {
  const Int64 M = P.Length();
  for (Int64 S = std::max(From, Q - M + 1); S < Q; ++S) {
    bool Prefix = true;
    for (Int64 I = S; I < Q && Prefix; ++I) Prefix = P.EqualAt(W, I, std::size_t(I - S));
    if (!Prefix) continue;
    return P.EqualAt(W, Q, std::size_t(Q - S)) ? Q + 1 : S + 1;
  }
  return Q + 1;
}
}  // namespace

Int64 QelHxFindInWindow(TByteWindow& W, const TFindPattern& P, Int64 From,
                        bool CrossSeparators, Int64& After) {
  const Int64 Size = W.Size();
  After = From;
  if (P.Length() == 0 || From >= Size) return -1;
  if (P.SeparatorMode() || CrossSeparators) {
    Int64 Hit = P.FindFirst(W, From, Size);
    if (Hit < 0) After = std::max(From, W.Size());
    return Hit;
  }
  Int64 Q = QelHxFindSeparator(W, From, Size);
  Int64 Hit = P.FindFirst(W, From, Q < 0 ? Size : Q);
  if (Hit >= 0) return Hit;
  After = Q < 0 ? std::max(From, W.Size()) : PositionAtSeparator(W, P, From, Q);
  return -1;
}
