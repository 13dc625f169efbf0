// qel gallery end to end: the controls' form and the about box pages saved as
// pictures, and a page name it does not know.
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QtGui/QImage>

namespace {

int RunGallery(const std::string& Args) {
  std::string Command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=" +
                        ::testing::TempDir() + " " QELHX_QEL_PATH " gallery " + Args + " >/dev/null 2>&1";
  int Status = std::system(Command.c_str());
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(QelGallery, ScreenshotsOfTheControlsAndTheAboutBox) {
  struct TRow {
    const char* Args;
    int Width, Height;  // the form's client size
  };
  const TRow Rows[] = {{"", 440, 250}, {"--about general", 458, 409}, {"--about settings", 458, 409}};
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Args);
    std::string File = ::testing::TempDir() + "qel_gallery_" + std::to_string(::getpid()) + ".png";
    ASSERT_EQ(RunGallery(std::string(R.Args) + " --screenshot " + File), 0);
    QImage Shot(QString::fromStdString(File));
    ASSERT_FALSE(Shot.isNull());
    EXPECT_EQ(Shot.width(), R.Width);
    EXPECT_EQ(Shot.height(), R.Height);
    std::remove(File.c_str());
  }
  EXPECT_EQ(RunGallery("--about nowhere --screenshot /tmp/x.png"), 2);
  EXPECT_EQ(RunGallery("--screenshot /nonexistent-dir/x.png"), 2);
}

}  // namespace
