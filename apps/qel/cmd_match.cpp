// qel match: runs an expression on one text (a file, standard input or --text) and
// prints whether it matched, where each word occurs, and the times taken.
// Tested by tests/apps/qel/qel_cli_test.cpp.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include "cli_support.h"
#include "commands.h"
#include "components/Qelrefineunit.h"

namespace {

// Writes the answer as it is produced, in the form nlohmann's dump() gives, without a
// tree of the whole answer: a common word in a large file has millions of positions.
class TJsonOut {
public:
  ~TJsonOut() { Flush(); }
  TJsonOut& Raw(const char* Text) { FBuffer += Text; return Spill(); }
  TJsonOut& String(const AnsiString& Text) {
    if (Text.empty()) FBuffer += "\"\"";
    else FBuffer += nlohmann::json(AnsiToUtf8(Text)).dump();
    return Spill();
  }
  TJsonOut& Number(long long Value) { FBuffer += std::to_string(Value); return Spill(); }
  void Flush() {
    std::cout.write(FBuffer.data(), std::streamsize(FBuffer.size()));
    FBuffer.clear();
  }

private:
  TJsonOut& Spill() {
    if (FBuffer.size() >= 1 << 16) Flush();
    return *this;
  }
  std::string FBuffer;
};

void WriteDetails(TJsonOut& Out, const TQelRefineDetail& Details) {
  Out.Raw("[");
  for (std::size_t I = 0; I < Details.size(); ++I) {
    const TQelRefineDetailItem& Item = Details[I];
    Out.Raw(I ? ",{\"word\":" : "{\"word\":").String(Item.Word).Raw(",\"positions\":[");
    for (std::size_t K = 0; K < Item.Positions.size(); ++K) {
      const TQelRefineDetailPositionItem& At = Item.Positions[K];
      Out.Raw(K ? ",{\"position\":" : "{\"position\":").Number(At.Position).Raw(",\"text\":");
      Out.String(At.Text).Raw("}");
    }
    Out.Raw("]}");
  }
  Out.Raw("]");
}

// A regular file mapped for reading; Data() null when it cannot be mapped (then it is
// read as before, with that way's errors).
class TMappedFile {
public:
  explicit TMappedFile(const std::string& FileName) {
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return;
    struct stat Info {};
    if (::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > 0) {
      void* At = ::mmap(nullptr, std::size_t(Info.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
      if (At != MAP_FAILED) {
        FData = At;
        FSize = Int64(Info.st_size);
        ::madvise(At, std::size_t(FSize), MADV_SEQUENTIAL);
      }
    }
    ::close(Fd);
  }
  ~TMappedFile() { if (FData != nullptr) ::munmap(FData, std::size_t(FSize)); }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  const void* Data() const { return FData; }
  Int64 Size() const { return FSize; }

private:
  void* FData = nullptr;
  Int64 FSize = 0;
};

bool FromStandardInput(const TMatchSettings& S) { return !S.HaveText && (S.File.empty() || S.File == "-"); }

// The text to search as one string (for the plain search and for standard input).
AnsiString LoadText(const TMatchSettings& S) {
  if (S.HaveText) return S.Text;
  if (FromStandardInput(S)) return ReadStandardInput();
  return ReadWholeFile(S.File);
}

// Whether the file's stated size may fall short of its data: a named pipe, a device
// or a file of /proc states 0 and is read to its end instead (a pipe cannot be read
// twice either, while the search reads the text once per word from its start).
// Folders and files that cannot be reached keep the file stream's errors.
bool SizeSaysNothing(const std::string& FileName) {
  struct stat Info {};
  if (::stat(FileName.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) return false;
  return !S_ISREG(Info.st_mode) || Info.st_size == 0;
}

// The text as a stream: the file itself, or memory holding the other sources (and the
// data of a file whose size says nothing).
std::unique_ptr<TStream> OpenStream(const TMatchSettings& S) {
  if (!S.HaveText && !FromStandardInput(S) && !SizeSaysNothing(S.File)) {
    if (DirectoryExists(S.File)) throw TUsageError(Quote(S.File) + " is a directory");
    try {
      return std::make_unique<TFileStream>(S.File, fmOpenRead);
    } catch (const EFOpenError& Error) {
      throw TUsageError(Error.Message());
    }
  }
  auto Memory = std::make_unique<TMemoryStream>();
  const AnsiString Text = LoadText(S);
  Memory->Write(Text.data(), Int64(Text.size()));
  Memory->SetPosition(0);
  return Memory;
}

}  // namespace

CLI::App* AddMatchCommand(CLI::App& App, TMatchSettings& S) {
  CLI::App* Cmd = App.add_subcommand("match", "Run an expression on one text and show where its words occur");
  Cmd->add_flag("--match-case", S.MatchCase, "Compare letters exactly (default: ignore case)");
  Cmd->add_flag("--whole-words", S.WholeWords, "Accept a word only between separators");
  Cmd->add_option("--near", S.Near, "Greatest distance in bytes (exclusive) between the words of a NEAR")
      ->check(CLI::Range(1, 999999999).description(""))  // below 1 no NEAR could ever match
      ->capture_default_str();
  Cmd->add_flag("--stream", S.Stream,
                "Search the file as a stream: nothing is loaded first (pipes and /proc "
                "files are read to their end)");
  Cmd->add_option("--code-page", S.CodePage, "Code page of the expression and the text: utf8 or 1252");
  CLI::Option* Text = Cmd->add_option("--text", S.Text, "Search TEXT instead of a file");
  Cmd->add_option("EXPR", S.Expression, "The search expression")->required();
  Cmd->add_option("FILE", S.File, "The file to search; standard input when absent or -")->excludes(Text);
  Cmd->footer(
      "Prints {\"match\": bool, \"details\": [{\"word\": W, \"positions\": [{\"position\": P,\n"
      "\"text\": T}]}], \"parse_ms\": N, \"search_ms\": N}; positions are 0-based byte offsets,\n"
      "text is filled for wildcard words. Exit 0 on a match, 1 on none, 2 on bad input\n"
      "(a syntax error in EXPR included).\n\n"
      "Examples:\n"
      "  qel match 'apple AND pear' notes.txt\n"
      "  echo 'the red fox' | qel match --whole-words 'fox NEAR red'\n"
      "  qel match --text 'Pear APPLE' 'apple and pear'\n");
  Cmd->callback([&S, Text] { S.HaveText = Text->count() > 0; });
  return Cmd;
}

int RunMatch(const TMatchSettings& S) {
  if (!S.CodePage.empty()) ApplyCodePage(S.CodePage);
  TQelRefine Refine(nullptr);
  Refine.SetMatchCase(S.MatchCase);
  Refine.SetWholeWordsOnly(S.WholeWords);
  Refine.SetNearestLength(S.Near);
  if (!Refine.ParseTemplate(S.Expression))
    throw ExpressionError(S.Expression, Refine);
  Refine.SetTemplate(S.Expression);
  TQelRefineDetail Details;
  bool Matched;
  if (S.Stream) {
    std::unique_ptr<TStream> Stream = OpenStream(S);
    Matched = Refine.SearchTemplateInStream(Stream.get(), Details);
  } else if (S.MatchCase) {
    // The bytes are compared as they are: a file is searched in its mapping, other
    // texts where they were read, as SearchTemplateEx would search a copy of them.
    std::unique_ptr<TMappedFile> Mapped;
    if (!S.HaveText && !FromStandardInput(S) && !DirectoryExists(S.File))
      Mapped = std::make_unique<TMappedFile>(S.File);
    if (Mapped && Mapped->Data() != nullptr) {
      TPointerStream Bytes(Mapped->Data(), Mapped->Size());
      Matched = Refine.SearchTemplateInStream(&Bytes, Details);
    } else {
      const AnsiString Text = LoadText(S);
      TPointerStream Bytes(Text.data(), Int64(Text.size()));
      Matched = Refine.SearchTemplateInStream(&Bytes, Details);
    }
  } else {
    Matched = Refine.SearchTemplateEx(LoadText(S), Details);
  }
  TJsonOut Out;
  Out.Raw(Matched ? "{\"match\":true,\"details\":" : "{\"match\":false,\"details\":");
  WriteDetails(Out, Details);
  Out.Raw(",\"parse_ms\":").Number(Refine.ParseTime());
  Out.Raw(",\"search_ms\":").Number(Refine.SearchTime()).Raw("}\n");
  return Matched ? kExitMatch : kExitNoMatch;
}
