// The GUI commands (builder, inspect, gallery): their code and Qt live in the program
// qel-gui beside the libraries, which qel runs in its own place (the same process, its
// exit code and streams) when one of them is asked for, so that the search commands
// start without mapping any GUI library. qel registers their names for its help.
// Tested by tests/apps/qel/gui_module_test.cpp and tests/apps/qel/qel_builder_test.cpp.
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <CLI/CLI.hpp>
#include "cli_support.h"
#include "commands.h"
#include "rtl/Modules.h"

namespace {

// The commands qel-gui provides, with their one-line descriptions for qel --help.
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
constexpr const char* kGuiProgram = "qel-gui";

// qel-gui lies beside the libraries of this qel (the installed libdir, or lib/ in the
// build tree), found from qel's own file: neither a search path nor the working
// folder can substitute another.
std::string GuiProgramPath() {
  const AnsiString Self = GetModuleFileName(MainInstance());  // absolute, as the system knows it
  const std::string Bin = Self.substr(0, Self.rfind('/'));
  for (const char* LibDir : {QELHX_LIBDIR, "lib"}) {
    const std::string Path = Bin + "/../" + LibDir + "/" + kGuiProgram;
    if (::access(Path.c_str(), X_OK) == 0) return Path;
  }
  return Bin + "/../" + QELHX_LIBDIR + "/" + kGuiProgram;  // named in the error
}
#endif

}  // namespace

std::vector<CLI::App*> AddGuiCommands(CLI::App& App) {
  std::vector<CLI::App*> Result;
  for (const TGuiCommand& C : kGuiCommands) {
    CLI::App* Cmd = App.add_subcommand(C.Name, C.Description);
    // Everything after the name, --help included, is qel-gui's to parse.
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
  const std::string Path = GuiProgramPath();
  // argv as qel-gui parses it: the tool's name, the command, its arguments.
  std::vector<std::string> Args = {"qel", Name};
  for (const std::string& A : Arguments) Args.push_back(A);
  std::vector<char*> Argv;
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  // Nothing is written before a command runs; what is, reaches its reader first.
  FlushOutput();
  ::execv(Path.c_str(), Argv.data());
  throw TUsageError(Name + ": cannot run the GUI program " + Path + ": " + std::strerror(errno));
#endif
}
