// Reference searches for the tests: direct transcriptions of the byte-by-byte
// algorithms, kept deliberately naive.
#include "runtime/matching/reference_search.h"

#include <algorithm>
#include <cstring>
#include "matching/Qelstrsupp.h"
#include "rtl/CodePage.h"

namespace {
// Searches a stream one byte at a time for a text or a wildcard pattern. ReferenceFindWildcard
// cuts the pattern into tokens, and TReferenceWildcard::Internal matches them by recursion,
// calling ReferenceFindInStream where a literal may lie further on. The stream's position is the
// state they share, so a failed attempt has to seek back before the next one. Searches that ignore
// case compare an upper-cased copy of the stream, indexed by stream offset. TTrickleStream serves
// its text in short reads.
Byte ReadByte(TStream* S) {
  Byte C = 0;
  S->ReadBuffer(&C, 1);
  return C;
}

// The whole stream as the current code page upper-cases it (zero bytes included);
// the stream's position is kept. A search that ignores case compares these bytes.
AnsiString FoldedContents(TStream* S) {
  const Int64 At = S->Position();
  AnsiString Bytes(std::size_t(S->Size()), '\0');
  S->Seek(0, soBeginning);
  if (!Bytes.empty()) S->ReadBuffer(Bytes.data(), Int64(Bytes.size()));
  S->Seek(At, soBeginning);
  // The text is folded in one piece because a multi-byte character folds only as a whole. The
  // length stays the same, so an index into the result is also a stream offset.
  AnsiUpperCaseBuffer(Bytes.data(), Bytes.size(), GetAnsiCodePage());
  return Bytes;
}

struct TToken {
  AnsiString Text;
  int Kind;  // 0 literal, 1 '*', 2 '?'
};
// Recognised by its value, not by a kind: a token or search text equal to it stands for one
// separator, or for the byte 1 itself.
const AnsiString Bound(1, '\1');

struct TReferenceWildcard {
  bool MatchCase;
  AnsiString Folded;        // the text upper-cased, when case does not matter
  std::size_t EndBoundary;  // index of the trailing boundary token, or npos
  bool AtTextEnd = false;   // that token matched the end of the text, not a separator

  // The trailing boundary at the end of the text: nothing to consume.
  Int64 TextEnd(TStream* S, Int64& EndPos) {
    S->Seek(0, soEnd);
    EndPos = S->Position();
    AtTextEnd = true;
    return EndPos;
  }

  // Matches the tokens from Index on and returns where they start, or -1; on success EndPos is the
  // offset behind them. With Search a literal may start further on, and Cross tells whether
  // separators may be passed on the way.
  Int64 Internal(TStream* S, const std::vector<TToken>& T, std::size_t Index, Int64& EndPos,
                 bool Search, bool Cross) {
    EndPos = S->Position();
    if (Index >= T.size()) return S->Position();
    const TToken& Tok = T[Index];
    const Int64 Size = S->Size();
    Int64 SubEnd = 0;
    if (Tok.Kind == 0 && Search) {
      Int64 P = ReferenceFindInStream(S, Tok.Text, MatchCase, Cross);
      if (P < 0 && Index == EndBoundary) return TextEnd(S, EndPos);
      while (P >= 0) {
        Int64 Start = P;
        S->Seek(Int64(Tok.Text.size()), soCurrent);
        if (Internal(S, T, Index + 1, SubEnd, false, true) >= 0) {
          EndPos = SubEnd;
          return Start;
        }
        // Candidates may overlap, so the retry starts one byte on: for *AA?B in "AAACB" the "AA"
        // at 0 fails and the one at 1 fits.
        S->Seek(Start + 1, soBeginning);
        P = ReferenceFindInStream(S, Tok.Text, MatchCase, Cross);
      }
      return -1;
    }
    if (Tok.Kind == 0) {
      Int64 Start = S->Position();
      if (Index == EndBoundary && Start >= Size) return TextEnd(S, EndPos);
      for (char L : Tok.Text) {
        bool Equal = false;
        if (S->Position() < Size) {
          const Int64 At = S->Position();
          Byte C = ReadByte(S);
          if (Tok.Text == Bound) Equal = QelHxIsSpace(C) || C == Byte(L);
          else if (MatchCase) Equal = C == Byte(L);
          else Equal = Byte(Folded[std::size_t(At)]) == QelHxUpperChar(Byte(L));
        }
        if (!Equal) {
          S->Seek(Start, soBeginning);
          return -1;
        }
      }
      EndPos = S->Position();
      if (Internal(S, T, Index + 1, SubEnd, false, true) < 0) return -1;
      EndPos = SubEnd;
      return Start;
    }
    Int64 Start = S->Position();
    if (Tok.Kind == 1) {
      // The literal behind '*' is searched without crossing a separator, which keeps '*' inside
      // one word. As the last token '*' takes nothing.
      if (Internal(S, T, Index + 1, SubEnd, true, false) < 0) return -1;
    } else {
      if (S->Position() >= Size) return -1;
      S->Seek(1, soCurrent);
      if (Internal(S, T, Index + 1, SubEnd, false, true) < 0) return -1;
    }
    EndPos = SubEnd;
    return Start;
  }
};
}  // namespace

Integer ReferenceFindInStream(TStream* S, const AnsiString& Text, bool MatchCase,
                              bool CrossSeparators) {
  if (Text.empty()) return -1;
  Int64 Start = S->Position();
  const Int64 Size = S->Size();
  const bool SeparatorMode = Text == Bound;
  const AnsiString Folded = MatchCase || SeparatorMode ? AnsiString() : FoldedContents(S);
  std::size_t I = 0;
  while (S->Position() < Size) {
    const Int64 At = S->Position();
    const Byte Raw = ReadByte(S);
    // Folding never makes a separator or unmakes one, so either byte can be tested.
    const Byte C = Folded.empty() ? Raw : Byte(Folded[std::size_t(At)]);
    if (Byte(Text[I]) == C || (SeparatorMode && QelHxIsSpace(C))) {
      ++I;
    } else {
      ++Start;
      // A broken partial match resumes one byte after its start: "ABAC" in "ABABAC" breaks at 3,
      // resumes at 1 and is found at 2.
      if (I > 0) {
        S->Seek(Start, soBeginning);
        I = 0;
      }
    }
    // Tested after the comparison, so a separator ends the search even when it completes Text.
    if (!CrossSeparators && !SeparatorMode && QelHxIsSpace(C)) return -1;
    if (I >= Text.size()) {
      S->Seek(Start, soBeginning);
      return Integer(Start);
    }
  }
  return -1;
}

Integer ReferenceFindWildcard(const AnsiString& Pattern, TStream* Stream, AnsiString& Found,
                              bool WholeWord, bool MatchCase) {
  Found.clear();
  if (Pattern.empty()) return 0;
  std::vector<TToken> Tokens{{Bound, 0}};
  AnsiString Literal;
  for (char C : Pattern) {
    if (C != '*' && C != '?') {
      Literal += C;
      continue;
    }
    if (!Literal.empty()) Tokens.push_back({Literal, 0});
    Literal.clear();
    Tokens.push_back({"", C == '*' ? 1 : 2});
  }
  if (!Literal.empty()) Tokens.push_back({Literal, 0});
  if (WholeWord) Tokens.push_back({Bound, 0});
  TReferenceWildcard W{MatchCase, MatchCase ? AnsiString() : FoldedContents(Stream),
                       WholeWord ? Tokens.size() - 1 : AnsiString::npos};
  Int64 EndPos = 0, R = -1;
  // At the start of the text the leading boundary needs no separator.
  if (Stream->Position() == 0 && Stream->Size() > 0) {
    R = W.Internal(Stream, Tokens, 1, EndPos, false, true);
    if (R < 0) Stream->Seek(0, soBeginning);
  }
  if (R < 0) {
    W.AtTextEnd = false;
    R = W.Internal(Stream, Tokens, 0, EndPos, true, true);
    // R is the offset of the leading separator, and the match begins behind it: APP* in "an apple"
    // finds the blank at 2 and returns 3.
    if (R >= 0) ++R;
  }
  // A separator taken by the trailing boundary is not part of the word: in "an apple." EndPos is 9
  // and becomes 8.
  if (R >= 0 && WholeWord && !W.AtTextEnd) --EndPos;
  if (R >= 0 && R < EndPos) {
    Stream->Seek(R, soBeginning);
    for (Int64 I = R; I < EndPos; ++I) Found += char(ReadByte(Stream));
  }
  return R >= 0 ? Integer(R) : -1;
}

Int64 TTrickleStream::Read(void* Buffer, Int64 Count) {
  ++FReads;
  Int64 N = std::min({Count, FLimit, Int64(FData.size()) - FPosition});
  // Seek does not clamp, so the position may lie past the end, which makes N negative, or below
  // zero. Neither reads anything.
  if (N <= 0 || FPosition < 0) return 0;
  std::memcpy(Buffer, FData.data() + FPosition, std::size_t(N));
  FPosition += N;
  FBytesRead += N;
  return N;
}

Int64 TTrickleStream::Write(const void*, Int64) { return 0; }

Int64 TTrickleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (Origin == soBeginning) FPosition = Offset;
  else if (Origin == soCurrent) FPosition += Offset;
  else FPosition = Int64(FData.size()) + Offset;
  return FPosition;
}
