// Throughput of the engine's text search on a 256 MiB English-like text in memory,
// beside a plain memchr over the same bytes for a byte that never occurs.
// Run: build/bin/matching_bench (bytes_per_second is the figure to compare).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include "language/Qelbaserefine.h"
#include "matching/Qelstrsupp.h"
#include "matching/Qelwildcardunit.h"
#include "rtl/CodePage.h"

namespace {
constexpr std::size_t kTextSize = std::size_t(256) << 20;
const char* const Rare[] = {"xylofrond", "quembrast", "zephyrine", "vortaxel"};
// Planted once each too, for the searches that fold letters outside ASCII: crème
// in UTF-8 and in Windows-1252.
const char* const Accented[] = {"cr\xC3\xA8me", "cr\xE8me"};

// Common words with blanks and punctuation; each rare word planted near the end only,
// so that every search runs over the whole text.
const std::string& Text() {
  static const std::string T = [] {
    static const char* const Words[] = {"the", "of", "and", "to", "in", "is", "was", "that",
        "for", "it", "with", "as", "his", "on", "be", "at", "by", "had", "this", "not",
        "but", "from", "or", "have", "an", "they", "which", "one", "you", "were", "her",
        "all", "she", "there", "would", "their", "we", "him", "been", "has", "when",
        "who", "will", "more", "no", "if", "out", "so", "said", "what", "up", "its",
        "about", "into", "than", "them", "can", "only", "other", "new", "some", "could",
        "time", "these", "two", "may", "then", "do", "first", "any", "my", "now", "such",
        "like", "our", "over", "man", "me", "even", "most", "made", "after", "also",
        "did", "many", "before", "must", "through", "back", "years", "where", "much",
        "Market", "Street", "London", "January", "Chapter", "yesterday", "quickly"};
    std::string S;
    S.reserve(kTextSize + 64);
    std::uint64_t X = 88172645463325252ull;
    std::size_t Line = 0;
    while (S.size() < kTextSize) {
      X ^= X << 13; X ^= X >> 7; X ^= X << 17;
      S += Words[X % std::size(Words)];
      Line += 1;
      S += Line % 12 == 0 ? ".\n" : (X >> 20) % 9 == 0 ? ", " : " ";
    }
    S.resize(kTextSize);
    for (std::size_t I = 0; I < std::size(Rare); ++I)
      std::memcpy(&S[kTextSize - 4096 * (I + 1)], (std::string(" ") + Rare[I] + " ").data(),
                  std::strlen(Rare[I]) + 2);
    for (std::size_t I = 0; I < std::size(Accented); ++I)
      std::memcpy(&S[kTextSize - 4096 * (I + 8)], (std::string(" ") + Accented[I] + " ").data(),
                  std::strlen(Accented[I]) + 2);
    return S;
  }();
  return T;
}

// The text as a memory stream, searched in place.
class TView : public TCustomMemoryStream {
public:
  explicit TView(const std::string& S) { SetPointer(const_cast<char*>(S.data()), Int64(S.size())); }
  Int64 Write(const void*, Int64) override { return 0; }
};

void Finish(benchmark::State& State) {
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(kTextSize));
}

void BM_Memchr(benchmark::State& State) {
  const std::string& T = Text();
  for (auto _ : State) benchmark::DoNotOptimize(std::memchr(T.data(), 0x01, T.size()));
  Finish(State);
}

void FindAll(benchmark::State& State, const AnsiString& Word, bool MatchCase,
             TAnsiCodePage CodePage = cpUtf8) {
  SetAnsiCodePage(CodePage);
  TView S(Text());
  for (auto _ : State) {
    S.SetPosition(0);
    int Hits = 0;
    while (QelHxFindInStream(&S, Word, MatchCase, true) >= 0) {
      ++Hits;
      S.Seek(1, soCurrent);
    }
    if (Hits != 1) State.SkipWithError("wrong hit count");
  }
  Finish(State);
}
void BM_FindInStreamCase(benchmark::State& State) { FindAll(State, Rare[0], true); }
void BM_FindInStreamNoCase(benchmark::State& State) { FindAll(State, "XYLOFROND", false); }
// Words whose letters outside ASCII are folded by the code page as well.
void BM_FindInStreamNoCaseUtf8(benchmark::State& State) {
  FindAll(State, "CR\xC3\x88ME", false, cpUtf8);
}
void BM_FindInStreamNoCase1252(benchmark::State& State) {
  FindAll(State, "CR\xC8ME", false, cpWindows1252);
}

void Execute(benchmark::State& State, const TSegment& Program, bool WholeWords, TStream* Stream,
             bool MatchCase = true) {
  SetAnsiCodePage(cpUtf8);
  TQelRefineExecuter E;
  E.SetWholeWordsOnly(WholeWords);
  E.SetMatchCase(MatchCase);
  for (auto _ : State)
    if (!E.ExecuteCodeByStream(&Program, Stream)) State.SkipWithError("no match");
  Finish(State);
}

TSegment Words(std::initializer_list<const char*> Ws, std::initializer_list<Integer> Ops) {
  TSegment P;
  for (const char* W : Ws) P.AddCodes({TCodeCell::Int(rcWord), TCodeCell::Str(W)});
  for (Integer Op : Ops) P.AddCode(TCodeCell::Int(Op));
  return P;
}

void BM_ExecuterWord(benchmark::State& State) {
  TView S(Text());
  Execute(State, Words({Rare[0]}, {}), false, &S);
}
void BM_ExecuterWordNoCase(benchmark::State& State) {
  TView S(Text());
  Execute(State, Words({"XYLOFROND"}, {}), false, &S, false);
}
// Two words in one pass, one of them with a letter outside ASCII.
void BM_ExecuterTwoWordsNoCaseUtf8(benchmark::State& State) {
  TView S(Text());
  Execute(State, Words({"XYLOFROND", "CR\xC3\x88ME"}, {rcAnd}), false, &S, false);
}
void BM_ExecuterWholeWord(benchmark::State& State) {
  TView S(Text());
  Execute(State, Words({Rare[0]}, {}), true, &S);
}
// (a AND b) OR (c AND d) as postfix: a b AND c d AND OR.
void BM_ExecuterFourWords(benchmark::State& State) {
  TView S(Text());
  TSegment P = Words({Rare[0], Rare[1]}, {rcAnd});
  TSegment Q = Words({Rare[2], Rare[3]}, {rcAnd, rcOr});
  P.AddSegment(&Q);
  Execute(State, P, false, &S);
}
void BM_ExecuterWildcard(benchmark::State& State) {
  TView S(Text());
  Execute(State, Words({"xylo*"}, {}), false, &S);
}
void BM_ExecuterWildcardLeadingStar(benchmark::State& State) {
  TView S(Text());
  Execute(State, Words({"*frond"}, {}), false, &S);
}
// The file search's path: a page-cached file through TFileStream.
void BM_ExecuterFileStream(benchmark::State& State) {
  const std::string Path = "/tmp/qelhx_matching_bench.txt";
  {
    TFileStream Out(Path, fmCreate);
    Out.WriteBuffer(Text().data(), Int64(Text().size()));
  }
  TFileStream In(Path, fmOpenRead);
  Execute(State, Words({Rare[0]}, {}), false, &In);
  unlink(Path.c_str());
}
// Compiling an OR chain of N terms: the time per term stays flat when compiling is
// linear in the expression's length.
void BM_CompileOrChain(benchmark::State& State) {
  AnsiString Expression;
  for (Int64 I = 0; I < State.range(0); ++I) Expression += (I ? " OR w" : "w") + std::to_string(I);
  for (auto _ : State) {
    if (!QelHxCompile(Expression, {.MatchCase = true}, nullptr, nullptr).Correct())
      State.SkipWithError("not compiled");
  }
  State.SetItemsProcessed(Int64(State.iterations()) * State.range(0));
}
}  // namespace

BENCHMARK(BM_CompileOrChain)->Arg(4000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInStreamCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInStreamNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInStreamNoCaseUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInStreamNoCase1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterWordNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterTwoWordsNoCaseUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterWholeWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterFourWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterWildcard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterWildcardLeadingStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecuterFileStream)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
