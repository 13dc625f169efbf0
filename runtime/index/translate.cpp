// From a search program to what an index can ask: the condition tree and its forms
// for FTS5, PostgreSQL (pg_trgm LIKE with bound parameters), tsquery and Lucene.
// Tested by tests/runtime/index/translate_test.cpp.
#include "index/Qelsearchindex.h"

#include <algorithm>

#include "language/Qelbaserefine.h"

namespace {

using TCond = TQelIndexCondition;

TCond All() { return TCond{}; }

TCond Text(std::string T) {
  TCond C;
  C.Kind = TCond::ikText;
  C.Text = std::move(T);
  return C;
}

// A run byte: printable ASCII other than the wildcards. An ASCII byte is its own
// character in both code pages, folds to ASCII the same way in the program's operand
// and in the indexed text, and the trigram tokenizer reads it as itself whatever the
// bytes around it.
bool RunByte(unsigned char C) { return C >= 0x20 && C <= 0x7E && C != '*' && C != '?'; }

char Upper(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }

TCond Combine(TCond::TKind Kind, TCond L, TCond R) {
  if (Kind == TCond::ikOr && (L.Kind == TCond::ikAll || R.Kind == TCond::ikAll)) return All();
  if (Kind == TCond::ikAnd) {
    if (L.Kind == TCond::ikAll) return R;
    if (R.Kind == TCond::ikAll) return L;
  }
  TCond C;
  C.Kind = Kind;
  for (TCond* Side : {&L, &R}) {
    if (Side->Kind == Kind) {
      for (TCond& P : Side->Parts) C.Parts.push_back(std::move(P));
    } else {
      C.Parts.push_back(std::move(*Side));
    }
  }
  return C;
}

TCond WordCondition(const AnsiString& Word) {
  TCond C;
  std::string Run;
  auto Flush = [&] {
    if (Run.size() >= 3) C = Combine(TCond::ikAnd, std::move(C), Text(Run));
    Run.clear();
  };
  for (char Ch : Word) {
    if (RunByte(static_cast<unsigned char>(Ch))) Run += Upper(Ch);
    else Flush();
  }
  Flush();
  return C;
}

std::string QuoteFts(const std::string& T) {
  std::string Out = "\"";
  for (char C : T) Out += C == '"' ? std::string("\"\"") : std::string(1, C);
  return Out + "\"";
}

std::string Join(const TCond& C, const char* Op, const std::function<std::string(const TCond&)>& Part) {
  std::string Out = "(";
  for (std::size_t I = 0; I < C.Parts.size(); ++I) Out += (I ? Op : "") + Part(C.Parts[I]);
  return Out + ")";
}

}  // namespace

TQelIndexCondition QelIndexCondition(const TSegment& Program) {
  std::vector<TCond> Stack;
  for (Integer I = 0; I < Program.Count(); ++I) {
    const TCodeCell Cell = Program.GetCode(I);
    if (!Cell.IsInteger()) continue;  // the executer skips what is not an opcode
    switch (Cell.AsInteger()) {
      case rcWord: {
        const TCodeCell Operand = I + 1 < Program.Count() ? Program.GetCode(++I) : TCodeCell();
        Stack.push_back(Operand.IsString() ? WordCondition(Operand.AsString()) : All());
        break;
      }
      case rcAnd:
      case rcNear:
      case rcOr: {
        if (Stack.size() < 2) return All();  // a program the index cannot read narrows nothing
        TCond R = std::move(Stack.back());
        Stack.pop_back();
        TCond L = std::move(Stack.back());
        Stack.pop_back();
        Stack.push_back(Combine(Cell.AsInteger() == rcOr ? TCond::ikOr : TCond::ikAnd, std::move(L),
                                std::move(R)));
        break;
      }
      case rcNot:
        // A file may hold the word and still match (whole words, a changed file), so
        // NOT rules nothing out.
        if (Stack.empty()) return All();
        Stack.back() = All();
        break;
      default: break;
    }
  }
  return Stack.size() == 1 ? std::move(Stack.back()) : All();
}

std::string QelIndexToFts5(const TQelIndexCondition& C) {
  switch (C.Kind) {
    case TCond::ikAll: return std::string();
    case TCond::ikText: return QuoteFts(C.Text);
    case TCond::ikAnd: return Join(C, " AND ", QelIndexToFts5);
    case TCond::ikOr: return Join(C, " OR ", QelIndexToFts5);
  }
  return std::string();
}

namespace {

// How often a folded byte turns up in text, roughly (English letters per thousand;
// the space most of all): the rarer the bytes of a trigram, the fewer files hold it.
int Commonness(unsigned char C) {
  static constexpr int Letters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2, 8, 40, 24,
                                      67, 75, 19, 1,  60, 63, 91, 28, 10, 24, 2, 20, 1};
  if (C >= 'A' && C <= 'Z') return Letters[C - 'A'];
  if (C == ' ') return 180;
  if (C >= '0' && C <= '9') return 10;
  return 5;
}

// The trigrams of Text to ask for where the build counted the files holding each:
// the rarest, which alone leaves at most its files to test, and the next rarest where
// that is still many. A second rare trigram of the same word seldom rules a file out
// (both come from the word), and each one more costs FTS5 a walk through its list:
// "XYL" AND "MBR" took 0.56 ms where the four trigrams the letters chose took 1.26.
std::vector<std::string> CountedTrigrams(const std::string& Text, const TQelTrigramFiles& Files) {
  constexpr std::int64_t kFewFiles = 1000;
  const std::size_t Count = Text.size() - 2;
  std::vector<std::int64_t> In(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    const auto Found = Files.find(Text.substr(I, 3));
    In[I] = Found == Files.end() ? 0 : Found->second;
  }
  std::size_t First = 0;
  for (std::size_t I = 1; I < Count; ++I)
    if (In[I] < In[First]) First = I;
  std::vector<std::size_t> Taken{First};
  if (In[First] > kFewFiles && Count > 1) {
    std::size_t Next = First == 0 ? 1 : 0;
    for (std::size_t I = 0; I < Count; ++I)
      if (I != First && In[I] < In[Next]) Next = I;
    Taken.push_back(Next);
  }
  std::sort(Taken.begin(), Taken.end());
  std::vector<std::string> Out;
  for (std::size_t T : Taken) Out.push_back(Text.substr(T, 3));
  return Out;
}

// The trigrams of Text the candidate query asks for: the two rarest that do not
// overlap (overlapping ones when the text is too short for two apart), or the one of a
// three-byte text. Any file holding Text holds them; the files they admit besides are
// ruled out by the test of each candidate. Two rare trigrams leave few such files,
// and each trigram more costs FTS5 a walk through its list, which for a common one
// (OND in xylofrond) took longer than testing the few files it would rule out.
std::vector<std::string> CandidateTrigrams(const std::string& Text, const TQelTrigramFiles* Files) {
  constexpr std::size_t kKept = 2;
  std::vector<std::string> Out;
  if (Text.size() < 3) return Out;
  const std::size_t Count = Text.size() - 2;
  if (Files != nullptr) return CountedTrigrams(Text, *Files);
  if (Count <= kKept) {
    for (std::size_t I = 0; I < Count; ++I) Out.push_back(Text.substr(I, 3));
    return Out;
  }
  std::vector<long> Score(Count);
  for (std::size_t I = 0; I < Count; ++I)
    Score[I] = long(Commonness(static_cast<unsigned char>(Text[I]))) *
               Commonness(static_cast<unsigned char>(Text[I + 1])) *
               Commonness(static_cast<unsigned char>(Text[I + 2]));
  std::vector<std::size_t> Taken;
  while (Taken.size() < kKept) {
    std::size_t Best = Count;
    for (std::size_t I = 0; I < Count; ++I) {
      bool Overlaps = false;
      for (std::size_t T : Taken) Overlaps = Overlaps || (I + 3 > T && T + 3 > I);
      if (!Overlaps && (Best == Count || Score[I] < Score[Best])) Best = I;
    }
    if (Best == Count) break;
    Taken.push_back(Best);
  }
  if (Taken.size() < kKept) {
    std::size_t Best = Count;
    for (std::size_t I = 0; I < Count; ++I)
      if (I != Taken[0] && (Best == Count || Score[I] < Score[Best])) Best = I;
    Taken.push_back(Best);
  }
  std::sort(Taken.begin(), Taken.end());
  for (std::size_t T : Taken) Out.push_back(Text.substr(T, 3));
  return Out;
}

}  // namespace

std::string QelIndexToFts5Candidates(const TQelIndexCondition& C, const TQelTrigramFiles* Files) {
  const auto Part = [Files](const TQelIndexCondition& P) { return QelIndexToFts5Candidates(P, Files); };
  switch (C.Kind) {
    case TCond::ikAll: return std::string();
    case TCond::ikText: {
      TCond Trigrams;
      for (std::string& T : CandidateTrigrams(C.Text, Files))
        Trigrams = Combine(TCond::ikAnd, std::move(Trigrams), Text(std::move(T)));
      return QelIndexToFts5(Trigrams);
    }
    case TCond::ikAnd: return Join(C, " AND ", Part);
    case TCond::ikOr: return Join(C, " OR ", Part);
  }
  return std::string();
}

std::vector<std::string> QelIndexTrigrams(const TQelIndexCondition& C) {
  std::vector<std::string> Out;
  if (C.Kind == TCond::ikText)
    for (std::size_t I = 0; I + 3 <= C.Text.size(); ++I) Out.push_back(C.Text.substr(I, 3));
  for (const TQelIndexCondition& P : C.Parts)
    for (std::string& T : QelIndexTrigrams(P)) Out.push_back(std::move(T));
  return Out;
}

std::string QelIndexToPostgres(const TQelIndexCondition& C, const std::string& Column,
                               std::vector<std::string>& Params) {
  switch (C.Kind) {
    case TCond::ikAll: return "true";
    case TCond::ikText: {
      // LIKE with the pattern's own wildcards escaped, which pg_trgm's GIN index serves.
      std::string Pattern = "%";
      for (char Ch : C.Text) {
        if (Ch == '%' || Ch == '_' || Ch == '\\') Pattern += '\\';
        Pattern += Ch;
      }
      Params.push_back(Pattern + "%");
      return Column + " LIKE $" + std::to_string(Params.size());
    }
    case TCond::ikAnd:
    case TCond::ikOr:
      return Join(C, C.Kind == TCond::ikAnd ? " AND " : " OR ",
                  [&](const TCond& P) { return QelIndexToPostgres(P, Column, Params); });
  }
  return "true";
}

namespace {

// The words of a text as a token engine splits it: runs of letters and digits.
std::vector<std::string> Tokens(const std::string& T) {
  std::vector<std::string> Out;
  std::string Cur;
  for (char Ch : T) {
    if ((Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') || (Ch >= '0' && Ch <= '9')) {
      Cur += char(Ch >= 'A' && Ch <= 'Z' ? Ch + 32 : Ch);
    } else if (!Cur.empty()) {
      Out.push_back(Cur);
      Cur.clear();
    }
  }
  if (!Cur.empty()) Out.push_back(Cur);
  return Out;
}

}  // namespace

std::string QelIndexToTsQuery(const TQelIndexCondition& C) {
  switch (C.Kind) {
    case TCond::ikAll: return std::string();
    case TCond::ikText: {
      const std::vector<std::string> T = Tokens(C.Text);
      if (T.empty()) return std::string();
      std::string Out;
      for (std::size_t I = 0; I < T.size(); ++I) Out += (I ? " <-> '" : "'") + T[I] + "'";
      // A substring may start or end inside a word: the outer tokens match as prefixes.
      if (T.size() == 1) Out += ":*";
      return T.size() > 1 ? "(" + Out + ")" : Out;
    }
    case TCond::ikAnd:
    case TCond::ikOr: {
      std::vector<std::string> Parts;
      for (const TCond& P : C.Parts) {
        std::string S = QelIndexToTsQuery(P);
        if (S.empty() && C.Kind == TCond::ikOr) return std::string();
        if (!S.empty()) Parts.push_back(S);
      }
      if (Parts.empty()) return std::string();
      if (Parts.size() == 1) return Parts[0];
      std::string Out = "(";
      for (std::size_t I = 0; I < Parts.size(); ++I) Out += (I ? (C.Kind == TCond::ikAnd ? " & " : " | ") : "") + Parts[I];
      return Out + ")";
    }
  }
  return std::string();
}

std::string QelIndexToLucene(const TQelIndexCondition& C) {
  switch (C.Kind) {
    case TCond::ikAll: return std::string();
    case TCond::ikText: {
      const std::vector<std::string> T = Tokens(C.Text);
      if (T.empty()) return std::string();
      if (T.size() == 1) return "*" + T[0] + "*";
      std::string Out = "\"";
      for (std::size_t I = 0; I < T.size(); ++I) Out += (I ? " " : "") + T[I];
      return Out + "\"";
    }
    case TCond::ikAnd:
    case TCond::ikOr: {
      std::vector<std::string> Parts;
      for (const TCond& P : C.Parts) {
        std::string S = QelIndexToLucene(P);
        if (S.empty() && C.Kind == TCond::ikOr) return std::string();
        if (!S.empty()) Parts.push_back(S);
      }
      if (Parts.empty()) return std::string();
      if (Parts.size() == 1) return Parts[0];
      std::string Out = "(";
      for (std::size_t I = 0; I < Parts.size(); ++I) Out += (I ? (C.Kind == TCond::ikAnd ? " AND " : " OR ") : "") + Parts[I];
      return Out + ")";
    }
  }
  return std::string();
}
