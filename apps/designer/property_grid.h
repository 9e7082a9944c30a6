#pragma once
// The property grid: one row per property of the selected control, built from
// the control's dispatch table in slot order, after the control's place on
// the form. An edit goes through the property's setter; a value the setter
// refuses is reported and the row shows the value the control kept.

#include <QString>
#include <QTableWidget>
#include <vector>

#include "apps/designer/hosted_control.h"

namespace designer {

class PropertyGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit PropertyGrid(QWidget* parent = nullptr);

  // Shows the properties of `control` (nullptr: none).
  void setControl(HostedControl* control);
  HostedControl* control() const { return control_; }
  // Reads every shown value back from the control.
  void reload();

  // A user's edit of the row `property`: the text typed, or the entry picked
  // in an enumeration or boolean row. False when there is no such row or the
  // control refused the value.
  bool edit(const QString& property, const QString& text);
  // The text a row shows; empty for an unknown row.
  QString value(const QString& property) const;
  QStringList propertyNames() const;

 signals:
  // A property (or the control's place) took a new value from the grid.
  void edited(const QString& property);
  // The control refused an edit; the message says which property and why.
  void failed(const QString& message);

 private:
  enum class RowKind { Name, Place, Property };
  struct Row {
    QString name;
    RowKind kind;
    const PropertyInfo* info = nullptr;
  };
  bool apply(int row, const QString& text);
  QString shown(const Row& r) const;
  int rowOf(const QString& property) const;

  HostedControl* control_ = nullptr;
  std::vector<Row> rows_;
  bool loading_ = false;
};

}  // namespace designer
