// qel grep's output of each hit: the accepted occurrences from the executer's detail
// records, matching lines with context and colours, counts, and sorting.
// External interface: grep_output.h. Tested by tests/apps/qel/qel_cli_test.cpp.
#include "grep_output.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <CLI/CLI.hpp>
#include "cli_support.h"
#include "language/Qelbaserefine.h"

// One hit kept for sorting: its keys and its rendered output.
struct TGrepOutput::TKept {
  AnsiString Path, Name;
  Int64 Size = 0, Modified = 0;
  std::string Text;
  bool StartsGroup = false;
};

namespace {

// grep's default colours: file names magenta, line numbers green, matches bold red,
// separators cyan.
const char* const kPathColor = "\033[35m";
const char* const kLineColor = "\033[32m";
const char* const kMatchColor = "\033[01;31m";
const char* const kSeparatorColor = "\033[36m";
const char* const kReset = "\033[m";

// ---- The file's bytes

// A hit's bytes, mapped (read as a fallback); empty when the file cannot be read,
// with Error set. Contents, when given, are the bytes instead (standard input).
class TFileBytes {
public:
  TFileBytes(const AnsiString& Path, const AnsiString* Contents) {
    if (Contents != nullptr) {
      FGiven = Contents;
      return;
    }
    const int Handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Handle < 0) { Error = std::strerror(errno); return; }
    struct stat Info {};
    if (::fstat(Handle, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > 0) {
      void* Map = ::mmap(nullptr, std::size_t(Info.st_size), PROT_READ, MAP_PRIVATE, Handle, 0);
      if (Map != MAP_FAILED) {
        FMap = Map;
        FMapSize = std::size_t(Info.st_size);
      }
    }
    if (FMap == nullptr) {
      char Block[65536];
      for (ssize_t N; (N = ::read(Handle, Block, sizeof Block)) != 0;) {
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) { Error = std::strerror(errno); break; }
        FRead.append(Block, std::size_t(N));
      }
    }
    ::close(Handle);
  }
  ~TFileBytes() { if (FMap != nullptr) ::munmap(FMap, FMapSize); }
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;

  const char* Data() const {
    return FMap != nullptr ? static_cast<const char*>(FMap) : FGiven != nullptr ? FGiven->data() : FRead.data();
  }
  Int64 Size() const {
    return FMap != nullptr ? Int64(FMapSize) : FGiven != nullptr ? Int64(FGiven->size()) : Int64(FRead.size());
  }
  std::string Error;

private:
  const AnsiString* FGiven = nullptr;
  void* FMap = nullptr;
  std::size_t FMapSize = 0;
  std::string FRead;
};

// ---- Accepted occurrences

// One occurrence of a positive word that takes part in the match.
struct TOccurrence {
  Int64 Offset = 0, Length = 0;
  std::size_t Word = 0;  // index into TAccepted::Words
  AnsiString Text;       // the bytes a wildcard matched; the word's own length otherwise
};

struct TAccepted {
  std::vector<AnsiString> Words;       // the positive words, as compiled, each once
  std::vector<TOccurrence> Occurrences; // sorted by offset, each (word, offset) once
};

// The program as a tree, each rcWord a leaf numbered as its detail record.
struct TNode {
  Integer Code = rcWord;
  int Left = -1, Right = -1, Detail = -1;
};

// The postfix program as nodes; false when it does not form one tree.
bool BuildTree(const TSegment& Program, std::vector<TNode>& Nodes, int& Root) {
  std::vector<int> Stack;
  int Words = 0;
  for (Integer Pc = 0; Pc < Program.Count(); ++Pc) {
    const TCodeCell Cell = Program.GetCode(Pc);
    if (!Cell.IsInteger()) return false;
    TNode N;
    N.Code = Cell.AsInteger();
    if (N.Code == rcWord) {
      ++Pc;
      N.Detail = Words++;
    } else if (N.Code == rcNot) {
      if (Stack.empty()) return false;
      N.Left = Stack.back();
      Stack.pop_back();
    } else if (N.Code == rcAnd || N.Code == rcOr || N.Code == rcNear) {
      if (Stack.size() < 2) return false;
      N.Right = Stack.back();
      Stack.pop_back();
      N.Left = Stack.back();
      Stack.pop_back();
    } else {
      return false;
    }
    Nodes.push_back(N);
    Stack.push_back(int(Nodes.size()) - 1);
  }
  if (Stack.size() != 1) return false;
  Root = Stack.back();
  return true;
}

std::vector<Integer> PositionsOf(const TQelRefineDetailItem& Item) {
  std::vector<Integer> P;
  for (const TQelRefineDetailPositionItem& At : Item.Positions) P.push_back(At.Position);
  return P;
}

// Which occurrences make the match, as the executer combines them: both sides of an
// AND, the sides of an OR that matched, the pairs of a NEAR, nothing under a NOT.
class TAcceptance {
public:
  // Whether each node matched, in one pass: in postfix order the operands come first,
  // so a long chain of ORs costs no more than its length.
  TAcceptance(const std::vector<TNode>& Nodes, const TQelRefineDetail& Details, Integer Near)
      : FNodes(Nodes), FDetails(Details), FNear(Near), FTaken(Details.size()), FMatched(Nodes.size()) {
    for (std::size_t N = 0; N < Nodes.size(); ++N) {
      const TNode& Node = Nodes[N];
      const auto M = [&](int K) { return bool(FMatched[std::size_t(K)]); };
      switch (Node.Code) {
        case rcWord: FMatched[N] = !Details[std::size_t(Node.Detail)].Positions.empty(); break;
        case rcAnd: FMatched[N] = M(Node.Left) && M(Node.Right); break;
        case rcOr: FMatched[N] = M(Node.Left) || M(Node.Right); break;
        case rcNear: FMatched[N] = !NearPairs(Node).empty(); break;
        default: FMatched[N] = !M(Node.Left); break;
      }
    }
  }

  bool Matched(int N) const { return FMatched[std::size_t(N)] != 0; }

  void Take(int N) {
    const TNode& Node = FNodes[std::size_t(N)];
    switch (Node.Code) {
      case rcWord:
        for (const TQelRefineDetailPositionItem& At : FDetails[std::size_t(Node.Detail)].Positions)
          FTaken[std::size_t(Node.Detail)].push_back(At.Position);
        break;
      case rcAnd:
      case rcOr:
        for (int Side : {Node.Left, Node.Right})
          if (Matched(Side)) Take(Side);
        break;
      case rcNear: {
        // Terms only: both sides are words. Pairs come as r, l.
        const std::vector<Integer> Pairs = NearPairs(Node);
        const int R = FNodes[std::size_t(Node.Right)].Detail, L = FNodes[std::size_t(Node.Left)].Detail;
        for (std::size_t I = 0; I + 1 < Pairs.size(); I += 2) {
          FTaken[std::size_t(R)].push_back(Pairs[I]);
          FTaken[std::size_t(L)].push_back(Pairs[I + 1]);
        }
        break;
      }
      default: break;  // NOT: what lies under it is no occurrence of the match
    }
  }

  // Each word instruction that is not under a NOT: a positive word.
  void Positive(int N, std::vector<int>& Out) const {
    const TNode& Node = FNodes[std::size_t(N)];
    if (Node.Code == rcNot) return;
    if (Node.Code == rcWord) { Out.push_back(Node.Detail); return; }
    Positive(Node.Left, Out);
    Positive(Node.Right, Out);
  }

  const std::vector<std::vector<Integer>>& Taken() const { return FTaken; }

private:
  std::vector<Integer> NearPairs(const TNode& Node) const {
    const TNode& L = FNodes[std::size_t(Node.Left)];
    const TNode& R = FNodes[std::size_t(Node.Right)];
    if (L.Code != rcWord || R.Code != rcWord) return {};
    return QelHxNearPairs(PositionsOf(FDetails[std::size_t(R.Detail)]), PositionsOf(FDetails[std::size_t(L.Detail)]),
                          FNear);
  }

  const std::vector<TNode>& FNodes;
  const TQelRefineDetail& FDetails;
  Integer FNear;
  std::vector<std::vector<Integer>> FTaken;  // per detail record, the positions taken
  std::vector<char> FMatched;                // per node
};

TAccepted Accept(const TSegment& Program, const TQelRefineDetail& Details, Integer Near) {
  TAccepted Out;
  std::vector<TNode> Nodes;
  int Root = -1;
  if (!BuildTree(Program, Nodes, Root) || std::size_t(std::count_if(Nodes.begin(), Nodes.end(), [](const TNode& N) {
        return N.Code == rcWord;
      })) != Details.size())
    return Out;  // defensive: a program the compiler does not make
  TAcceptance A(Nodes, Details, Near);
  std::vector<int> Positive;
  A.Positive(Root, Positive);
  std::map<AnsiString, std::size_t> WordIndex;
  for (int D : Positive) {
    const AnsiString& W = Details[std::size_t(D)].Word;
    if (WordIndex.emplace(W, Out.Words.size()).second) Out.Words.push_back(W);
  }
  if (!A.Matched(Root)) return Out;
  A.Take(Root);
  for (int D : Positive) {
    const TQelRefineDetailItem& Item = Details[std::size_t(D)];
    const std::size_t Word = WordIndex[Item.Word];
    for (Integer P : A.Taken()[std::size_t(D)]) {
      // Positions are the executer's 32-bit values: offsets below 4 GiB.
      const Int64 Offset = Int64(Cardinal(P));
      const auto It = std::find_if(Item.Positions.begin(), Item.Positions.end(),
                                   [&](const TQelRefineDetailPositionItem& At) { return At.Position == P; });
      TOccurrence O;
      O.Offset = Offset;
      O.Word = Word;
      O.Text = It != Item.Positions.end() ? It->Text : AnsiString();
      O.Length = O.Text.empty() ? Int64(Item.Word.size()) : Int64(O.Text.size());
      Out.Occurrences.push_back(std::move(O));
    }
  }
  std::sort(Out.Occurrences.begin(), Out.Occurrences.end(), [](const TOccurrence& A, const TOccurrence& B) {
    return A.Offset != B.Offset ? A.Offset < B.Offset : A.Word < B.Word;
  });
  Out.Occurrences.erase(std::unique(Out.Occurrences.begin(), Out.Occurrences.end(),
                                    [](const TOccurrence& A, const TOccurrence& B) {
                                      return A.Offset == B.Offset && A.Word == B.Word;
                                    }),
                        Out.Occurrences.end());
  return Out;
}

// ---- Lines

// Walks the text's lines forwards: number, start and end (without the line end).
class TLineCursor {
public:
  TLineCursor(const char* Data, Int64 Size) : FData(Data), FSize(Size) { FindEnd(); }
  Int64 Number() const { return FNumber; }
  Int64 Start() const { return FStart; }
  Int64 End() const { return FEnd; }
  // Moves to the line holding Offset (at or after the current line).
  void MoveToOffset(Int64 Offset) {
    while (FEnd < Offset && FEnd < FSize) Next();
  }
  // Moves to line N (at or after the current one); false past the last line.
  bool MoveToLine(Int64 N) {
    while (FNumber < N) {
      if (FEnd >= FSize) return false;
      Next();
    }
    return true;
  }

private:
  void Next() {
    FStart = FEnd + 1;
    ++FNumber;
    FindEnd();
  }
  void FindEnd() {
    const void* Nl = FStart < FSize ? std::memchr(FData + FStart, '\n', std::size_t(FSize - FStart)) : nullptr;
    FEnd = Nl != nullptr ? Int64(static_cast<const char*>(Nl) - FData) : FSize;
  }
  const char* FData;
  Int64 FSize;
  Int64 FNumber = 1, FStart = 0, FEnd = 0;
};

struct TSpan {
  Int64 From, To;
};

// The occurrences as merged byte spans, in text order.
std::vector<TSpan> Spans(const std::vector<TOccurrence>& Occurrences) {
  std::vector<TSpan> Out;
  for (const TOccurrence& O : Occurrences) {
    const TSpan S{O.Offset, O.Offset + std::max<Int64>(O.Length, 1)};
    if (!Out.empty() && S.From <= Out.back().To) Out.back().To = std::max(Out.back().To, S.To);
    else Out.push_back(S);
  }
  return Out;
}

std::string Colored(bool Color, const char* Code, const std::string& Text) {
  return Color ? Code + Text + kReset : Text;
}

// Whether the file's first block marks it as binary, as the file search tells it.
bool FileLooksBinary(const AnsiString& Path) {
  const int Handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Handle < 0) return false;
  char Head[QelHxBinaryBlock];
  ssize_t N;
  do N = ::read(Handle, Head, sizeof Head); while (N < 0 && errno == EINTR);
  ::close(Handle);
  return N > 0 && QelHxLooksBinary(Head, std::size_t(N));
}

// The folder part of a path, with its delimiter, and the name after it.
std::pair<AnsiString, AnsiString> SplitPath(const AnsiString& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == AnsiString::npos) return {AnsiString(), Path};
  return {Path.substr(0, Slash + 1), Path.substr(Slash + 1)};
}

}  // namespace

// ---- Options

void AddOutputOptions(CLI::App* Cmd, TFindSettings& S) {
  Cmd->add_flag("-n,--lines", S.Lines,
                "Print each line that holds an accepted occurrence of a word, as PATH:LINE:TEXT");
  Cmd->add_flag("-o,--only-matching", S.OnlyMatching,
                "Print only the matched bytes, one occurrence a line, as PATH:LINE:MATCH");
  Cmd->add_option("-C,--context", S.Context,
                  "Show N lines before and after each matching line, as PATH-LINE-TEXT, with -- "
                  "between groups (implies --lines)")
      ->check(CLI::Range(0, 999999999).description(""));
  Cmd->add_flag("-c,--count", S.Count,
                "Print PATH:N for each hit, N the number of accepted occurrences of its words");
  Cmd->add_flag("-l,--files-with-matches", S.FilesWithMatches, "Print the path of each hit (the default)");
  Cmd->add_flag("--files-without-match", S.FilesWithoutMatch,
                "Print the paths of the files whose contents do not match instead");
  Cmd->add_flag("-q,--quiet", S.Quiet, "Print nothing and stop at the first hit: the exit status tells");
  Cmd->add_flag("-0,--null", S.Null,
                "Write a zero byte after each path instead of the line end or ':' (for names with "
                "line ends; no effect with --json)");
  Cmd->add_option("--color", S.Color,
                  "Colour paths, line numbers and matches: auto (on a terminal, unless NO_COLOR is "
                  "set), always or never")
      ->capture_default_str();
  Cmd->add_option("--sort", S.Sort,
                  "Print the hits once the walk ends, sorted by path, name, size or modified (oldest "
                  "first); none prints each as it is found")
      ->capture_default_str();
}

void ResolveOutputOptions(CLI::App* Cmd, TFindSettings& S) {
  const CLI::Option* With = Cmd->get_option("--files-with-matches");
  const CLI::Option* Without = Cmd->get_option("--files-without-match");
  const std::vector<CLI::Option*>& Order = Cmd->parse_order();
  const auto Last = std::find_if(Order.rbegin(), Order.rend(),
                                 [&](const CLI::Option* Opt) { return Opt == With || Opt == Without; });
  S.FilesWithMatches = Last != Order.rend() && *Last == With;
  S.FilesWithoutMatch = Last != Order.rend() && *Last == Without;
  S.ContextGiven = Cmd->get_option("--context")->count() > 0;
}

TOutputMode OutputMode(const TFindSettings& S) {
  const auto Needs = [&](bool Given, const char* Option) {
    if (Given && !S.HaveExpression)
      throw TUsageError(std::string(Option) + " needs an expression to look for (qel grep EXPR, or qel find -e EXPR)");
  };
  Needs(S.Lines, "--lines");
  Needs(S.OnlyMatching, "--only-matching");
  Needs(S.ContextGiven, "--context");
  Needs(S.Count, "--count");
  Needs(S.FilesWithoutMatch, "--files-without-match");
  if (S.Color != "auto" && S.Color != "always" && S.Color != "never")
    throw TUsageError("--color: " + Quote(S.Color) + " is not one of auto, always, never");
  if (S.Sort != "none" && S.Sort != "path" && S.Sort != "name" && S.Sort != "size" && S.Sort != "modified")
    throw TUsageError("--sort: " + Quote(S.Sort) + " is not one of path, name, size, modified, none");
  if (S.Quiet) return TOutputMode::Quiet;
  if (S.FilesWithMatches || S.FilesWithoutMatch) return TOutputMode::Paths;
  if (S.Count) return TOutputMode::Count;
  if (S.OnlyMatching) return TOutputMode::OnlyMatching;
  if (S.Lines || S.ContextGiven) return TOutputMode::Lines;
  return TOutputMode::Paths;
}

bool UseColor(const std::string& When) {
  if (When != "auto") return When == "always";
  const char* NoColor = std::getenv("NO_COLOR");
  const char* Term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) != 0 && (NoColor == nullptr || *NoColor == '\0') &&
         !(Term != nullptr && std::strcmp(Term, "dumb") == 0);
}

bool MatchesBytes(const TFindSettings& S, const TSegment& Program, const AnsiString& Bytes) {
  TQelRefineExecuter Executer;
  Executer.SetMatchCase(S.MatchCase);
  Executer.SetWholeWordsOnly(S.WholeWords);
  Executer.SetNearestLength(S.Near);
  Executer.SetDetailsNeeded(false);
  TPointerStream Stream(Bytes.data(), Int64(Bytes.size()));
  return Executer.ExecuteCodeByStream(&Program, &Stream);
}

// ---- Output

TGrepOutput::TGrepOutput(const TFindSettings& S, const TSegment* Program)
    : FSettings(S), FMode(OutputMode(S)), FColor(!S.Json && UseColor(S.Color)),
      FRenderer(std::make_shared<TRenderer>(S, Program, FMode, FColor)) {}

TGrepOutput::~TGrepOutput() = default;

void TGrepOutput::Emit(const std::string& Text, bool StartsGroup) {
  if (StartsGroup && FGroupShown) std::cout << Colored(FColor, kSeparatorColor, "--") << '\n';
  FGroupShown = FGroupShown || StartsGroup;
  std::cout << Text;
}

std::string TGrepOutput::PathText(const AnsiString& Path) const { return Colored(FColor, kPathColor, Path); }

void TGrepOutput::Hit(const TQelHxFileRecord& R, nlohmann::ordered_json* Json, const AnsiString* Contents) {
  if (FMode == TOutputMode::Quiet) return;
  const AnsiString Path = R.Dir + R.FileName;
  std::string Text = Render(Path, R.Detail.get(), Json, Contents);
  if (FSettings.Sort == "none") Emit(Text, FStartsGroup);
  else Keep(Path, R.FileName, Contents, std::move(Text), FStartsGroup);
}

void TGrepOutput::Skipped(const AnsiString& Path) {
  if (FMode == TOutputMode::Quiet || !FSettings.Json) return;
  const auto [Dir, Name] = SplitPath(Path);
  const nlohmann::ordered_json Json = {{"path", AnsiToUtf8(Path)}, {"dir", AnsiToUtf8(Dir)},
                                       {"name", AnsiToUtf8(Name)}, {"binary", true}, {"skipped", true}};
  std::string Text = Json.dump() + "\n";
  if (FSettings.Sort == "none") Emit(Text, false);
  else Keep(Path, Name, nullptr, std::move(Text), false);
}

// A hit kept for --sort, with the keys of its file (standard input has none but its size).
void TGrepOutput::Keep(const AnsiString& Path, const AnsiString& Name, const AnsiString* Contents,
                       std::string Text, bool StartsGroup) {
  TKept K;
  K.Path = Path;
  K.Name = Name;
  struct stat Info {};
  if (Contents != nullptr) {
    K.Size = Int64(Contents->size());
  } else if (::stat(Path.c_str(), &Info) == 0 || ::lstat(Path.c_str(), &Info) == 0) {
    K.Size = Int64(Info.st_size);
    K.Modified = Int64(Info.st_mtim.tv_sec) * 1000000000 + Int64(Info.st_mtim.tv_nsec);
  }
  K.Text = std::move(Text);
  K.StartsGroup = StartsGroup;
  FKept.push_back(std::move(K));
}

void TGrepOutput::Finish() {
  const std::string& By = FSettings.Sort;
  std::stable_sort(FKept.begin(), FKept.end(), [&](const TKept& A, const TKept& B) {
    if (By == "name" && A.Name != B.Name) return A.Name < B.Name;
    if (By == "size" && A.Size != B.Size) return A.Size < B.Size;
    if (By == "modified" && A.Modified != B.Modified) return A.Modified < B.Modified;
    return A.Path < B.Path;
  });
  for (const TKept& K : FKept) Emit(K.Text, K.StartsGroup);
  FKept.clear();
}

// What one hit's bytes turn into, made on the thread that holds them.
struct TGrepOutput::TRendered : TQelHxHitDetail {
  AnsiString Path;                 // the path it was made for
  std::string Text;                // without --json: the hit's lines, matches or count
  bool StartsGroup = false;        // Text holds context groups
  nlohmann::ordered_json Fields = nlohmann::ordered_json::object();  // --json: added to the record
  std::string Messages;            // for standard error, before the hit's output
};

// The rendering of a hit from its bytes: the settings, the program and the colours of
// one run, read only, so that the workers of the walk can render their hits at once.
class TGrepOutput::TRenderer {
public:
  TRenderer(const TFindSettings& S, const TSegment* Program, TOutputMode Mode, bool Color)
      : FSettings(S), FMode(Mode), FColor(Color) {
    FProgram.AddSegment(Program);
  }
  std::shared_ptr<TRendered> Render(const AnsiString& Path, const char* Data, Int64 Size) const;
  std::string PathText(const AnsiString& Path) const { return Colored(FColor, kPathColor, Path); }

private:
  const TFindSettings FSettings;
  TSegment FProgram;
  const TOutputMode FMode;
  const bool FColor;
};

std::shared_ptr<TGrepOutput::TRendered> TGrepOutput::TRenderer::Render(const AnsiString& Path, const char* Data,
                                                                         Int64 Size) const {
  auto Made = std::make_shared<TRendered>();
  Made->Path = Path;
  nlohmann::ordered_json& Fields = Made->Fields;
  const bool Json = FSettings.Json;
  if (FMode == TOutputMode::Paths) {
    if (QelHxLooksBinary(Data, std::size_t(Size))) Fields["binary"] = true;
    return Made;
  }
  // The detailed run, for this hit only.
  TAccepted Found;
  if (Size < Int64(1) << 32) {
    TQelRefineExecuter Executer;
    Executer.SetMatchCase(FSettings.MatchCase);
    Executer.SetWholeWordsOnly(FSettings.WholeWords);
    Executer.SetNearestLength(FSettings.Near);
    TPointerStream Stream(Data, Size);
    try {
      Executer.ExecuteCodeByStream(&FProgram, &Stream);
      Found = Accept(FProgram, Executer.Details(), FSettings.Near);
    } catch (const std::exception& Error) {
      Made->Messages += "qel: cannot search " + Quote(Path) + " for its occurrences: " + Error.what() + "\n";
    }
  } else {
    Made->Messages += "qel: " + Quote(Path) + " is 4 GiB or more: its occurrences are not shown\n";
  }
  const bool Binary = QelHxLooksBinary(Data, std::size_t(Size));
  if (Json && Binary) Fields["binary"] = true;
  if (FMode == TOutputMode::Count) {
    std::vector<Int64> PerWord(Found.Words.size());
    for (const TOccurrence& O : Found.Occurrences) ++PerWord[O.Word];
    if (Json) {
      Fields["count"] = Found.Occurrences.size();
      nlohmann::ordered_json Words = nlohmann::ordered_json::array();
      for (std::size_t W = 0; W < Found.Words.size(); ++W)
        Words.push_back({{"word", AnsiToUtf8(Found.Words[W])}, {"count", PerWord[W]}});
      Fields["words"] = std::move(Words);
      return Made;
    }
    Made->Text = PathText(Path) + (FSettings.Null ? std::string(1, '\0') : Colored(FColor, kSeparatorColor, ":")) +
                 std::to_string(Found.Occurrences.size()) + "\n";
    return Made;
  }
  TLineCursor Cursor(Data, Size);
  if (Json) {
    nlohmann::ordered_json Matches = nlohmann::ordered_json::array();
    for (const TOccurrence& O : Found.Occurrences) {
      Cursor.MoveToOffset(O.Offset);
      Matches.push_back({{"line", Cursor.Number()}, {"column", O.Offset - Cursor.Start() + 1}, {"offset", O.Offset},
                         {"text", AnsiToUtf8(AnsiString(Data + O.Offset, std::size_t(std::min(O.Length, Size - O.Offset))))},
                         {"word", AnsiToUtf8(Found.Words[O.Word])}});
    }
    Fields["matches"] = std::move(Matches);
    return Made;
  }
  // Its lines would be bytes for a terminal to misread: grep's line instead.
  if (Binary) {
    if (!Found.Occurrences.empty()) Made->Text = "Binary file " + Path + " matches\n";
    return Made;
  }
  // The lines that hold a span (a span may cross line ends), with their spans.
  struct TLine {
    Int64 Number, Start, End;
    std::vector<TSpan> Spans;
  };
  std::vector<TLine> Lines;
  for (TSpan S : Spans(Found.Occurrences)) {
    S.To = std::min(S.To, Size);
    for (Int64 From = S.From; From < S.To;) {
      Cursor.MoveToOffset(From);
      if (Lines.empty() || Lines.back().Number != Cursor.Number())
        Lines.push_back({Cursor.Number(), Cursor.Start(), Cursor.End(), {}});
      const Int64 To = std::min(S.To, Cursor.End());
      if (To > From) Lines.back().Spans.push_back({From, To});
      if (Cursor.End() >= S.To || Cursor.End() >= Size) break;
      From = Cursor.End() + 1;
    }
  }
  std::string& Out = Made->Text;
  // Every line of the hit starts with the same path and separators: made once.
  const std::string PathPart = PathText(Path);
  const auto Prefix = [&](Int64 Number, char Mark) {
    const std::string M(1, FSettings.Null ? '\0' : Mark);
    const std::string SepText = FSettings.Null ? M : Colored(FColor, kSeparatorColor, M);
    return PathPart + SepText + Colored(FColor, kLineColor, std::to_string(Number)) +
           Colored(FColor, kSeparatorColor, std::string(1, Mark));
  };
  if (FMode == TOutputMode::OnlyMatching) {
    for (const TLine& L : Lines)
      for (const TSpan& S : L.Spans)
        Out += Prefix(L.Number, ':') + Colored(FColor, kMatchColor, std::string(Data + S.From, std::size_t(S.To - S.From))) +
               "\n";
    return Made;
  }
  const auto LineText = [&](Int64 Start, Int64 End, const std::vector<TSpan>& Marks) {
    std::string T;
    Int64 At = Start;
    for (const TSpan& S : Marks) {
      T.append(Data + At, std::size_t(S.From - At));
      T += Colored(FColor, kMatchColor, std::string(Data + S.From, std::size_t(S.To - S.From)));
      At = S.To;
    }
    T.append(Data + At, std::size_t(End - At));
    return T + "\n";
  };
  const Int64 C = FSettings.Context;
  TLineCursor Context(Data, Size);
  Int64 Printed = 0;  // the last line number printed for this file
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    const TLine& L = Lines[I];
    const Int64 First = std::max<Int64>(L.Number - C, Printed + 1);
    // "--" between groups that do not touch; before the file's first group it is
    // written when the file is printed (Emit), after the files printed before it.
    if (C > 0 && Printed > 0 && First > Printed + 1)
      Out += Colored(FColor, kSeparatorColor, "--") + "\n";
    for (Int64 N = First; N < L.Number; ++N) {
      if (!Context.MoveToLine(N)) break;
      Out += Prefix(N, '-') + LineText(Context.Start(), Context.End(), {});
    }
    Out += Prefix(L.Number, ':') + LineText(L.Start, L.End, L.Spans);
    Printed = L.Number;
    // Context after: up to C lines, stopping before the next line with a match.
    const Int64 Next = I + 1 < Lines.size() ? Lines[I + 1].Number : INT64_MAX;
    for (Int64 N = L.Number + 1; N <= L.Number + C && N < Next; ++N) {
      if (!Context.MoveToLine(N) || Context.Start() >= Size) break;
      Out += Prefix(N, '-') + LineText(Context.Start(), Context.End(), {});
      Printed = N;
    }
  }
  Made->StartsGroup = C > 0 && !Lines.empty();
  return Made;
}

std::string TGrepOutput::Render(const AnsiString& Path, const TQelHxHitDetail* Detail, nlohmann::ordered_json* Json,
                                const AnsiString* Contents) {
  FStartsGroup = false;
  if (FMode == TOutputMode::Paths && !Json) return PathText(Path) + (FSettings.Null ? '\0' : '\n');
  // What the worker that searched the file made of its bytes; made here otherwise.
  const TRendered* Made = dynamic_cast<const TRendered*>(Detail);
  std::shared_ptr<const TRendered> Own;
  if (Made != nullptr && Contents == nullptr && Made->Path == Path) {
    // Rendered by the worker.
  } else if (FMode == TOutputMode::Paths) {
    if (Contents != nullptr ? QelHxLooksBinary(Contents->data(), Contents->size()) : FileLooksBinary(Path))
      (*Json)["binary"] = true;
    return Json->dump() + "\n";
  } else {
    TFileBytes Bytes(Path, Contents);
    if (!Bytes.Error.empty()) {
      std::cerr << "qel: cannot read " << Quote(Path) << " for its occurrences: " << Bytes.Error << '\n';
      return {};
    }
    Own = FRenderer->Render(Path, Bytes.Data(), Bytes.Size());
    Made = Own.get();
  }
  if (!Made->Messages.empty()) std::cerr << Made->Messages;
  if (Json) {
    for (const auto& Field : Made->Fields.items()) (*Json)[Field.key()] = Field.value();
    return Json->dump() + "\n";
  }
  FStartsGroup = Made->StartsGroup;
  return Made->Text;
}

TQelHxHitDetailFunc TGrepOutput::HitDetail() const {
  if (FMode == TOutputMode::Quiet || (FMode == TOutputMode::Paths && !FSettings.Json)) return {};
  std::shared_ptr<const TRenderer> Renderer = FRenderer;
  return [Renderer](const AnsiString& Path, const char* Data, Int64 Size) -> PQelHxHitDetail {
    return Renderer->Render(Path, Data, Size);
  };
}
