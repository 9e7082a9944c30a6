#include "qt/qt_container.h"

namespace host::qt {

QtContainer& defaultContainer() {
  // Never destroyed: widgets may outlive any static destructor order, and a
  // QObject needs no cleanup at exit.
  static QtContainer* container = [] {
    auto* c = new QtContainer;
    c->setUserMode(true);
    c->setObjectName(QStringLiteral("lsk_default_container"));
    return c;
  }();
  return *container;
}

}  // namespace host::qt
