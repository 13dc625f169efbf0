// qel builder end to end: the screenshot run (shown, tree built, saved, cancelled) in
// both modes, and a rejected option set.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QtGui/QImage>

namespace {

int RunQel(const std::string& Args, const std::string& Env = "QT_QPA_PLATFORM=offscreen") {
  std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY " + Env + " " QELHX_QEL_PATH " builder " + Args +
                        " >/dev/null 2>&1";
  int Status = std::system(Command.c_str());
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(QelBuilderTest, ScreenshotShowsTheDialogThenCancels) {
  struct Row { const char* Mode; const char* Args; };
  const Row Rows[] = {{"simple", ""}, {"tree", "--tree"}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Mode);
    std::string File = ::testing::TempDir() + "qel_builder_" + std::to_string(::getpid()) + "_" + R.Mode + ".png";
    std::remove(File.c_str());
    EXPECT_EQ(RunQel(std::string("--template 'apple AND (pear OR plum)' ") + R.Args + " --screenshot " + File), 1);
    QImage Shot(QString::fromStdString(File));
    ASSERT_FALSE(Shot.isNull());
    EXPECT_EQ(Shot.width(), 349);   // the dialog's client area
    EXPECT_EQ(Shot.height(), 309);
  }
}

TEST(QelBuilderTest, BadArgumentsAreUsageErrors) {
  EXPECT_EQ(RunQel("--options 70000"), 2);
  EXPECT_EQ(RunQel("--screenshot /nonexistent-dir/x.png"), 2);
  // No display and nothing to save: refused rather than waiting for an unseen dialog.
  EXPECT_EQ(RunQel("--template a", "-u QT_QPA_PLATFORM"), 2);
  std::string File = ::testing::TempDir() + "qel_builder_nodisplay_" + std::to_string(::getpid()) + ".png";
  EXPECT_EQ(RunQel("--screenshot " + File, "-u QT_QPA_PLATFORM"), 1);
}

}  // namespace
