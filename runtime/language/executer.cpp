// TQelRefineExecuter: the interpreter of search programs over a text or a stream.
// Interface: executer.h. Tested by tests/runtime/language/executer_test.cpp.
#include "language/executer.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include "matching/Qelstrsupp.h"
#include "matching/Qelwildcardunit.h"
#include "matching/window_search.h"

namespace {
bool IsMatch(const TCodeCell& Value) { return Value.IsArray() && !Value.AsArray().empty(); }

TCodeCell MatchOf(std::vector<Integer>&& Positions) {
  return Positions.empty() ? TCodeCell() : TCodeCell::Array(std::move(Positions));
}

// Positions of R followed by those of L.
std::vector<Integer> Concat(TCodeCell& R, const TCodeCell& L) {
  std::vector<Integer> Result = std::move(R.AsArray());
  Result.insert(Result.end(), L.AsArray().begin(), L.AsArray().end());
  return Result;
}

// Whole-word test of an occurrence at P of Length bytes: separators (or the text's
// ends) on both sides.
bool IsWholeWord(TByteWindow& W, Int64 P, Int64 Length) {
  if (P > 0 && !QelHxIsSpace(W.At(P - 1))) return false;
  return P + Length >= W.Size() || QelHxIsSpace(W.At(P + Length));
}
}  // namespace

std::vector<Integer> QelHxNearPairs(const std::vector<Integer>& R, const std::vector<Integer>& L,
                                    Integer Distance) {
  std::vector<Integer> Result;
  if (Distance <= 0) return Result;
  auto Close = [&](Integer A, Integer B) { return std::abs(Int64(A) - Int64(B)) < Distance; };
  // A word's positions are sorted: the pairs of r are then one run of L, found by
  // binary search, in L's order as the full comparison would give them.
  const bool Sorted = std::is_sorted(L.begin(), L.end());
  for (Integer Rv : R) {
    auto It = Sorted ? std::lower_bound(L.begin(), L.end(), Int64(Rv) - Distance + 1,
                                        [](Integer A, Int64 B) { return A < B; })
                     : L.begin();
    for (; It != L.end(); ++It) {
      if (Close(Rv, *It)) {
        Result.push_back(Rv);
        Result.push_back(*It);
      } else if (Sorted) {
        break;
      }
    }
  }
  return Result;
}

TQelRefineExecuter::TQelRefineExecuter() : FStack(std::make_unique<TSegment>()) {}

TQelRefineExecuter::~TQelRefineExecuter() = default;

bool TQelRefineExecuter::ExecuteCode(const TSegment* Program, const AnsiString& Text) {
  TPointerStream Stream(Text.data(), Int64(Text.size()));
  return Run(Program, &Stream);
}

bool TQelRefineExecuter::ExecuteCodeByStream(const TSegment* Program, TStream* Stream) {
  return Run(Program, Stream);
}

bool TQelRefineExecuter::Run(const TSegment* Program, TStream* Stream) {
  FDetails.clear();
  FResult = TCodeCell();
  FStack->Clear();
  FPc = 0;
  FProgram = Program;
  FStream = Stream;
  // The executer refers to neither after the run, also when an error passes.
  struct TDetach {
    TQelRefineExecuter* E;
    ~TDetach() {
      E->FProgram = nullptr;
      E->FStream = nullptr;
      E->FPrefound.clear();
    }
  } Detach{this};
  if (!FDetailsNeeded) {
    if (std::optional<bool> Matched = RunVerdict()) return *Matched;
  }
  PrefindWords();
  while (ExecuteCommand()) {
  }
  FResult = FStack->Pop();
  return IsMatch(FResult);
}

bool TQelRefineExecuter::ExecuteCommand() {
  if (!FProgram || !FStream || FPc < 0 || FPc >= FProgram->Count()) return false;
  const Integer Code = FProgram->GetCode(FPc).AsInteger();  // EConvertError if not integer
  switch (Code) {
    case rcWord: {
      ++FPc;
      // A program cut off after rcWord has an empty operand: the empty word, no match.
      TCodeCell Operand = FProgram->GetCode(FPc);
      ExecuteWord(Operand.IsEmpty() ? AnsiString() : Operand.AsString());
      break;
    }
    case rcAnd:
    case rcOr:
    case rcNear: ExecuteBinary(Code); break;
    case rcNot: ExecuteNot(); break;
    default: break;  // unknown opcodes are skipped
  }
  ++FPc;
  return true;
}

// Words searched independently over the whole text give the same occurrences as one
// pass that looks for all of them; the pass reads the text once instead of once per
// word. Wildcards, the separator wildcard and very long operands keep their own search.
void TQelRefineExecuter::PrefindWords() {
  if (!FProgram || !FStream) return;
  std::vector<AnsiString> Words;
  std::unordered_map<AnsiString, Integer> Uses;  // a linear scan of Words would cost n^2 for n words
  for (Integer Pc = 0; Pc + 1 < FProgram->Count(); ++Pc) {
    TCodeCell Code = FProgram->GetCode(Pc);
    if (!Code.IsInteger()) break;  // the run stops here with an error
    if (Code.AsInteger() != rcWord) continue;
    TCodeCell Operand = FProgram->GetCode(++Pc);
    if (!Operand.IsString()) continue;
    const AnsiString& W = Operand.AsString();
    if (W.empty() || W == AnsiString(1, '\1') || Int64(W.size()) > MaxFindAllLength ||
        W.find_first_of("*?") != AnsiString::npos)
      continue;
    if (Uses[W]++ == 0) Words.push_back(W);
  }
  if (Words.size() < 2) return;  // a single word is one pass anyway
  std::vector<TFindPattern> Patterns;
  for (const AnsiString& W : Words) Patterns.emplace_back(W, FMatchCase);
  std::vector<const TFindPattern*> Refs;
  for (const TFindPattern& P : Patterns) Refs.push_back(&P);
  TByteWindow W(FStream);
  std::vector<std::vector<Int64>> Found = QelHxFindAll(W, Refs);
  for (std::size_t I = 0; I < Words.size(); ++I) FPrefound[Words[I]] = {std::move(Found[I]), Uses[Words[I]]};
}

void TQelRefineExecuter::ExecuteWord(const AnsiString& Word) {
  std::vector<Integer> Positions;
  if (FSink != nullptr) {
    FSink->Word(Word);
    SearchWord(Word, [&](Int64 P, AnsiString&& Text) {
      // Positions are 32-bit in the program's values; beyond 2 GiB the low bits remain.
      FSink->Position(Integer(Cardinal(P)), Text);
      Positions.push_back(Integer(Cardinal(P)));
      return true;
    });
  } else {
    TQelRefineDetailItem Item;
    Item.Word = Word;
    SearchWord(Word, [&](Int64 P, AnsiString&& Text) {
      Item.Positions.push_back({std::move(Text), Integer(Cardinal(P))});
      Positions.push_back(Integer(Cardinal(P)));
      return true;
    });
    FDetails.push_back(std::move(Item));
  }
  FStack->AddCode(MatchOf(std::move(Positions)));
}

class TQelRefineExecuter::TWordCursor {
public:
  TWordCursor(TByteWindow& Window, const AnsiString& Word, bool MatchCase, bool WholeWords)
      : FWindow(Window), FPattern(Word, MatchCase), FWholeWords(WholeWords) {}
  // The next occurrence's offset, or -1 when there is none.
  Int64 Next() {
    for (Int64 P; (P = QelHxFindInWindow(FWindow, FPattern, FPos, true, FPos)) >= 0;) {
      FPos = P + 1;
      if (!FWholeWords || IsWholeWord(FWindow, P, FPattern.Length())) return P;
    }
    return -1;
  }
  // Where the search goes on: after the last occurrence, or where it ended.
  Int64 Position() const { return FPos; }

private:
  TByteWindow& FWindow;
  TFindPattern FPattern;
  const bool FWholeWords;
  Int64 FPos = 0;
};

std::optional<bool> TQelRefineExecuter::WordsNear(const AnsiString& Left, const AnsiString& Right) {
  // Right is searched first: its window takes the bytes of the text read already.
  TByteWindow RightWindow(FStream);
  if (RightWindow.Size() > Int64(std::numeric_limits<Integer>::max())) return std::nullopt;
  // Both in one pass where the one-pass search takes them: two cursors read a text
  // that holds the words far apart once for each. Right first, as the cursors take
  // it: Left is looked for only near it.
  {
    const TFindPattern L(Left, FMatchCase), R(Right, FMatchCase);
    if (!L.SeparatorMode() && !R.SeparatorMode() && L.Length() <= MaxFindAllLength &&
        R.Length() <= MaxFindAllLength)
      return QelHxFindNear(RightWindow, L, R, FNearestLength, FWholeWordsOnly);
  }
  TByteWindow LeftWindow(FStream);
  TWordCursor LeftWords(LeftWindow, Left, FMatchCase, FWholeWordsOnly);
  TWordCursor RightWords(RightWindow, Right, FMatchCase, FWholeWordsOnly);
  const Int64 Distance = FNearestLength;
  // Each occurrence of Left is looked for only once the one before it has been taken:
  // a search for the next one may run far, and the first pair may come before it.
  constexpr Int64 NotYet = -2;  // -1: Left occurs no more
  Int64 Next = NotYet;
  for (Int64 R; (R = RightWords.Next()) >= 0;) {
    for (;;) {
      if (Next == NotYet) Next = LeftWords.Next();
      if (Next < 0 || Next >= R + Distance) break;
      // An occurrence of Left taken here and too far before R is further still from
      // every later R.
      if (Next > R - Distance) return true;
      Next = NotYet;
    }
    if (Next < 0) return false;
  }
  return false;
}

void TQelRefineExecuter::SearchWord(const AnsiString& Word,
                                    const std::function<bool(Int64, AnsiString&&)>& Accept) {
  // Each word is searched over the whole text from offset 0, through one window so
  // that the text is read once per word.
  TByteWindow W(FStream);
  Int64 Pos = 0;
  bool More = true;
  if (Word.find_first_of("*?") != AnsiString::npos) {
    TQelWildcardProcessor Processor;  // patterns carry their own word boundaries
    Processor.SetMatchCase(FMatchCase);
    AnsiString Found;
    const bool Fold = FFoldedTexts && !FMatchCase;
    for (Int64 P;
         More && (P = Processor.FindWildcard(Word, W, Pos, Found, FWholeWordsOnly)) >= 0;) {
      if (Fold)
        for (std::size_t I = 0; I < Found.size(); ++I) Found[I] = char(QelHxFoldedAt(W, P + Int64(I)));
      More = Accept(P, AnsiString(Found));
      // The next search goes on where the match left the stream, which may be the
      // separator that starts the next word; one byte further would skip that word.
      // A match of no bytes still moves on, so that no match is reported twice.
      Pos = std::max(Pos, P + 1);
    }
  } else if (auto It = FPrefound.find(Word); It != FPrefound.end()) {
    for (Int64 P : It->second.At)
      if (!FWholeWordsOnly || IsWholeWord(W, P, Int64(Word.size()))) Accept(P, AnsiString());
    Pos = W.Size();  // where the search after the last occurrence ends
    // The run holds each word's occurrences once: these go with the word's last use.
    if (--It->second.Uses <= 0) FPrefound.erase(It);
  } else {
    TWordCursor Words(W, Word, FMatchCase, FWholeWordsOnly);
    for (Int64 P; More && (P = Words.Next()) >= 0;) More = Accept(P, AnsiString());
    Pos = Words.Position();
  }
  W.Place(Pos);
}

void TQelRefineExecuter::ExecuteBinary(Integer Code) {
  TCodeCell R = FStack->Pop();  // an empty stack yields no match
  TCodeCell L = FStack->Pop();
  const bool RM = IsMatch(R), LM = IsMatch(L);
  std::vector<Integer> Result;
  if (Code == rcAnd && RM && LM) Result = Concat(R, L);
  if (Code == rcOr) {
    if (RM && LM) Result = Concat(R, L);
    else if (RM) Result = std::move(R.AsArray());
    else if (LM) Result = std::move(L.AsArray());
  }
  if (Code == rcNear && RM && LM) Result = QelHxNearPairs(R.AsArray(), L.AsArray(), FNearestLength);
  FStack->AddCode(MatchOf(std::move(Result)));
}

void TQelRefineExecuter::ExecuteNot() {
  const bool M = IsMatch(FStack->Pop());
  FStack->AddCode(M ? TCodeCell() : TCodeCell::Array({0}));
}
