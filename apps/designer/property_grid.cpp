#include "apps/designer/property_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <exception>

#include "common/error.h"

namespace designer {

namespace {

const char* const kPlaceRows[] = {"Left", "Top", "Width", "Height"};

QString fromU16(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

PropertyGrid::PropertyGrid(QWidget* parent) : QTableWidget(0, 2, parent) {
  setObjectName(QStringLiteral("propertyGrid"));
  setHorizontalHeaderLabels({tr("Property"), tr("Value")});
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setVisible(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (loading_ || item->column() != 1) return;
    apply(item->row(), item->text());
  });
}

void PropertyGrid::setControl(HostedControl* control) {
  control_ = control;
  rows_.clear();
  loading_ = true;
  clearContents();
  setRowCount(0);
  if (control_) {
    rows_.push_back({QStringLiteral("(Name)"), RowKind::Name});
    for (const char* p : kPlaceRows) rows_.push_back({QString::fromLatin1(p), RowKind::Place});
    for (const auto& info : control_->properties())
      rows_.push_back({QString::fromStdString(info.name), RowKind::Property, &info});
    setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < rowCount(); ++r) {
      const Row& row = rows_[static_cast<std::size_t>(r)];
      auto* name = new QTableWidgetItem(row.name);
      name->setFlags(Qt::ItemIsEnabled);
      setItem(r, 0, name);
      const bool choice = row.info && (!row.info->enums.empty() || row.info->type == common::Variant::Kind::Bool);
      if (choice) {
        auto* combo = new QComboBox(this);
        if (row.info->type == common::Variant::Kind::Bool)
          combo->addItems({QStringLiteral("True"), QStringLiteral("False")});
        for (const auto& e : row.info->enums) combo->addItem(fromU16(e.first));
        connect(combo, &QComboBox::activated, this, [this, r, combo](int i) { apply(r, combo->itemText(i)); });
        setCellWidget(r, 1, combo);
      } else {
        auto* value = new QTableWidgetItem();
        if (row.kind == RowKind::Name) value->setFlags(Qt::ItemIsEnabled);
        setItem(r, 1, value);
      }
    }
  }
  loading_ = false;
  reload();
  resizeColumnToContents(0);
}

QString PropertyGrid::shown(const Row& r) const {
  if (r.kind == RowKind::Name) return control_->name();
  if (r.kind == RowKind::Place) {
    const QRect g = control_->widget().geometry();
    const int v = r.name == "Left" ? g.x() : r.name == "Top" ? g.y() : r.name == "Width" ? g.width() : g.height();
    return QString::number(v);
  }
  try {
    return control_->display(*r.info);
  } catch (const std::exception&) {
    return QString();
  }
}

void PropertyGrid::reload() {
  if (!control_) return;
  loading_ = true;
  for (int r = 0; r < rowCount(); ++r) {
    const QString text = shown(rows_[static_cast<std::size_t>(r)]);
    if (auto* combo = qobject_cast<QComboBox*>(cellWidget(r, 1))) {
      const int i = combo->findText(text);
      if (i < 0) {  // a number that names no enumerator
        combo->addItem(text);
        combo->setCurrentIndex(combo->count() - 1);
      } else {
        combo->setCurrentIndex(i);
      }
    } else if (QTableWidgetItem* it = item(r, 1)) {
      it->setText(text);
    }
  }
  loading_ = false;
}

bool PropertyGrid::apply(int r, const QString& text) {
  if (!control_ || r < 0 || r >= rowCount()) return false;
  const Row row = rows_[static_cast<std::size_t>(r)];
  bool ok = false;
  if (row.kind == RowKind::Place) {
    bool number = false;
    const int v = text.trimmed().toInt(&number);
    if (!number || ((row.name == "Width" || row.name == "Height") && (v < 1 || v > 4000))) {
      emit failed(tr("%1: %2 is not a valid size or position").arg(row.name, text));
    } else {
      QRect g = control_->widget().geometry();
      if (row.name == "Left") g.moveLeft(v);
      if (row.name == "Top") g.moveTop(v);
      if (row.name == "Width") g.setWidth(v);
      if (row.name == "Height") g.setHeight(v);
      control_->widget().setGeometry(g);
      ok = true;
    }
  } else if (row.kind == RowKind::Property) {
    try {
      control_->set(row.info->name, control_->parse(*row.info, text));
      ok = true;
    } catch (const common::RuntimeError& e) {
      emit failed(tr("%1: error %2, %3").arg(row.name).arg(e.number()).arg(QString::fromStdString(e.description())));
    }
  }
  // Setters may change other properties (Columns resets CurrentColumn, and
  // a new CurrentColumn shows another column's values).
  reload();
  if (ok) emit edited(row.name);
  return ok;
}

int PropertyGrid::rowOf(const QString& property) const {
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].name == property) return static_cast<int>(r);
  return -1;
}

bool PropertyGrid::edit(const QString& property, const QString& text) {
  const int r = rowOf(property);
  if (r < 0 || rows_[static_cast<std::size_t>(r)].kind == RowKind::Name) return false;
  if (auto* combo = qobject_cast<QComboBox*>(cellWidget(r, 1))) {
    const int i = combo->findText(text);
    if (i >= 0) combo->setCurrentIndex(i);
    return apply(r, text);
  }
  return apply(r, text);
}

QString PropertyGrid::value(const QString& property) const {
  const int r = rowOf(property);
  if (r < 0) return {};
  if (auto* combo = qobject_cast<QComboBox*>(cellWidget(r, 1))) return combo->currentText();
  return item(r, 1) ? item(r, 1)->text() : QString();
}

QStringList PropertyGrid::propertyNames() const {
  QStringList names;
  for (const auto& r : rows_) names << r.name;
  return names;
}

}  // namespace designer
