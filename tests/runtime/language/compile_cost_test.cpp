// The cost of compiling grows in proportion to the expression's length: long chains
// of operators are compiled at two lengths eight times apart, and the bytes allocated
// on the way may grow by about eight, far below the 64 of a cost that grows with the
// square of the length (as when every operator copies its operands into a new
// program). Bytes are counted, not time, so the answer does not depend on the
// machine's load; bench/matching_bench times the same chains.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "components/Qelrefineunit.h"
#include "parsing/Qelyparser.h"

namespace {
std::atomic<std::size_t> AllocatedBytes{0};
}  // namespace

// Every allocation of the process passes here; the count is all the test reads.
void* operator new(std::size_t Size) {
  AllocatedBytes.fetch_add(Size, std::memory_order_relaxed);
  if (void* P = std::malloc(Size == 0 ? 1 : Size)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace {

struct TCost {
  std::size_t Bytes = 0;
  Integer Cells = 0;
};

// Compiles Expression through the refine component, as every search does: upper-casing,
// the expression's stream, the scanner, the parser and the program's copy.
TCost Compile(const AnsiString& Expression) {
  TCost Cost;
  TQelRefine Refine(nullptr);
  const std::size_t Before = AllocatedBytes.load();
  EXPECT_TRUE(Refine.ParseTemplate(Expression));
  Cost.Bytes = AllocatedBytes.load() - Before;
  Cost.Cells = Refine.Program()->Count();
  return Cost;
}

// Terms joined by Operator: term0 op term1 op term2 ...
AnsiString Chain(int Terms, const AnsiString& Operator) {
  AnsiString S;
  for (int I = 0; I < Terms; ++I) {
    if (I > 0) S += Operator;
    S += "term" + std::to_string(I);
  }
  return S;
}

TEST(CompileCost, GrowsLinearlyWithTheChain) {
  struct TCase {
    const char* Name;
    AnsiString (*Make)(int Terms);
  };
  const TCase Cases[] = {
      {"OR chain", [](int N) { return Chain(N, " OR "); }},
      {"AND chain", [](int N) { return Chain(N, " AND "); }},
      // AND inside OR: each OR's right side is a short AND chain.
      {"mixed", [](int N) { return Chain(N / 2, " AND x OR "); }},
      // NOT binds to one term each: a long chain of negated terms.
      {"AND NOT", [](int N) { return Chain(N, " AND NOT "); }},
      // Quoted texts and parentheses take other paths through the scanner.
      {"quoted in parentheses", [](int N) {
         AnsiString S;
         for (int I = 0; I < N; ++I) S += (I ? " OR (\"q " : "(\"q ") + std::to_string(I) + "\")";
         return S;
       }},
  };
  constexpr int Short = 4000, Long = 8 * Short;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TCost A = Compile(C.Make(Short)), B = Compile(C.Make(Long));
    ASSERT_GT(A.Cells, 0);
    EXPECT_NEAR(double(B.Cells) / A.Cells, 8.0, 0.1);
    const double Bytes = double(B.Bytes) / double(A.Bytes);
    // Linear gives 8, somewhat more where a buffer's doubling falls between the two
    // lengths; the square gives 64 (61 measured before compiling was made linear).
    EXPECT_LT(Bytes, 20.0) << A.Bytes << " -> " << B.Bytes << " bytes";
  }
}

}  // namespace
