// qel: the command line tool over the search library (compile, match, find, grep).
// main() parses the arguments into the settings and dispatches on the command.
// Tested end to end by tests/apps/qel/qel_cli_test.cpp.
#include <iostream>
#include <CLI/CLI.hpp>
#include "cli_support.h"
#include "commands.h"

namespace {

enum class TCommandKind { Compile, Match, Find, Grep };

struct TSettings {
  TCompileSettings Compile;
  TMatchSettings Match;
  TFindSettings Find;         // find and grep
};

// CLI11's messages on one line, as every other error of the tool.
std::string OneLine(std::string Text) {
  for (char& Ch : Text)
    if (Ch == '\n' || Ch == '\r') Ch = ' ';
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  return Text;
}

int Fail(const std::string& Message) {
  std::cerr << "qel: " << OneLine(Message) << '\n';
  return kExitError;
}

int Run(TCommandKind Kind, TSettings& S) {
  switch (Kind) {
    case TCommandKind::Compile: return RunCompile(S.Compile);
    case TCommandKind::Match: return RunMatch(S.Match);
    case TCommandKind::Find:
    case TCommandKind::Grep: return RunFind(S.Find);
  }
  return kExitError;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App App("qel: boolean full-text search over texts and folders.\n\n"
               "Expressions combine words, \"quoted texts\" and the wildcards * and ? with AND (+),\n"
               "OR (|), NOT, A - B (A AND NOT B), NEAR (two words starting less than --near bytes apart)\n"
               "and parentheses; keywords may be written in any case. Two words in a row\n"
               "without an operator are a syntax error.",
               "qel");
  App.require_subcommand(1);
  App.fallthrough(false);
  TSettings S;
  std::vector<std::pair<CLI::App*, TCommandKind>> Commands = {
      {AddCompileCommand(App, S.Compile), TCommandKind::Compile},
      {AddMatchCommand(App, S.Match), TCommandKind::Match},
      {AddFindCommand(App, S.Find), TCommandKind::Find},
      {AddGrepCommand(App, S.Find), TCommandKind::Grep},
  };
  const std::vector<CLI::App*> GuiCommands = AddGuiCommands(App);
  App.footer("Run 'qel COMMAND --help' for a command's options and examples.\n"
             "Exit codes: 0 found or matched, 1 nothing found, 2 bad input or an error.");
  try {
    App.parse(argc, argv);
  } catch (const CLI::CallForHelp& Help) {
    return App.exit(Help);
  } catch (const CLI::CallForAllHelp& Help) {
    return App.exit(Help);
  } catch (const CLI::ParseError& Error) {
    return Fail(OneLine(Error.what()) + " (see qel --help)");
  }
  try {
    for (auto& [Cmd, Kind] : Commands)
      if (Cmd->parsed()) return Run(Kind, S);
    for (CLI::App* Cmd : GuiCommands)
      if (Cmd->parsed()) return RunGuiCommand(*Cmd);
    return Fail("no command given (see qel --help)");
  } catch (const TUsageError& Error) {
    return Fail(Error.what());
  } catch (const std::exception& Error) {
    return Fail(std::string("error: ") + Error.what());
  }
}
