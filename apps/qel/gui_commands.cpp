// The GUI commands (builder, inspect): their code and Qt live in the module libqel_gui.so,
// which qel loads only when one of them runs, so that the search commands start
// without mapping any GUI library. qel registers their names for its help and hands
// the arguments to the module's entry QelGuiMain.
// Tested by tests/apps/qel/gui_module_test.cpp and tests/apps/qel/qel_builder_test.cpp.
#include <dlfcn.h>
#include <CLI/CLI.hpp>
#include "cli_support.h"
#include "commands.h"
#include "components/Qelsearchconsts.h"

namespace {

// The commands the module provides, with their one-line descriptions for qel --help.
struct TGuiCommand {
  const char* Name;
  const char* Description;
};
constexpr TGuiCommand kGuiCommands[] = {
    {"builder", "Open the visual search builder dialog"},
    {"inspect", "Open the Object Inspector on a component"},
    {"gallery", "Show the shared design controls on one form"},
};

#ifdef QELHX_HAVE_GUI
constexpr const char* kModuleName = "libqel_gui.so";

// The module lies beside the libraries this qel runs with (the build tree's lib/ or
// the installed libdir): found from where libqelhx_core was loaded, so neither a
// search path nor the working folder can substitute another.
AnsiString ModulePath() {
  const AnsiString Core = GetModuleFileName(QelHxSearchConstsInstance());
  const std::size_t Slash = Core.rfind('/');
  return (Slash == AnsiString::npos ? AnsiString(".") : Core.substr(0, Slash)) + "/" + kModuleName;
}
#endif

}  // namespace

std::vector<CLI::App*> AddGuiCommands(CLI::App& App) {
  std::vector<CLI::App*> Result;
  for (const TGuiCommand& C : kGuiCommands) {
    CLI::App* Cmd = App.add_subcommand(C.Name, C.Description);
    // Everything after the name, --help included, is the module's to parse.
    Cmd->set_help_flag();
    Cmd->prefix_command();
    Cmd->allow_extras();
#ifndef QELHX_HAVE_GUI
    Cmd->group("");  // not listed: this qel cannot run it
#endif
    Result.push_back(Cmd);
  }
  return Result;
}

int RunGuiCommand(const std::string& Name, [[maybe_unused]] const std::vector<std::string>& Arguments) {
#ifndef QELHX_HAVE_GUI
  (void)Arguments;
  throw TUsageError(Name + ": this qel was built without the GUI (configure with -DQELHX_GUI=ON)");
#else
  const AnsiString Path = ModulePath();
  // The module stays loaded until exit: Qt cannot be unloaded safely.
  void* Module = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (Module == nullptr) {
    const char* Why = dlerror();
    throw TUsageError(Name + ": cannot load the GUI module " + Path + ": " + (Why ? Why : "unknown error"));
  }
  using TMain = int (*)(int, char**);
  auto Main = reinterpret_cast<TMain>(dlsym(Module, "QelGuiMain"));
  if (Main == nullptr) throw TUsageError(Name + ": " + Path + " has no entry QelGuiMain");
  // argv as the module parses it: the tool's name, the command, its arguments.
  std::vector<std::string> Args = {"qel", Name};
  for (const std::string& A : Arguments) Args.push_back(A);
  std::vector<char*> Argv;
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  return Main(int(Args.size()), Argv.data());
#endif
}
