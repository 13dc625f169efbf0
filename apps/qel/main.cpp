// qel: the command line tool over the search library (compile, match, find, grep, help).
// main() parses the arguments into the settings and dispatches on the command.
// Tested end to end by tests/apps/qel/qel_cli_test.cpp.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <CLI/CLI.hpp>
#include "cli_support.h"
#include "commands.h"
#include "option_rules.h"

namespace {

enum class TCommandKind { Compile, Match, Find, Grep, Index };

struct TSettings {
  TCompileSettings Compile;
  TMatchSettings Match;
  TFindSettings Find;         // find and grep
  TIndexSettings Index;
};

int Run(TCommandKind Kind, TSettings& S) {
  switch (Kind) {
    case TCommandKind::Compile: return RunCompile(S.Compile);
    case TCommandKind::Match: return RunMatch(S.Match);
    case TCommandKind::Find: return RunFind(S.Find, false);
    case TCommandKind::Grep: return RunFind(S.Find, true);
    case TCommandKind::Index: return RunIndex(S.Index);
  }
  return kExitError;
}

// A command that only reads, with its output flushed and its threads joined, has
// nothing left to do but give back its memory piece by piece (the command line's
// parser, the class registry, the settings): the process ends at once instead, which
// takes a tenth of a millisecond off every search. An index build or update closes
// its database the usual way, and so does every command under a sanitizer, whose
// leak check runs at exit.
void EndReadOnly(int Code) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  std::fflush(nullptr);
  std::_Exit(Code);
#else
  (void)Code;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // A search's threads each grow a heap of their own. Grown a few pages at a time (the
  // allocator's default), every step changes the process's mappings, which holds up
  // the page faults of all the other threads meanwhile: a parallel search spent more
  // of its time waiting on that than on any step of its own. Grown in large steps, of
  // address space that costs no memory until it is touched, they seldom change.
  mallopt(M_TOP_PAD, 16 << 20);
  CLI::App App("qel: boolean full-text search over texts and folders.\n\n"
               "Expressions combine words, \"quoted texts\" and the wildcards * and ? with AND (+),\n"
               "OR (|), NOT, A - B (A AND NOT B), NEAR (two words starting less than --near bytes apart)\n"
               "and parentheses; keywords may be written in any case. Two words in a row\n"
               "without an operator are a syntax error.",
               "qel");
  App.require_subcommand(1);
  App.fallthrough(false);
  App.set_version_flag("-V,--version", "qel " QELHX_VERSION, "Print the version and exit");
  TSettings S;
  // When the first argument names a search command, only that command is set up:
  // setting up every command's options took half a millisecond of each run's start,
  // and no other command can be reached from within one (no fall-through). Anything
  // else (an option first, help, a GUI command, a mistake) sets them all up, for the
  // help, the list of commands and the messages.
  const std::string First = argc > 1 ? argv[1] : "";
  bool One = false;
  for (const char* Name : {"compile", "match", "find", "grep", "index"}) One = One || First == Name;
  const auto Wanted = [&](const char* Name) { return !One || First == Name; };
  std::vector<std::pair<CLI::App*, TCommandKind>> Commands;
  if (Wanted("compile")) Commands.emplace_back(AddCompileCommand(App, S.Compile), TCommandKind::Compile);
  if (Wanted("match")) Commands.emplace_back(AddMatchCommand(App, S.Match), TCommandKind::Match);
  if (Wanted("find")) Commands.emplace_back(AddFindCommand(App, S.Find), TCommandKind::Find);
  if (Wanted("grep")) Commands.emplace_back(AddGrepCommand(App, S.Find), TCommandKind::Grep);
  if (Wanted("index")) Commands.emplace_back(AddIndexCommand(App, S.Index), TCommandKind::Index);
  // The GUI commands are placeholders here: qel-gui parses and runs them.
  const std::vector<CLI::App*> GuiCommands = One ? std::vector<CLI::App*>() : AddGuiCommands(App);
  std::string HelpTopic, HelpInner;
  CLI::App* Help = nullptr;
  if (!One) {
    Help = App.add_subcommand("help", "Show the general help, or COMMAND's help");
    Help->add_option("COMMAND", HelpTopic, "The command whose options and examples to show");
    Help->add_option("SUBCOMMAND", HelpInner, "A command of COMMAND (qel help index build)");
  }
  std::vector<CLI::App*> Names;
  for (auto& Entry : Commands) Names.push_back(Entry.first);
  for (CLI::App* Cmd : GuiCommands) Names.push_back(Cmd);
  if (Help != nullptr) Names.push_back(Help);
  ApplyOptionRules(App);
  App.footer("Options and arguments may come in any order; -- ends the options. A value\n"
             "follows its option as -m X, -mX or --mask=X, one value per occurrence; an option\n"
             "that takes one value and is given twice keeps the last one. Empty values are refused.\n\n"
             "Run 'qel help COMMAND' or 'qel COMMAND --help' for a command's options and examples.\n"
             "Exit codes: 0 found or matched, 1 nothing found, 2 bad input or an error (a failed\n"
             "write to standard output included); each error is one line on standard error.");
  int Code = kExitError;
  const std::vector<std::string> Args = Arguments(argc, argv);
  try {
    try {
      std::vector<std::string> Parsed = Args;  // CLI11 consumes what it parses
      App.parse(Parsed);
    } catch (const CLI::Success& Done) {    // --help, --version
      Code = App.exit(Done);
      FlushOutput();
      return Code;
    } catch (const CLI::ParseError& Error) {
      return Fail(ParseErrorMessage(App, Names, Error, Args));
    }
    if (Help != nullptr && Help->parsed()) {
      if (HelpTopic.empty()) {
        // App.help() would show the help of the command parsed, which is help itself.
        std::cout << App.get_formatter()->make_help(&App, App.get_name(), CLI::AppFormatMode::Normal);
      } else {
        CLI::App* Topic = FindCommand(Names, HelpTopic);
        if (Topic == nullptr)
          return Fail("unknown command " + Quote(HelpTopic) + kSeeCommands);
        if (std::find(GuiCommands.begin(), GuiCommands.end(), Topic) != GuiCommands.end()) {
          Code = RunGuiCommand(Topic->get_name(), {"--help"});
          FlushOutput();
          return Code;
        }
        if (HelpInner.empty()) {
          std::cout << Topic->help("qel");
        } else {
          const std::vector<CLI::App*> Inner = Topic->get_subcommands([](CLI::App*) { return true; });
          if (Inner.empty())
            return Fail("unexpected argument " + Quote(HelpInner) + " for qel help (qel " + Topic->get_name() +
                        " has no commands of its own)");
          CLI::App* Sub = FindCommand(Inner, HelpInner);
          if (Sub == nullptr)
            return Fail(UnknownCommandOf(*Topic, HelpInner));
          std::cout << Sub->help("qel " + Topic->get_name());
        }
      }
      FlushOutput();
      return kExitMatch;
    }
    for (auto& [Cmd, Kind] : Commands)
      if (Cmd->parsed()) {
        Code = Run(Kind, S);
        FlushOutput();
        if (Kind != TCommandKind::Index) EndReadOnly(Code);
        return Code;
      }
    for (CLI::App* Cmd : GuiCommands)
      if (Cmd->parsed()) {
        Code = RunGuiCommand(Cmd->get_name(), Cmd->remaining());
        FlushOutput();
        return Code;
      }
    return Fail(std::string("no command given") + kSeeCommands);
  } catch (const TExpressionError& Error) {
    Fail(Error.what());
    std::cerr << Error.Detail();
    return kExitError;
  } catch (const TUsageError& Error) {
    return Fail(Error.what());
  } catch (const std::exception& Error) {
    return Fail(std::string("error: ") + Error.what());
  }
}
