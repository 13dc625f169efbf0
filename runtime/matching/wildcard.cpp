// The wildcard processor (Qelwildcardunit.h): a pattern becomes boundary, literal and
// wildcard tokens matched by a backtracking search on the forward scans of scan.cpp.
// Tested by tests/runtime/matching/wildcard_test.cpp.
#include "matching/Qelwildcardunit.h"

#include <algorithm>
#include <memory>

#include "matching/Qelstrsupp.h"
#include "matching/find_pattern.h"
#include "matching/separators.h"
#include "rtl/ResStrings.h"

namespace {
const TResStringRec WildcardStrings[] = {{MSG_MAX_PROCESS_CONST, "Dead lock"}};
const TResStringRegistrar WildcardStringsReg(HInstance, WildcardStrings);

const AnsiString Boundary(1, '\1');
constexpr std::size_t kMaxFailures = std::size_t(1) << 20;  // bounds the memory per candidate

// Positions below 2^40 and token indices below 2^22 fill disjoint bits.
std::uint64_t FailureKey(std::size_t Index, Int64 Pos, bool Search, bool Cross) {
  return (std::uint64_t(Pos) << 24) | (std::uint64_t(Index) << 2) | (Search ? 2u : 0u) |
         (Cross ? 1u : 0u);
}

bool IsBoundary(const TQelWCTemplateToken& T) {
  return T.TokenType == ttConst && T.Text == Boundary;
}
}  // namespace

TQelWCTemplateTokens QelHxWildcardTokens(const AnsiString& Pattern, bool WholeWord) {
  TQelWCTemplateTokens Tokens{{Boundary, ttConst}};
  AnsiString Literal;
  auto Flush = [&] {
    if (!Literal.empty()) Tokens.push_back({Literal, ttConst});
    Literal.clear();
  };
  for (char C : Pattern) {
    if (C == '*' || C == '?') {
      Flush();
      Tokens.push_back({AnsiString(), C == '*' ? ttAnySymbols : ttAnySymbol});
    } else {
      Literal += C;
    }
  }
  Flush();
  if (WholeWord) Tokens.push_back({Boundary, ttConst});
  return Tokens;
}

Integer TQelWildcardProcessor::FindWildcard(const AnsiString& Pattern, TStream* Stream,
                                            AnsiString& Found, bool WholeWord) {
  Found.clear();
  if (Pattern.empty()) return 0;
  TByteWindow Window(Stream);
  Int64 Pos = Stream->Position();
  Int64 R = FindWildcard(Pattern, Window, Pos, Found, WholeWord);
  Window.Place(Pos);
  return R >= 0 ? Integer(Cardinal(R)) : -1;
}

Integer TQelWildcardProcessor::InternalFindWildcard(TStream* Stream,
                                                    const TQelWCTemplateTokens& Tokens,
                                                    Integer Index, Integer& EndPos,
                                                    bool Search, bool CrossSeparators) {
  TByteWindow Window(Stream);
  Int64 Pos = Stream->Position(), End = Pos;
  Int64 R = Index < 0 ? -1 : Match(Window, Tokens, std::size_t(Index), Pos, End, Search,
                                   CrossSeparators);
  Window.Place(Pos);
  EndPos = Integer(Cardinal(End));
  return R >= 0 ? Integer(Cardinal(R)) : -1;
}

namespace {
// Finds the separators that can start a match, in increasing order. Only the token
// after the leading boundary decides whether a separator can: a literal must stand
// right behind it, and a '*' followed by a literal needs that literal inside the word
// behind it. So the scan jumps from one occurrence of that literal to the next
// instead of trying every separator; the candidates tried are the same, in the same
// order, and every skipped one would have failed at once.
class TStartFinder {
public:
  TStartFinder(const TQelWCTemplateTokens& Tokens, bool MatchCase) {
    auto Literal = [&](std::size_t I) {
      return I < Tokens.size() && Tokens[I].TokenType == ttConst && !IsBoundary(Tokens[I]);
    };
    if (Literal(1)) {
      // The literal right behind the boundary is compared with both sides folded.
      FLiteral = std::make_unique<TFindPattern>(Tokens[1].Text, MatchCase, true);
    } else if (Tokens.size() > 1 && Tokens[1].TokenType == ttAnySymbols && Literal(2) &&
               !HasSeparator(Tokens[2].Text)) {
      // After '*' the literal is searched ahead with the stream bytes folded only.
      FInWord = std::make_unique<TFindPattern>(Tokens[2].Text, MatchCase);
    }
  }

  // The first separator at or after From that may start a match, or -1.
  Int64 Next(TByteWindow& W, Int64 From) const {
    if (FLiteral) return NextBehind(W, From);
    if (FInWord) return NextInWord(W, From);
    return QelHxFindSeparator(W, From, W.Size());
  }

private:
  static bool HasSeparator(const AnsiString& S) {
    for (char C : S)
      if (QelHxIsSpace(Byte(C))) return true;
    return false;
  }

  Int64 NextBehind(TByteWindow& W, Int64 From) const {
    for (Int64 P = From + 1;; ++P) {
      P = FLiteral->FindFirst(W, P, W.Size());
      if (P < 0) return -1;
      if (QelHxIsSpace(W.At(P - 1))) return P - 1;
    }
  }

  // The last separator before the next occurrence of the literal: earlier separators
  // end their words before that occurrence.
  Int64 NextInWord(TByteWindow& W, Int64 From) const {
    for (Int64 P = From + 1;;) {
      P = FInWord->FindFirst(W, P, W.Size());
      if (P < 0) return -1;
      for (Int64 I = P - 1; I >= From; --I)
        if (QelHxIsSpace(W.At(I))) return I;
      From = P;  // no separator in [From, P): none can start a match there
      ++P;
    }
  }

  std::unique_ptr<TFindPattern> FLiteral, FInWord;
};
}  // namespace

Int64 TQelWildcardProcessor::FindWildcard(const AnsiString& Pattern, TByteWindow& W,
                                          Int64& Position, AnsiString& Found,
                                          bool WholeWord) {
  Found.clear();
  if (Pattern.empty()) return 0;
  TQelWCTemplateTokens Tokens = QelHxWildcardTokens(Pattern, WholeWord);
  // The leading boundary token is searched here, through the start finder.
  TStartFinder Starts(Tokens, FMatchCase);
  TFailures Failures;
  struct TScope {
    TQelWildcardProcessor& P;
    ~TScope() {
      P.FFailures = nullptr;
      P.FEndBoundary = NoToken;
    }
  } Scope{*this};
  if (std::count_if(Tokens.begin(), Tokens.end(),
                    [](const TQelWCTemplateToken& T) { return T.TokenType == ttAnySymbols; }) > 1)
    FFailures = &Failures;
  if (WholeWord) FEndBoundary = Tokens.size() - 1;
  Int64 R = -1, EndPos = Position;
  // Tries the rest of the pattern behind the separator at Q, -1 standing for one
  // before the text.
  auto TryBehind = [&](Int64 Q) {
    Failures.clear();  // each candidate only revisits positions of its own word
    Int64 Pos = Q + 1, SubEnd;
    if (Match(W, Tokens, 1, Pos, SubEnd, false, true) < 0) return false;
    Position = Pos;
    EndPos = SubEnd;
    R = Q + 1;
    return true;
  };
  // A word that starts the text has no separator before it but is a word all the
  // same. Only a search from the text's start sees it: one that starts later (the
  // executer's next search after a match) has real bytes before it.
  if (Position == 0 && W.Size() > 0) TryBehind(-1);
  for (Int64 From = Position; R < 0;) {
    Int64 Q = From < W.Size() ? Starts.Next(W, From) : -1;
    if (Q < 0) {
      Position = std::max(From, W.Size());
      break;
    }
    if (!TryBehind(Q)) From = Q + 1;
  }
  if (R < 0) return -1;
  if (WholeWord) EndPos -= 1;  // the trailing separator is not part of the match
  // The end of the text counts as a separator just past it (MatchHere): the stream
  // stays at the end.
  Position = std::min(Position, W.Size());
  if (R < EndPos) {
    Found.resize(std::size_t(EndPos - R));
    for (Int64 I = R; I < EndPos; ++I) Found[std::size_t(I - R)] = char(W.At(I));
    Position = EndPos;
  }
  return R;
}

// Each step matches token Index at Pos and the rest behind it: on success it returns
// where token Index matched and sets EndPos to the end of the whole match; on failure
// -1, with Pos where the byte-by-byte search would have left the stream.
Int64 TQelWildcardProcessor::Match(TByteWindow& W, const TQelWCTemplateTokens& Tokens,
                                   std::size_t Index, Int64& Pos, Int64& EndPos, bool Search,
                                   bool CrossSeparators) {
  EndPos = Pos;
  if (Index >= Tokens.size()) return Pos;
  W.Pump(Pos);
  const Int64 Start = Pos;
  const std::uint64_t Key = FailureKey(Index, Start, Search, CrossSeparators);
  if (FFailures) {
    auto It = FFailures->find(Key);
    if (It != FFailures->end()) {
      Pos = It->second;
      return -1;
    }
  }
  Int64 SubEnd = 0, Result = Start;
  switch (Tokens[Index].TokenType) {
    case ttConst:
      Result = Search ? MatchAhead(W, Tokens, Index, Pos, SubEnd, CrossSeparators)
                      : MatchHere(W, Tokens, Index, Pos, SubEnd);
      break;
    case ttAnySymbols:  // the rest ahead, but not beyond the word
      if (Match(W, Tokens, Index + 1, Pos, SubEnd, true, false) < 0) Result = -1;
      break;
    case ttAnySymbol:  // any one byte, a separator included
      if (Pos >= W.Size()) return -1;
      ++Pos;
      if (Match(W, Tokens, Index + 1, Pos, SubEnd, false, true) < 0) Result = -1;
      break;
  }
  if (Result >= 0) EndPos = SubEnd;
  else if (FFailures && FFailures->size() < kMaxFailures) FFailures->emplace(Key, Pos);
  return Result;
}

// A literal searched ahead; each occurrence is tried with the rest of the tokens.
// Once an occurrence has failed, what follows is the same search from the byte after
// it: a failure already recorded for that search ends this one.
Int64 TQelWildcardProcessor::MatchAhead(TByteWindow& W, const TQelWCTemplateTokens& Tokens,
                                        std::size_t Index, Int64& Pos, Int64& EndPos,
                                        bool CrossSeparators) {
  TFindPattern P(Tokens[Index].Text, FMatchCase);
  std::vector<Int64> Retried;  // later starts of this search, failed with it
  auto Fail = [&](Int64 After) {
    Pos = After;
    if (FFailures)
      for (Int64 From : Retried)
        if (FFailures->size() < kMaxFailures)
          FFailures->emplace(FailureKey(Index, From, true, CrossSeparators), After);
    return Int64(-1);
  };
  for (Int64 From = Pos;;) {
    if (FFailures && From != Pos) {
      auto It = FFailures->find(FailureKey(Index, From, true, CrossSeparators));
      if (It != FFailures->end()) return Fail(It->second);
      Retried.push_back(From);
    }
    Int64 After;
    Int64 Start = QelHxFindInWindow(W, P, From, CrossSeparators, After);
    if (Start < 0 && Index == FEndBoundary) return MatchTextEnd(W, Pos, EndPos);
    if (Start < 0) return Fail(After);
    Pos = Start + P.Length();
    if (Match(W, Tokens, Index + 1, Pos, EndPos, false, true) >= 0) return Start;
    From = Start + 1;
  }
}

// A literal that must stand at Pos; a boundary token accepts any separator.
Int64 TQelWildcardProcessor::MatchHere(TByteWindow& W, const TQelWCTemplateTokens& Tokens,
                                       std::size_t Index, Int64& Pos, Int64& EndPos) {
  const TQelWCTemplateToken& T = Tokens[Index];
  const bool Bound = IsBoundary(T);
  const Int64 Start = Pos;
  if (Index == FEndBoundary && Pos >= W.Size()) return MatchTextEnd(W, Pos, EndPos);
  for (char L : T.Text) {
    bool Equal = false;
    if (Pos < W.Size()) {
      const Int64 At = Pos++;
      Byte C = W.At(At);
      // The text folds as the code page upper-cases it, the literal by ASCII only, as
      // when the expression was upper-cased with the text before the search.
      Equal = Bound ? QelHxIsSpace(C) || C == Byte(L)
              : FMatchCase ? C == Byte(L)
                           : QelHxFoldedAt(W, At) == QelHxUpperChar(Byte(L));
    }
    if (!Equal) {
      Pos = Start;  // a literal that does not fit gives the bytes back
      return -1;
    }
  }
  return Match(W, Tokens, Index + 1, Pos, EndPos, false, true) >= 0 ? Start : -1;
}

// The trailing boundary of a whole word at the end of the text: the end stands for a
// separator byte just past the text, so that the match, like one that ends at a real
// separator, ends one byte before EndPos. The trailing boundary is the last token.
Int64 TQelWildcardProcessor::MatchTextEnd(TByteWindow& W, Int64& Pos, Int64& EndPos) {
  Pos = W.Size() + 1;
  EndPos = Pos;
  return W.Size();
}
