// qel gallery end to end: the controls' form and the about box pages saved as
// pictures, and a page name it does not know.
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QtGui/QImage>
#include "support/qel_runner.h"

namespace {

int RunGallery(std::vector<std::string> Args) {
  Args.insert(Args.begin(), "gallery");
  TQelRun How;
  How.Env = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + ::testing::TempDir()};
  return RunQel(QELHX_QEL_PATH, Args, How).Code;
}

TEST(QelGallery, ScreenshotsOfTheControlsAndTheAboutBox) {
  struct TRow {
    std::vector<std::string> Args;
    int Width, Height;  // the form's client size
  };
  const TRow Rows[] = {{{}, 440, 250}, {{"--about", "general"}, 458, 409}, {{"--about", "settings"}, 458, 409}};
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Args.empty() ? "the controls" : R.Args.back());
    std::string File = ::testing::TempDir() + "qel_gallery_" + std::to_string(::getpid()) + ".png";
    std::vector<std::string> Args = R.Args;
    Args.insert(Args.end(), {"--screenshot", File});
    ASSERT_EQ(RunGallery(Args), 0);
    QImage Shot(QString::fromStdString(File));
    ASSERT_FALSE(Shot.isNull());
    EXPECT_EQ(Shot.width(), R.Width);
    EXPECT_EQ(Shot.height(), R.Height);
    std::remove(File.c_str());
  }
  EXPECT_EQ(RunGallery({"--about", "nowhere", "--screenshot", "/tmp/x.png"}), 2);
  EXPECT_EQ(RunGallery({"--screenshot", "/nonexistent-dir/x.png"}), 2);
}

}  // namespace
