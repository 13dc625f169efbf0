// Tested through qel by tests/apps/qel/qel_cli_test.cpp.
#include "option_rules.h"
#include <algorithm>
#include <iostream>
#include "cli_support.h"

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

namespace {

// An empty value is never what a value option means: without this check a size, a
// date or an attribute list given as '' would switch its criterion off unseen.
const CLI::Validator kNonEmpty(
    [](std::string& Value) { return Value.empty() ? std::string("an empty value is not allowed") : std::string(); },
    "");

// A number option's value, checked before CLI11 converts it, so that the message
// names the value given ("--near 5 --near x" would otherwise show "5,x").
const CLI::Validator kWholeNumber(
    [](std::string& Value) {
      const std::size_t From = Value[0] == '-' ? 1 : 0;
      if (Value.size() == From || Value.find_first_not_of("0123456789", From) != std::string::npos)
        return Quote(Value) + " is not a whole number";
      return Value.size() - From > 9 ? Quote(Value) + " is too large" : std::string();
    },
    "");

// Options whose empty value is a value: the text searched, the dialog's starting
// expression, and the expression (find's is refused with its own message when blank).
bool EmptyIsAValue(const CLI::Option* Opt) {
  for (const char* Name : {"--text", "--template", "--expr"})
    if (Opt->check_lname(Name + 2)) return true;
  return Opt->get_name() == "EXPR";
}

}  // namespace

// The rules every option of every command follows, as grep's and rg's do: a
// repeatable option takes exactly one value per occurrence (so that it never eats the
// positionals after it), a single-valued option given twice keeps the last value, and
// no value and no argument is empty unless empty means something.
void ApplyOptionRules(CLI::App& App) {
  for (CLI::App* Cmd : App.get_subcommands([](CLI::App*) { return true; })) {
    for (CLI::Option* Opt : Cmd->get_options()) {
      if (Opt->get_expected_max() == 0) continue;  // flags
      if (Opt->nonpositional()) {
        if (Opt->get_expected_max() > 1)
          Opt->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        else
          Opt->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
      }
      // transform() puts a check first: these run before any range check of the option.
      if (Opt->get_type_name().rfind("INT", 0) == 0) Opt->transform(kWholeNumber);
      if (!EmptyIsAValue(Opt)) Opt->transform(kNonEmpty);
    }
  }
}

// "--name=" hands CLI11 no value, and it would take the next argument instead; an
// explicit empty argument makes the empty value visible to the checks above.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> Args;
  bool Positional = false;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "--") Positional = true;
    if (!Positional && Arg.size() > 3 && Arg.compare(0, 2, "--") == 0 && Arg.back() == '=' &&
        Arg.find('=') == Arg.size() - 1) {
      Args.push_back(Arg.substr(0, Arg.size() - 1));
      Args.emplace_back();
    } else {
      Args.push_back(Arg);
    }
  }
  std::reverse(Args.begin(), Args.end());  // CLI11 takes the arguments last first
  return Args;
}

// The commands depend on the build (builder needs the GUI library): the help lists them.
const char* const kSeeCommands = " (see qel --help for the list of commands)";

CLI::App* FindCommand(const std::vector<CLI::App*>& Commands, const std::string& Name) {
  for (CLI::App* Cmd : Commands)
    if (Cmd->get_name() == Name) return Cmd;
  return nullptr;
}

// The message for a refused command line. CLI11 checks required arguments before it
// looks at arguments it did not recognise, so "EXPR is required" would hide the
// unknown option that caused it: the arguments left over are named first.
namespace {

// The argument as the user wrote it: CLI11 reads "-name" as the flag -n followed by
// "-ame", and only the rest is left over.
std::string AsWritten(const std::string& Left, const std::vector<std::string>& Args) {
  if (Left.size() < 2 || Left[0] != '-' || Left[1] == '-' ||
      std::find(Args.begin(), Args.end(), Left) != Args.end())
    return Left;
  for (const std::string& Arg : Args)
    if (Arg.size() > Left.size() && Arg[0] == '-' && Arg[1] != '-' &&
        Arg.compare(Arg.size() - (Left.size() - 1), std::string::npos, Left, 1) == 0)
      return Arg;
  return Left;
}

// A command's own commands, as a list: "build, update or status".
std::string CommandNames(CLI::App& Command) {
  std::vector<std::string> Names;
  for (CLI::App* Sub : Command.get_subcommands([](CLI::App*) { return true; })) Names.push_back(Sub->get_name());
  std::string Out;
  for (std::size_t I = 0; I < Names.size(); ++I)
    Out += (I == 0 ? "" : I + 1 == Names.size() ? " or " : ", ") + Names[I];
  return Out;
}

}  // namespace

std::string UnknownCommandOf(CLI::App& Command, const std::string& Name) {
  return "unknown command " + Quote(Name) + " for qel " + Command.get_name() + " (expected " + CommandNames(Command) + ")";
}

std::string ParseErrorMessage(CLI::App& App, const std::vector<CLI::App*>& Commands,
                              const CLI::ParseError& Error, const std::vector<std::string>& Args) {
  CLI::App* Parsed = nullptr;
  for (CLI::App* Cmd : Commands)
    if (Cmd->parsed()) Parsed = Cmd;
  // A command of a command (qel index build) is where its arguments are refused.
  CLI::App* Inner = nullptr;
  if (Parsed != nullptr)
    for (CLI::App* Sub : Parsed->get_subcommands())
      if (Sub->parsed()) Inner = Sub;
  const std::string Where = Parsed == nullptr ? std::string("qel")
                            : "qel " + Parsed->get_name() + (Inner ? " " + Inner->get_name() : std::string());
  const std::string See = " (see " + Where + " --help)";
  for (CLI::App* Scope : {Inner, Parsed, &App}) {
    if (Scope == nullptr) continue;
    for (const std::string& Arg : Scope->remaining()) {
      if (Arg.size() > 1 && Arg[0] == '-')
        return "unknown option " + Quote(AsWritten(Arg, Args)) + " for " + Where + See;
      if (Parsed == nullptr)
        return "unknown command " + Quote(Arg) + kSeeCommands;
      if (Inner == nullptr && !Parsed->get_subcommands([](CLI::App*) { return true; }).empty())
        return UnknownCommandOf(*Parsed, Arg);
      return "unexpected argument " + Quote(Arg) + " for " + Where + See;
    }
  }
  if (Parsed != nullptr && Inner == nullptr && !Parsed->get_subcommands([](CLI::App*) { return true; }).empty() &&
      dynamic_cast<const CLI::RequiredError*>(&Error) != nullptr)
    return "no command given for " + Where + " (expected " + CommandNames(*Parsed) + ")";
  if (Parsed == nullptr && dynamic_cast<const CLI::RequiredError*>(&Error) != nullptr)
    return std::string("no command given") + kSeeCommands;
  return OneLine(Error.what()) + See;
}

