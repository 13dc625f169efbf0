// The executer's run without details (TQelRefineExecuter::RunVerdict, executer.h):
// the program as a tree, evaluated so that operands which cannot change the answer
// are never searched. Tested by tests/runtime/language/verdict_test.cpp.
#include "language/executer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One instruction of the program as a tree node; an operand index of -1 is a missing
// operand, which counts as no match.
struct TNode {
  Integer Code = rcWord;
  AnsiString Word;     // rcWord: the operand
  Integer Left = -1;   // binary operators: the operand pushed first; rcNot: its operand
  Integer Right = -1;  // binary operators: the operand pushed last
  Integer Depth = 1;
};

// Deeper trees are run in full: the evaluation recurses once per level.
constexpr Integer kMaxDepth = 2000;

// Builds the tree the way a run moves the stack: the nodes, and the index of the one
// the run would end with on top (-1: an empty stack). Cells that are not integers
// raise EConvertError, as in a run.
Integer BuildTree(const TSegment& Program, std::vector<TNode>& Nodes) {
  std::vector<Integer> Stack;
  auto Pop = [&Stack] {
    if (Stack.empty()) return Integer(-1);
    Integer Top = Stack.back();
    Stack.pop_back();
    return Top;
  };
  auto DepthOf = [&Nodes](Integer I) { return I < 0 ? 0 : Nodes[std::size_t(I)].Depth; };
  for (Integer Pc = 0; Pc < Program.Count(); ++Pc) {
    TNode N;
    N.Code = Program.GetCode(Pc).AsInteger();
    if (N.Code == rcWord) {
      // A program cut off after rcWord has an empty operand: the empty word.
      TCodeCell Operand = Program.GetCode(++Pc);
      N.Word = Operand.IsEmpty() ? AnsiString() : Operand.AsString();
    } else if (N.Code == rcAnd || N.Code == rcOr || N.Code == rcNear) {
      N.Right = Pop();
      N.Left = Pop();
      N.Depth = 1 + std::max(DepthOf(N.Left), DepthOf(N.Right));
    } else if (N.Code == rcNot) {
      N.Left = Pop();
      N.Depth = 1 + DepthOf(N.Left);
    } else {
      continue;  // unknown opcodes are skipped
    }
    Nodes.push_back(std::move(N));
    Stack.push_back(Integer(Nodes.size()) - 1);
  }
  return Pop();
}

}  // namespace

// Evaluates node I: its positions when Positions is set (rcNear combines them),
// otherwise just some non-empty array for a match. Left operands go first, as in
// the program's order.
class TQelRefineExecuter::TVerdict {
public:
  TVerdict(TQelRefineExecuter& E, const std::vector<TNode>& Nodes) : FE(E), FNodes(Nodes) {}

  std::vector<Integer> Eval(Integer I, bool Positions) {
    if (I < 0) return {};
    const TNode& N = FNodes[std::size_t(I)];
    switch (N.Code) {
      case rcWord: return Word(N.Word, Positions);
      case rcNot:
        return Eval(N.Left, false).empty() ? std::vector<Integer>{0} : std::vector<Integer>{};
      case rcNear: {
        if (FE.FNearestLength <= 0) return {};
        // Two words: searched side by side up to their first pair, not one of them
        // to the end of the text for its positions.
        if (!Positions && PlainWord(N.Left) && PlainWord(N.Right))
          if (std::optional<bool> Near = FE.WordsNear(FNodes[std::size_t(N.Left)].Word, FNodes[std::size_t(N.Right)].Word))
            return *Near ? std::vector<Integer>{0} : std::vector<Integer>{};
        // Whether each side occurs at all costs a search up to its first occurrence:
        // with one side absent, the NEAR costs no more than the search of that side.
        if (!Positions && (Eval(N.Left, false).empty() || Eval(N.Right, false).empty())) return {};
        std::vector<Integer> L = Eval(N.Left, true);
        if (L.empty()) return {};
        if (!Positions && FNodes[std::size_t(N.Right)].Code == rcWord) return NearAny(L, N.Right);
        std::vector<Integer> R = Eval(N.Right, true);
        return R.empty() ? R : QelHxNearPairs(R, L, FE.FNearestLength);
      }
      default: return Binary(N, Positions);
    }
  }

private:
  // A word node searched as a plain pattern (no wildcard; an empty operand is no
  // match of its own, left to the general path).
  bool PlainWord(Integer I) const {
    if (I < 0) return false;
    const TNode& N = FNodes[std::size_t(I)];
    return N.Code == rcWord && !N.Word.empty() && N.Word.find_first_of("*?") == AnsiString::npos;
  }

  std::vector<Integer> Binary(const TNode& N, bool Positions) {
    std::vector<Integer> L = Eval(N.Left, Positions);
    // The answer is settled by the left side: AND fails, or OR matches and no one
    // wants the right side's positions.
    if (N.Code == rcAnd && L.empty()) return L;
    if (N.Code == rcOr && !L.empty() && !Positions) return L;
    std::vector<Integer> R = Eval(N.Right, Positions);
    if (N.Code == rcAnd && R.empty()) return R;
    R.insert(R.end(), L.begin(), L.end());  // the right side's positions first
    return R;
  }

  // Whether an occurrence of word node I lies near one of L: the word's occurrences
  // are taken one by one against L (sorted, as a word's positions are) and the search
  // stops at the first pair, so that only L's positions are kept.
  std::vector<Integer> NearAny(std::vector<Integer>& L, Integer I) {
    const Int64 Distance = FE.FNearestLength;
    const bool Sorted = std::is_sorted(L.begin(), L.end());
    if (!Sorted) std::sort(L.begin(), L.end());
    std::vector<Integer> Pair;
    FE.SearchWord(FNodes[std::size_t(I)].Word, [&](Int64 P, AnsiString&&) {
      const Int64 R = Integer(Cardinal(P));
      auto It = std::lower_bound(L.begin(), L.end(), R - Distance + 1,
                                 [](Integer A, Int64 B) { return A < B; });
      if (It != L.end() && std::abs(Int64(*It) - R) < Distance) Pair = {Integer(R), *It};
      return Pair.empty();
    });
    return Pair;
  }

  std::vector<Integer> Word(const AnsiString& W, bool Positions) {
    std::vector<Integer> Found;
    FE.SearchWord(W, [&](Int64 P, AnsiString&&) {
      Found.push_back(Integer(Cardinal(P)));
      return Positions;
    });
    return Found;
  }

  TQelRefineExecuter& FE;
  const std::vector<TNode>& FNodes;
};

std::optional<bool> TQelRefineExecuter::RunVerdict() {
  std::vector<TNode> Nodes;
  const Integer Top = BuildTree(*FProgram, Nodes);
  if (Top >= 0 && Nodes[std::size_t(Top)].Depth > kMaxDepth) return std::nullopt;
  std::vector<Integer> Result = TVerdict(*this, Nodes).Eval(Top, false);
  FResult = Result.empty() ? TCodeCell() : TCodeCell::Array(std::move(Result));
  return FResult.IsArray();
}
