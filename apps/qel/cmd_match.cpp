// qel match: runs an expression on one text (a file, standard input or --text) and
// prints whether it matched, where each word occurs, and the times taken.
// Tested by tests/apps/qel/qel_cli_test.cpp.
#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include "cli_support.h"
#include "commands.h"
#include "components/Qelrefineunit.h"

namespace {

nlohmann::ordered_json DetailsToJson(const TQelRefineDetail& Details) {
  nlohmann::ordered_json List = nlohmann::ordered_json::array();
  for (const TQelRefineDetailItem& Item : Details) {
    nlohmann::ordered_json Positions = nlohmann::ordered_json::array();
    for (const TQelRefineDetailPositionItem& At : Item.Positions)
      Positions.push_back({{"position", At.Position}, {"text", AnsiToUtf8(At.Text)}});
    List.push_back({{"word", AnsiToUtf8(Item.Word)}, {"positions", std::move(Positions)}});
  }
  return List;
}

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
  } else {
    Matched = Refine.SearchTemplateEx(LoadText(S), Details);
  }
  nlohmann::ordered_json Out;
  Out["match"] = Matched;
  Out["details"] = DetailsToJson(Details);
  Out["parse_ms"] = Refine.ParseTime();
  Out["search_ms"] = Refine.SearchTime();
  std::cout << Out.dump() << '\n';
  return Matched ? kExitMatch : kExitNoMatch;
}
