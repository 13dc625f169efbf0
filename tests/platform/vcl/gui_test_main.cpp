// Test main for the GUI suites: Qt's offscreen platform (no display needed) and one
// QApplication for the whole run.
#include <gtest/gtest.h>
#include <QtCore/QByteArray>
#include <QtWidgets/QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}
