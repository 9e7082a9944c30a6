#pragma once
// The one QApplication of a Qt test program, on the offscreen platform unless
// QT_QPA_PLATFORM names another (a run under Xvfb sets xcb).

#include <QApplication>
#include <string>

namespace testsupport {

// Made on the first call, under that call's program name, and kept for the
// life of the program: Qt allows one application object per process.
inline QApplication& offscreenApp(const char* programName) {
  static int argc = 1;
  static std::string name = programName;
  static char* argv[] = {name.data(), nullptr};
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace testsupport
