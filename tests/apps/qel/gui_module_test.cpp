// qel's search commands load no GUI library: the executable needs none, and the
// loader, asked to report every library it loads (LD_DEBUG=libs), loads none for
// compile, match, find and grep. A qel that carries the core needs no library of ours
// and no C++ run time either. The GUI commands run the program qel-gui beside the
// libraries; without the GUI, qel says it was built without it.
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "support/qel_runner.h"

namespace {

using TRun = TQelResult;

// qel with Args, Env set (or removed) as TQelRun takes it.
TRun Qel(const std::vector<std::string>& Args, const std::vector<std::string>& Env = {}) {
  TQelRun How;
  How.Env = Env;
  return RunQel(QEL_BINARY, Args, How);
}

const std::string kQel = QEL_BINARY;

// What the loader maps before qel's own code runs: its NEEDED entries.
#ifdef QELHX_STATIC_QEL
const std::vector<std::string> kNeeded = {"libc.so.6"};
const std::vector<std::string> kNotNeeded = {"libQt6", "libqelhx", "libstdc++", "libsqlite3", "qel-gui"};
#else
const std::vector<std::string> kNeeded = {"libc.so.6", "libqelhx_core.so.2"};
const std::vector<std::string> kNotNeeded = {"libQt6", "libqelhx_vcl", "libqelhx20_b6", "qel-gui"};
#endif

TEST(QelGuiModuleTest, TheExecutableNeedsNoGuiLibrary) {
  const TRun R = RunQel("readelf", {"-d", kQel});
  ASSERT_EQ(R.Code, 0) << R.Err;
  for (const std::string& Lib : kNeeded) ASSERT_NE(R.Out.find("[" + Lib + "]"), std::string::npos) << Lib << " in\n" << R.Out;
  for (const std::string& Lib : kNotNeeded) EXPECT_EQ(R.Out.find(Lib), std::string::npos) << Lib << " in\n" << R.Out;
}

TEST(QelGuiModuleTest, SearchCommandsLoadNoGuiLibrary) {
  const std::string Samples = QEL_SAMPLES;
  const std::vector<std::vector<std::string>> Commands = {
      {"compile", "fox"},
      {"match", "fox", "--text", "a fox"},
      {"find", Samples, "-e", "fox"},
      {"grep", "fox", Samples},
  };
  for (const std::vector<std::string>& C : Commands) {
    SCOPED_TRACE(C.front());
    const TRun R = Qel(C, {"LD_DEBUG=libs"});
    EXPECT_EQ(R.Code, 0) << R.Err;
    // The loader's report proves it watched: what qel needs is among what it loaded.
    for (const std::string& Lib : kNeeded) EXPECT_NE(R.Err.find(Lib), std::string::npos) << Lib;
    for (const std::string& Lib : kNotNeeded) EXPECT_EQ(R.Err.find(Lib), std::string::npos) << Lib;
  }
}

#ifdef QELHX_HAVE_GUI
TEST(QelGuiModuleTest, GuiCommandsRunTheirProgramOnDemand) {
  const std::string Shot = ::testing::TempDir() + "qel_gui_module_" + std::to_string(::getpid()) + ".png";
  std::remove(Shot.c_str());
  const TRun R = Qel({"builder", "--template", "a AND b", "--screenshot", Shot},
                     {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen", "LD_DEBUG=libs"});
  EXPECT_EQ(R.Code, 1) << R.Err;  // the screenshot run ends with Cancel
  // qel-gui, which took qel's place, loaded the GUI libraries.
  EXPECT_NE(R.Err.find("libqelhx20_b6.so"), std::string::npos);
  EXPECT_NE(R.Err.find("libQt6Widgets"), std::string::npos);
  std::ifstream Png(Shot, std::ios::binary);
  char Magic[4] = {};
  Png.read(Magic, 4);
  EXPECT_EQ(std::string(Magic + 1, 3), "PNG");

  // Help is listed without qel-gui, and qel-gui gives the command's own.
  const TRun Top = Qel({"--help"}, {"LD_DEBUG=libs"});
  EXPECT_NE(Top.Out.find("builder"), std::string::npos);
  EXPECT_EQ(Top.Err.find("qel-gui"), std::string::npos);
  const TRun Help = Qel({"builder", "--help"});
  EXPECT_EQ(Help.Code, 0);
  EXPECT_NE(Help.Out.find("--screenshot"), std::string::npos);
  const TRun Bad = Qel({"builder", "--no-such-option"});
  EXPECT_EQ(Bad.Code, 2);
  EXPECT_EQ(Bad.Out, "");
  EXPECT_EQ(Bad.Err, "qel: unknown option '--no-such-option' for qel builder (see qel builder --help)\n");
  const TRun HelpTopic = Qel({"help", "builder"});  // qel-gui answers for its commands
  EXPECT_EQ(HelpTopic.Code, 0);
  EXPECT_EQ(HelpTopic.Out, Help.Out);
}
#else
TEST(QelGuiModuleTest, WithoutTheGuiGuiCommandsSaySo) {
  const TRun R = Qel({"builder", "--template", "a"});
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Out, "");
  EXPECT_NE(R.Err.find("built without the GUI"), std::string::npos) << R.Err;
  EXPECT_EQ(Qel({"--help"}).Out.find("builder"), std::string::npos);
}
#endif

}  // namespace
