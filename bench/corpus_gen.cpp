// Deterministic benchmark corpus: English-like text files in a nested tree, a few
// binary files and two planted rare words whose file counts are known in advance.
// Interface: bench_corpus OUTDIR [--mib N] [--files N] [--dirs N] [--seed N]; writes
// OUTDIR/tree and OUTDIR/manifest.txt (the expected hit count of every bench case).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The planted words must not be substrings of anything the vocabulary can produce;
// Vocabulary() drops every word that would contain one of them.
constexpr std::string_view kWordA = "xylofrond";
constexpr std::string_view kWordB = "quembrast";
constexpr int kNearDistance = 50;        // the NEAR distance the bench uses (start to start)
constexpr int kMinPlantedSize = 2048;    // keeps far occurrences well outside the NEAR distance
constexpr std::int64_t kMaskMinSize = 100000;
constexpr int kMaskYear = 2024;          // "modified after 1 January kMaskYear"

// splitmix64: the same stream on every platform, unlike the standard distributions.
class TRandom {
public:
  explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
  std::uint64_t Next() {
    std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
  }
  std::uint64_t Below(std::uint64_t N) { return N ? Next() % N : 0; }
  double Unit() { return double(Next() >> 11) / double(1ull << 53); }
  bool Chance(double P) { return Unit() < P; }

private:
  std::uint64_t FState;
};

struct TSettings {
  fs::path Out;
  std::int64_t TotalBytes = std::int64_t(1024) << 20;
  int Files = 20000;
  int Dirs = 400;
  std::uint64_t Seed = 20031;
};

// What a file gets planted; the counts in the manifest are computed from these.
enum TPlant { plNone, plPlain, plCaseOnly, plEmbeddedOnly, plBothFar, plBothNear, plOnlyB };

struct TFilePlan {
  int Dir = 0;
  std::string Name;
  std::int64_t Size = 0;
  bool Binary = false;
  TPlant Plant = plNone;
  std::int64_t MTime = 0;  // seconds since the Unix epoch, UTC
};

const char* const kCommonWords[] = {
  "the", "of", "and", "to", "a", "in", "is", "it", "you", "that", "he", "was", "for", "on",
  "are", "with", "as", "his", "they", "be", "at", "one", "have", "this", "from", "or", "had",
  "by", "hot", "word", "but", "what", "some", "we", "can", "out", "other", "were", "all",
  "there", "when", "up", "use", "your", "how", "said", "an", "each", "she", "which", "do",
  "their", "time", "if", "will", "way", "about", "many", "then", "them", "write", "would",
  "like", "so", "these", "her", "long", "make", "thing", "see", "him", "two", "has", "look",
  "more", "day", "could", "go", "come", "did", "number", "sound", "no", "most", "people",
  "my", "over", "know", "water", "than", "call", "first", "who", "may", "down", "side",
  "been", "now", "find", "any", "new", "work", "part", "take", "get", "place", "made",
  "live", "where", "after", "back", "little", "only", "round", "man", "year", "came",
  "show", "every", "good", "me", "give", "our", "under", "name", "very", "through", "just",
  "form", "sentence", "great", "think", "say", "help", "low", "line", "differ", "turn",
  "cause", "much", "mean", "before", "move", "right", "boy", "old", "too", "same", "tell",
  "does", "set", "three", "want", "air", "well", "also", "play", "small", "end", "put",
  "home", "read", "hand", "port", "large", "spell", "add", "even", "land", "here", "must",
  "big", "high", "such", "follow", "act", "why", "ask", "men", "change", "went", "light",
  "kind", "off", "need", "house", "picture", "try", "us", "again", "animal", "point",
  "mother", "world", "near", "build", "self", "earth", "father", "head", "stand", "own",
  "page", "should", "country", "found", "answer", "school", "grow", "study", "still",
  "learn", "plant", "cover", "food", "sun", "four", "between", "state", "keep", "eye",
  "never", "last", "let", "thought", "city", "tree", "cross", "farm", "hard", "start",
  "might", "story", "saw", "far", "sea", "draw", "left", "late", "run", "while", "press",
  "close", "night", "real", "life", "few", "north", "open", "seem", "together", "next",
  "white", "children", "begin", "got", "walk", "example", "ease", "paper", "group",
  "always", "music", "those", "both", "mark", "often", "letter", "until", "mile", "river",
  "car", "feet", "care", "second", "book", "carry", "took", "science", "eat", "room",
  "friend", "began", "idea", "fish", "mountain", "stop", "once", "base", "hear", "horse",
  "cut", "sure", "watch", "color", "face", "wood", "main", "enough", "plain", "girl",
  "usual", "young", "ready", "above", "ever", "red", "list", "though", "feel", "talk",
  "bird", "soon", "body", "dog", "family", "direct", "pose", "leave", "song", "measure",
  "door", "product", "black", "short", "numeral", "class", "wind", "question", "happen",
  "complete", "ship", "area", "half", "rock", "order", "fire", "south", "problem", "piece",
  "told", "knew", "pass", "since", "top", "whole", "king", "space", "heard", "best", "hour",
  "better", "true", "during", "hundred", "five", "remember", "step", "early", "hold",
  "west", "ground", "interest", "reach", "fast", "verb", "sing", "listen", "six", "table",
  "travel", "less", "morning", "ten", "simple", "several", "vowel", "toward", "war", "lay",
  "against", "pattern", "slow", "center", "love", "person", "money", "serve", "appear",
  "road", "map", "rain", "rule", "govern", "pull", "cold", "notice", "voice", "unit",
  "power", "town", "fine", "certain", "fly", "fall", "lead", "cry", "dark", "machine",
  "note", "wait", "plan", "figure", "star", "box", "noun", "field", "rest", "correct",
  "able", "pound", "done", "beauty", "drive", "stood", "contain", "front", "teach", "week",
  "final", "gave", "green", "oh", "quick", "develop", "ocean", "warm", "free", "minute",
  "strong", "special", "mind", "behind", "clear", "tail", "produce", "fact", "street",
  "inch", "multiply", "nothing", "course", "stay", "wheel", "full", "force", "blue",
  "object", "decide", "surface", "deep", "moon", "island", "foot", "system", "busy",
  "test", "record", "boat", "common", "gold", "possible", "plane", "stead", "dry",
  "wonder", "laugh", "thousand", "ago", "ran", "check", "game", "shape", "equate", "miss",
  "brought", "heat", "snow", "tire", "bring", "yes", "distant", "fill", "east", "paint",
  "language", "among", "fox", "hound", "cat", "mouse", "apple", "pear", "worm"};

const char* const kSyllables[] = {
  "ba", "be", "bi", "bo", "ca", "ce", "co", "da", "de", "di", "do", "fa", "fe", "fi", "ga",
  "ge", "go", "ha", "he", "hi", "la", "le", "li", "lo", "lu", "ma", "me", "mi", "mo", "na",
  "ne", "ni", "no", "pa", "pe", "pi", "po", "ra", "re", "ri", "ro", "sa", "se", "si", "so",
  "ta", "te", "ti", "to", "va", "ve", "vi", "wa", "we", "ar", "er", "in", "on", "st", "th",
  "ng", "ck", "ly", "ous", "ment", "tion", "ing", "ed", "al", "ent"};

bool ContainsPlanted(std::string_view Word) {
  return Word.find(kWordA) != std::string_view::npos || Word.find(kWordB) != std::string_view::npos;
}

// Common words first (they get the high Zipf ranks), then invented ones for a long tail.
std::vector<std::string> Vocabulary(TRandom& Rng) {
  std::vector<std::string> Words(std::begin(kCommonWords), std::end(kCommonWords));
  const std::size_t SyllableCount = std::size(kSyllables);
  while (Words.size() < 6000) {
    std::string W;
    for (std::uint64_t N = 2 + Rng.Below(3); N > 0; --N) W += kSyllables[Rng.Below(SyllableCount)];
    if (!ContainsPlanted(W)) Words.push_back(W);
  }
  return Words;
}

// 64 Ki slots filled by Zipf weight, so that drawing a word is one table look-up.
std::vector<std::uint16_t> ZipfTable(std::size_t WordCount) {
  std::vector<double> Weight(WordCount);
  for (std::size_t I = 0; I < WordCount; ++I) Weight[I] = 1.0 / double(I + 1);
  const double Total = std::accumulate(Weight.begin(), Weight.end(), 0.0);
  std::vector<std::uint16_t> Table;
  Table.reserve(1 << 16);
  double Acc = 0;
  for (std::size_t I = 0; I < WordCount && Table.size() < (1u << 16); ++I) {
    Acc += Weight[I] / Total * double(1 << 16);
    while (double(Table.size()) < Acc && Table.size() < (1u << 16)) Table.push_back(std::uint16_t(I));
  }
  while (Table.size() < (1u << 16)) Table.push_back(std::uint16_t(WordCount - 1));
  return Table;
}

class TTextMaker {
public:
  TTextMaker(TRandom& Rng) : FRng(Rng), FWords(Vocabulary(Rng)), FZipf(ZipfTable(FWords.size())) {}
  const std::string& Word() { return FWords[FZipf[FRng.Next() & 0xFFFF]]; }

  // Sentences wrapped at about 72 columns, paragraphs apart by blank lines, cut to Size.
  std::string Text(std::int64_t Size) {
    std::string Out;
    Out.reserve(std::size_t(Size) + 128);
    std::size_t Column = 0;
    while (std::int64_t(Out.size()) < Size) {
      const std::uint64_t Length = 4 + FRng.Below(16);
      for (std::uint64_t I = 0; I < Length; ++I) {
        std::string W = Word();
        if (I == 0) W[0] = char(W[0] - 'a' + 'A');
        if (I + 1 == Length) W += FRng.Chance(0.1) ? "?" : ".";
        else if (FRng.Chance(0.08)) W += ",";
        if (Column + W.size() > 72) { Out += '\n'; Column = 0; }
        else if (Column > 0) { Out += ' '; ++Column; }
        Out += W;
        Column += W.size();
      }
      if (FRng.Chance(0.12)) { Out += "\n\n"; Column = 0; }
    }
    Out.resize(std::size_t(Size));
    if (Size > 0) Out.back() = '\n';
    return Out;
  }

private:
  TRandom& FRng;
  std::vector<std::string> FWords;
  std::vector<std::uint16_t> FZipf;
};

// Writes Word over Text from the first word start at or after Pos, with a blank on
// each side, so that the occurrence is a whole word unless Word says otherwise.
void Overwrite(std::string& Text, std::size_t Pos, std::string_view Word) {
  while (Pos < Text.size() && Text[Pos] != ' ' && Text[Pos] != '\n') ++Pos;
  if (Pos + Word.size() + 2 >= Text.size()) Pos = Text.size() - Word.size() - 2;
  Text[Pos] = ' ';
  Text.replace(Pos + 1, Word.size(), Word);
  Text[Pos + 1 + Word.size()] = ' ';
}

std::string CaseVariant(TRandom& Rng) {
  std::string W(kWordA);
  if (Rng.Chance(0.5)) W[0] = 'X';
  else std::transform(W.begin(), W.end(), W.begin(), [](char C) { return char(C - 'a' + 'A'); });
  return W;
}

std::string Embedded(TRandom& Rng) {
  return Rng.Chance(0.5) ? std::string(kWordA) + "s" : "pre" + std::string(kWordA);
}

// Places Count words in [From, To) of the text, one per equal slot so that none overlap.
template <class TMake>
void PlantRegion(std::string& Text, TRandom& Rng, double From, double To, int Count, TMake Make) {
  const double Slot = (To - From) / Count;
  for (int I = 0; I < Count; ++I) {
    const double At = From + Slot * (I + 0.1 + 0.5 * Rng.Unit());
    Overwrite(Text, std::size_t(At * double(Text.size())), Make());
  }
}

// A near pair: one word, 1 to 30 bytes of filler, the other word, in either order.
std::string NearPair(TRandom& Rng) {
  std::string Gap;
  while (Gap.size() < 1 + Rng.Below(30)) Gap += Gap.empty() ? " " : " the";
  const bool AFirst = Rng.Chance(0.5);
  return std::string(AFirst ? kWordA : kWordB) + Gap + std::string(AFirst ? kWordB : kWordA);
}

void Plant(std::string& Text, TRandom& Rng, TPlant What) {
  const int Count = 1 + int(Rng.Below(4));
  auto A = [] { return std::string(kWordA); };
  auto B = [] { return std::string(kWordB); };
  switch (What) {
    case plNone: break;
    case plPlain:
      // The variant gets a region of its own so that it cannot overwrite the plain word.
      PlantRegion(Text, Rng, 0.0, 0.7, Count, A);
      if (Rng.Chance(0.3)) PlantRegion(Text, Rng, 0.8, 1.0, 1, [&] { return CaseVariant(Rng); });
      break;
    case plCaseOnly: PlantRegion(Text, Rng, 0.0, 1.0, Count, [&] { return CaseVariant(Rng); }); break;
    case plEmbeddedOnly: PlantRegion(Text, Rng, 0.0, 1.0, Count, [&] { return Embedded(Rng); }); break;
    case plBothFar:
      // A only in the first 40 % and B only in the last 40 %: never within the NEAR distance.
      PlantRegion(Text, Rng, 0.0, 0.4, Count, A);
      PlantRegion(Text, Rng, 0.6, 1.0, 1 + int(Rng.Below(4)), B);
      break;
    case plBothNear:
      PlantRegion(Text, Rng, 0.0, 0.4, Count, A);
      PlantRegion(Text, Rng, 0.45, 0.55, 1, [&] { return NearPair(Rng); });
      break;
    case plOnlyB: PlantRegion(Text, Rng, 0.0, 1.0, Count, B); break;
  }
}

// A mixture of small, medium and large sizes, then scaled to the requested total.
std::vector<std::int64_t> FileSizes(TRandom& Rng, int Files, std::int64_t Total) {
  auto LogUniform = [&](double Lo, double Hi) { return std::exp(std::log(Lo) + Rng.Unit() * std::log(Hi / Lo)); };
  std::vector<double> Raw(static_cast<std::size_t>(Files));
  for (double& S : Raw) {
    const double U = Rng.Unit();
    S = U < 0.73 ? LogUniform(300, 16384) : U < 0.98 ? LogUniform(16384, 262144) : LogUniform(262144, 3 << 20);
  }
  const double Scale = double(Total) / std::accumulate(Raw.begin(), Raw.end(), 0.0);
  std::vector<std::int64_t> Sizes;
  for (double S : Raw) {
    std::int64_t Size = std::clamp(std::int64_t(S * Scale), std::int64_t(300), std::int64_t(4) << 20);
    if (Size == kMaskMinSize || Size == kMaskMinSize + 1) Size += 2;  // keep >= and > alike
    Sizes.push_back(Size);
  }
  return Sizes;
}

std::int64_t DaysFromCivil(int Y, unsigned M, unsigned D) {
  using namespace std::chrono;
  return sys_days(year(Y) / month(M) / day(D)).time_since_epoch().count();
}

// Modification times from 2019 to 2025, none within two days of the mask date, so that
// the time zone in which a peer tool reads the date cannot change the answer.
std::int64_t ModTime(TRandom& Rng) {
  const std::int64_t From = DaysFromCivil(2019, 1, 1) * 86400, To = DaysFromCivil(2026, 1, 1) * 86400;
  const std::int64_t Edge = DaysFromCivil(kMaskYear, 1, 1) * 86400;
  for (;;) {
    const std::int64_t T = From + std::int64_t(Rng.Below(std::uint64_t(To - From)));
    if (std::llabs(T - Edge) > 2 * 86400) return T;
  }
}

struct TTree {
  std::vector<fs::path> Dirs;  // relative to the tree root; Dirs[0] is the root itself
};

TTree MakeTree(TRandom& Rng, TTextMaker& Text, int Count) {
  TTree Tree;
  Tree.Dirs.push_back(fs::path());
  std::vector<int> Depth{0};
  for (int I = 1; I < Count; ++I) {
    int Parent = int(Rng.Below(std::uint64_t(I)));
    while (Depth[std::size_t(Parent)] >= 9) Parent = int(Rng.Below(std::uint64_t(I)));
    Tree.Dirs.push_back(Tree.Dirs[std::size_t(Parent)] / (Text.Word() + "-" + std::to_string(I)));
    Depth.push_back(Depth[std::size_t(Parent)] + 1);
  }
  return Tree;
}

const char* Extension(TRandom& Rng) {
  const double U = Rng.Unit();
  return U < 0.6 ? ".txt" : U < 0.75 ? ".md" : U < 0.9 ? ".log" : ".csv";
}

// Chooses which text files get planted words: 1 % get the first word, 1 % the second,
// half of the first word's files also get the second.
void AssignPlants(std::vector<TFilePlan>& Plans, TRandom& Rng) {
  std::vector<std::size_t> Candidates;
  for (std::size_t I = 0; I < Plans.size(); ++I)
    if (!Plans[I].Binary && Plans[I].Size >= kMinPlantedSize) Candidates.push_back(I);
  for (std::size_t I = Candidates.size(); I > 1; --I) std::swap(Candidates[I - 1], Candidates[Rng.Below(I)]);
  const std::size_t PerWord = std::max<std::size_t>(10, Plans.size() / 100);
  const std::size_t Both = PerWord / 2, Near = Both * 2 / 5, CaseOnly = PerWord / 10, EmbeddedOnly = PerWord / 10;
  std::size_t Next = 0;
  auto Take = [&](std::size_t N, TPlant What) {
    for (std::size_t I = 0; I < N && Next < Candidates.size(); ++I) Plans[Candidates[Next++]].Plant = What;
  };
  Take(Near, plBothNear);
  Take(Both - Near, plBothFar);
  Take(CaseOnly, plCaseOnly);
  Take(EmbeddedOnly, plEmbeddedOnly);
  Take(PerWord - Both - CaseOnly - EmbeddedOnly, plPlain);
  Take(PerWord - Both, plOnlyB);
}

std::vector<TFilePlan> PlanFiles(const TSettings& S, TRandom& Rng, TTextMaker& Text, const TTree& Tree) {
  const std::vector<std::int64_t> Sizes = FileSizes(Rng, S.Files, S.TotalBytes);
  const std::size_t BinaryEvery = std::size_t(std::max(50, S.Files / 20));
  std::vector<TFilePlan> Plans;
  for (std::size_t I = 0; I < Sizes.size(); ++I) {
    TFilePlan P;
    P.Dir = int(Rng.Below(Tree.Dirs.size()));
    P.Size = Sizes[I];
    P.Binary = I % BinaryEvery == BinaryEvery / 2;
    P.Name = Text.Word() + "_" + Text.Word() + "_" + std::to_string(I) + (P.Binary ? ".bin" : Extension(Rng));
    P.MTime = ModTime(Rng);
    Plans.push_back(std::move(P));
  }
  AssignPlants(Plans, Rng);
  return Plans;
}

// Random bytes with NULs throughout, as object files and images have.
std::string BinaryBytes(TRandom& Rng, std::int64_t Size) {
  std::string Out(std::size_t(Size), '\0');
  for (std::size_t I = 0; I < Out.size(); ++I) Out[I] = Rng.Chance(0.2) ? '\0' : char(Rng.Next() & 0xFF);
  return Out;
}

void WriteFile(const fs::path& Path, const std::string& Bytes, std::int64_t MTime) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), std::streamsize(Bytes.size()));
  Out.close();
  if (!Out) throw std::runtime_error("cannot write " + Path.string());
  using namespace std::chrono;
  fs::last_write_time(Path, file_clock::from_sys(sys_seconds(seconds(MTime))));
}

struct TCounts {
  std::int64_t Bytes = 0, Binary = 0, Exact = 0, AnyCase = 0, Whole = 0, And = 0, AndNot = 0, Near = 0, Mask = 0;
  std::int64_t ExactLines = 0;  // lines holding the first word, case-sensitive (grep -n's count)
};

// The lines of Text that hold Word, counted on the bytes written: planted words may
// share a line, so the plan alone does not tell.
std::int64_t LinesWith(const std::string& Text, std::string_view Word) {
  std::int64_t Lines = 0;
  std::size_t LastLine = std::string::npos;
  for (std::size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1)) {
    const std::size_t Start = At == 0 ? 0 : Text.rfind('\n', At - 1) + 1;  // npos + 1 is 0
    if (Start != LastLine) ++Lines;
    LastLine = Start;
  }
  return Lines;
}

void Count(TCounts& C, const TFilePlan& P) {
  const TPlant W = P.Plant;
  C.Bytes += P.Size;
  C.Binary += P.Binary;
  C.Exact += W == plPlain || W == plEmbeddedOnly || W == plBothFar || W == plBothNear;
  C.AnyCase += W == plPlain || W == plEmbeddedOnly || W == plBothFar || W == plBothNear || W == plCaseOnly;
  C.Whole += W == plPlain || W == plBothFar || W == plBothNear;
  C.And += W == plBothFar || W == plBothNear;
  C.AndNot += W == plPlain || W == plEmbeddedOnly;
  C.Near += W == plBothNear;
  C.Mask += P.Name.ends_with(".log") && P.Size > kMaskMinSize && P.MTime > DaysFromCivil(kMaskYear, 1, 1) * 86400;
}

void WriteManifest(const TSettings& S, const TCounts& C, std::size_t Dirs) {
  std::ofstream M(S.Out / "manifest.txt", std::ios::trunc);
  M << "# bench corpus; seed " << S.Seed << "\n"
    << "files=" << S.Files << "\ndirs=" << Dirs << "\nbytes=" << C.Bytes << "\nbinary_files=" << C.Binary
    << "\nword_a=" << kWordA << "\nword_b=" << kWordB << "\nnear_distance=" << kNearDistance
    << "\nnear_regex_gap=" << (kNearDistance - int(kWordA.size()) - 1) << "\nmask_ext=log"
    << "\nmask_min_size=" << kMaskMinSize << "\nmask_after=" << kMaskYear << "-01-01"
    << "\nexpect_case=" << C.Exact << "\nexpect_nocase=" << C.AnyCase << "\nexpect_words=" << C.Whole
    << "\nexpect_and=" << C.And << "\nexpect_andnot=" << C.AndNot << "\nexpect_near=" << C.Near
    << "\nexpect_mask=" << C.Mask << "\nexpect_case_lines=" << C.ExactLines << "\n";
  if (!M) throw std::runtime_error("cannot write the manifest");
}

void Generate(const TSettings& S) {
  TRandom Rng(S.Seed);
  TTextMaker Text(Rng);
  const TTree Tree = MakeTree(Rng, Text, S.Dirs);
  const std::vector<TFilePlan> Plans = PlanFiles(S, Rng, Text, Tree);
  const fs::path Root = S.Out / "tree";
  fs::remove_all(Root);
  for (const fs::path& D : Tree.Dirs) fs::create_directories(Root / D);
  TCounts Counts;
  for (const TFilePlan& P : Plans) {
    std::string Bytes = P.Binary ? BinaryBytes(Rng, P.Size) : Text.Text(P.Size);
    Plant(Bytes, Rng, P.Plant);
    WriteFile(Root / Tree.Dirs[std::size_t(P.Dir)] / P.Name, Bytes, P.MTime);
    Count(Counts, P);
    if (!P.Binary) Counts.ExactLines += LinesWith(Bytes, kWordA);
  }
  WriteManifest(S, Counts, Tree.Dirs.size());
}

bool ParseArgs(int Argc, char** Argv, TSettings& S) {
  for (int I = 1; I < Argc; ++I) {
    const std::string_view A = Argv[I];
    const bool HasValue = I + 1 < Argc;
    if (A == "--mib" && HasValue) S.TotalBytes = std::stoll(Argv[++I]) << 20;
    else if (A == "--files" && HasValue) S.Files = std::stoi(Argv[++I]);
    else if (A == "--dirs" && HasValue) S.Dirs = std::stoi(Argv[++I]);
    else if (A == "--seed" && HasValue) S.Seed = std::stoull(Argv[++I]);
    else if (!A.starts_with("-") && S.Out.empty()) S.Out = Argv[I];
    else return false;
  }
  return !S.Out.empty() && S.Files >= 100 && S.Dirs >= 1 && S.TotalBytes >= std::int64_t(S.Files) * 300;
}

}  // namespace

int main(int Argc, char** Argv) {
  TSettings S;
  if (!ParseArgs(Argc, Argv, S)) {
    std::cerr << "usage: bench_corpus OUTDIR [--mib N] [--files N (>= 100)] [--dirs N] [--seed N]\n";
    return 2;
  }
  try {
    fs::create_directories(S.Out);
    Generate(S);
  } catch (const std::exception& E) {
    std::cerr << "bench_corpus: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
