// qel builder end to end: the screenshot run (shown, tree built, saved, cancelled) in
// both modes, and a rejected option set.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QtGui/QImage>
#include "support/qel_runner.h"

namespace {

// qel builder with Args, on Qt's offscreen platform unless Env says otherwise.
int Builder(std::vector<std::string> Args, std::vector<std::string> Env = {"QT_QPA_PLATFORM=offscreen"}) {
  Args.insert(Args.begin(), "builder");
  Env.insert(Env.begin(), {"DISPLAY", "WAYLAND_DISPLAY"});
  TQelRun How;
  How.Env = Env;
  return RunQel(QELHX_QEL_PATH, Args, How).Code;
}

TEST(QelBuilderTest, ScreenshotShowsTheDialogThenCancels) {
  struct Row { const char* Mode; std::vector<std::string> Args; };
  const Row Rows[] = {{"simple", {}}, {"tree", {"--tree"}}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Mode);
    std::string File = ::testing::TempDir() + "qel_builder_" + std::to_string(::getpid()) + "_" + R.Mode + ".png";
    std::remove(File.c_str());
    std::vector<std::string> Args = {"--template", "apple AND (pear OR plum)"};
    Args.insert(Args.end(), R.Args.begin(), R.Args.end());
    Args.insert(Args.end(), {"--screenshot", File});
    EXPECT_EQ(Builder(Args), 1);
    QImage Shot(QString::fromStdString(File));
    ASSERT_FALSE(Shot.isNull());
    EXPECT_EQ(Shot.width(), 349);   // the dialog's client area
    EXPECT_EQ(Shot.height(), 309);
  }
}

TEST(QelBuilderTest, BadArgumentsAreUsageErrors) {
  EXPECT_EQ(Builder({"--options", "70000"}), 2);
  EXPECT_EQ(Builder({"--screenshot", "/nonexistent-dir/x.png"}), 2);
  // No display and nothing to save: refused rather than waiting for an unseen dialog.
  EXPECT_EQ(Builder({"--template", "a"}, {"QT_QPA_PLATFORM"}), 2);
  std::string File = ::testing::TempDir() + "qel_builder_nodisplay_" + std::to_string(::getpid()) + ".png";
  EXPECT_EQ(Builder({"--screenshot", File}, {"QT_QPA_PLATFORM"}), 1);
}

}  // namespace
