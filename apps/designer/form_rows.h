#pragma once
// What the property grid shows when no control is selected: the form's own
// rows (its unit, size and sheet), given by whoever keeps the form.

#include <QString>
#include <QStringList>
#include <vector>

namespace designer {

class FormRows {
 public:
  struct Row {
    QString name;
    QStringList choices;  // shown as a choice; empty: typed
  };
  virtual ~FormRows() = default;
  virtual std::vector<Row> formRows() const = 0;
  virtual QString formValue(const QString& name) const = 0;
  // A user's edit of a row; the reason it was refused, empty when taken.
  virtual QString setFormValue(const QString& name, const QString& text) = 0;
};

}  // namespace designer
