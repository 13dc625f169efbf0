// The entry of the GUI module libqel_gui.so: qel loads it to run one of the GUI
// commands and passes {"qel", COMMAND, arguments...}. It parses and runs the command
// as qel parses the others: the same help, one line on standard error and exit 2 for
// bad input. Tested through qel by tests/runtime/builder/qel_builder_test.cpp.
#include <iostream>
#include <CLI/CLI.hpp>
#include "cli_support.h"
#include "commands.h"

namespace {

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

}  // namespace

extern "C" __attribute__((visibility("default"))) int QelGuiMain(int argc, char** argv) {
  CLI::App App("qel: the GUI commands", "qel");
  App.require_subcommand(1);
  App.fallthrough(false);
  std::vector<std::pair<CLI::App*, std::function<int()>>> Commands(1);
  Commands[0].first = AddBuilderCommand(App, Commands[0].second);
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
    for (auto& [Cmd, Run] : Commands)
      if (Cmd->parsed()) return Run();
    return Fail("no command given (see qel --help)");
  } catch (const TUsageError& Error) {
    return Fail(Error.what());
  } catch (const std::exception& Error) {
    return Fail(std::string("error: ") + Error.what());
  }
}
