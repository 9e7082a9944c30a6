// korvane: the internet services console. It takes no arguments; its
// endpoints and accounts come from the settings file (console/settings.h).

#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/main_korvane.h"
#include "console/settings.h"
#include "console/ui.h"

int main(int argc, char** argv) {
  using namespace korvane;
  // The embedded browser shares OpenGL contexts with the widgets and, run as
  // root, cannot use its sandbox; both must be settled before QApplication.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("korvane"));
  QApplication::setQuitOnLastWindowClosed(false);

  const std::unique_ptr<Ui> ui = makeQtUi();
  Settings settings;
  ErrorState errors;
  StartupValues values;
  std::unique_ptr<BaseKORV> window;
  try {
    if (const auto& refusal = settings.refusal()) {
      ui->messageBox(*refusal, kProgramTitle, Icon::warning);
      return 1;
    }
    const StartupSystem system = realSystem([&] {
      if (!window) window = std::make_unique<BaseKORV>(*ui, settings, errors);
      window->show();
      window->repaint();
    });
    Main(values, errors, *ui, system);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  if (!window || !window->isVisible()) return 0;
  const int code = QApplication::exec();
  window.reset();
  return code;
}
