#pragma once
// The object inspector: every control on the form, in the design file's
// order (back to front), with its class. Picking rows selects those
// controls on the form, also one that others cover completely.

#include <QTreeWidget>
#include <memory>
#include <vector>

#include "apps/designer/hosted_control.h"

namespace designer {

class ObjectInspector : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ObjectInspector(QWidget* parent = nullptr);

  // Lists `controls` and marks the selection; sends no picked().
  void showControls(const std::vector<std::unique_ptr<HostedControl>>& controls,
                    const std::vector<HostedControl*>& selection, HostedControl* current);

 signals:
  // The user picked these rows (by name); `current` is the row last clicked.
  void picked(const QStringList& names, const QString& current);

 private:
  bool updating_ = false;
};

}  // namespace designer
