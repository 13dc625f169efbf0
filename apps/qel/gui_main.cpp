// qel-gui, the program of qel's GUI commands: qel runs it in its own place for one of
// them, with {"qel", COMMAND, arguments...}. It parses and runs the command as qel
// parses the others: the same help, one line on standard error and exit 2 for bad
// input. Tested through qel by tests/apps/qel/qel_builder_test.cpp.
#include <iostream>
#include <CLI/CLI.hpp>
#include "cli_support.h"
#include "commands.h"
#include "option_rules.h"

int main(int argc, char** argv) {
  CLI::App App("qel: the GUI commands", "qel");
  App.require_subcommand(1);
  App.fallthrough(false);
  std::vector<std::pair<CLI::App*, std::function<int()>>> Commands(2);
  Commands[0].first = AddBuilderCommand(App, Commands[0].second);
  Commands[1].first = AddInspectCommand(App, Commands[1].second);
  Commands.emplace_back(); Commands.back().first = AddGalleryCommand(App, Commands.back().second);
  std::vector<CLI::App*> Names;
  for (auto& Entry : Commands) Names.push_back(Entry.first);
  ApplyOptionRules(App);
  try {
    try {
      App.parse(Arguments(argc, argv));
    } catch (const CLI::Success& Done) {  // --help
      const int Code = App.exit(Done);
      FlushOutput();
      return Code;
    } catch (const CLI::ParseError& Error) {
      return Fail(ParseErrorMessage(App, Names, Error));
    }
    for (auto& [Cmd, Run] : Commands)
      if (Cmd->parsed()) {
        const int Code = Run();
        FlushOutput();
        return Code;
      }
    return Fail(std::string("no command given") + kSeeCommands);
  } catch (const TUsageError& Error) {
    return Fail(Error.what());
  } catch (const std::exception& Error) {
    return Fail(std::string("error: ") + Error.what());
  }
}
