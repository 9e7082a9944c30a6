/*
 * Lists control names beside their classes and keeps the marked rows in step with the form in both
 * directions. A selection made here goes out as picked(); showControls() writes the form's
 * selection back while updating_ silences that signal, so neither side sets off the other.
 */
#include "apps/designer/object_inspector.h"

#include <QHeaderView>
#include <algorithm>

namespace designer {

ObjectInspector::ObjectInspector(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("objectInspector"));
  setColumnCount(2);
  setHeaderLabels({tr("Object"), tr("Class")});
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformRowHeights(true);
  header()->setStretchLastSection(true);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (updating_) return;
    QStringList names;
    for (int i = 0; i < topLevelItemCount(); ++i)
      if (topLevelItem(i)->isSelected()) names << topLevelItem(i)->text(0);
    // Ctrl+click can leave the current row deselected; the first selected name then stands in, or
    // an empty string when nothing is selected.
    const QTreeWidgetItem* at = currentItem();
    emit picked(names, at && at->isSelected() ? at->text(0) : names.value(0));
  });
}

void ObjectInspector::showControls(const std::vector<std::unique_ptr<HostedControl>>& controls,
                                   const std::vector<HostedControl*>& selection, HostedControl* current) {
  updating_ = true;
  bool same = topLevelItemCount() == static_cast<int>(controls.size());
  for (int i = 0; same && i < topLevelItemCount(); ++i)
    same = topLevelItem(i)->text(0) == controls[static_cast<std::size_t>(i)]->name();
  if (!same) {
    clear();
    for (const auto& c : controls)
      addTopLevelItem(new QTreeWidgetItem(QStringList{c->name(), QString::fromLatin1(c->controlClass())}));
  }
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = topLevelItem(i);
    HostedControl* c = controls[static_cast<std::size_t>(i)].get();
    it->setSelected(std::find(selection.begin(), selection.end(), c) != selection.end());
    // NoUpdate moves the current row alone; the plain overload would also alter the selection
    // marked in this loop.
    if (c == current) setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
  }
  updating_ = false;
}

}  // namespace designer
