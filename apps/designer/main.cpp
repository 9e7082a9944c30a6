// designer: places barcode and chart controls on a form, edits their
// properties, switches Design and Run, saves and opens design files, prints
// and exports the form's labels.
//
//   designer [DESIGN.json]
//   designer --export DESIGN.json -o OUT.pdf|png|svg [--data ROWS.csv] [--sheet NAME] [--dpi N] [--strict]
//
// The export draws with cairo alone: it starts no window system at all, so
// it needs no display.

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "apps/designer/designer_window.h"
#include "apps/designer/export_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (designer::wantsExport(args)) return designer::runExport(args, std::cout, std::cerr);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("designer"));
  designer::DesignerWindow window;
  const QStringList qargs = QApplication::arguments();
  if (qargs.size() > 1) window.openFrom(qargs.at(1));
  window.show();
  return QApplication::exec();
}
