#pragma once
// The container side of a Qt host: the user-mode flag (design or run), the
// property-changed notifications (they mark the design as modified) and the
// about-box request.
//
// A widget made without a container, as uic and QUiLoader make them
// (`new BarcodeWidget(parent)`), uses defaultContainer(): one per
// application, in user (run) mode. The Qt Designer plugin switches it to
// design mode when Qt Designer loads it (its initialize() call), so the
// widgets on a form being designed refresh on every property edit.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "host/container.h"
#include "qt/export.h"

namespace host::qt {

class LSK_QT_API QtContainer : public QObject, public host::Container {
  Q_OBJECT
 public:
  explicit QtContainer(QObject* parent = nullptr) : QObject(parent) {}

  bool userMode() const override { return userMode_; }
  void setUserMode(bool run) { userMode_ = run; }

  void propertyChanged(std::string_view name) override {
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    changes_.append(n);
    modified_ = true;
    emit changed(n);
  }
  const QStringList& changes() const { return changes_; }
  bool modified() const { return modified_; }
  void setModified(bool on) { modified_ = on; }

  // The host installs what shows a control's about box.
  void setAboutHandler(std::function<bool(std::string_view)> handler) { about_ = std::move(handler); }
  bool aboutBox(std::string_view controlClass) override { return about_ ? about_(controlClass) : false; }
  bool hasAboutHandler() const { return static_cast<bool>(about_); }

 signals:
  void changed(const QString& property);

 private:
  bool userMode_ = false;
  bool modified_ = false;
  QStringList changes_;
  std::function<bool(std::string_view)> about_;
};

// The application's default container, made on first use and kept until the
// program ends; in user mode unless a host (the Qt Designer plugin) sets it
// to design mode. Used on the user-interface thread only, like every widget.
LSK_QT_API QtContainer& defaultContainer();

}  // namespace host::qt
