// designer: places barcode and chart controls on a form, edits their
// properties, switches Design and Run, saves and opens design files.
//
//   designer [DESIGN.json]

#include <QApplication>

#include "apps/designer/designer_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("designer"));
  designer::DesignerWindow window;
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) window.openFrom(args.at(1));
  window.show();
  return QApplication::exec();
}
