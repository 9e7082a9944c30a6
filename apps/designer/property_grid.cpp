/*
 * Shows the properties of the selected controls, or the form's own rows when nothing is selected,
 * and turns edits into changes. setControls() builds rows_ with one cell per row, and reloadRows()
 * fills the cells with the text from shown(). An edit in a table item, combo box or picker ends in
 * apply(), which passes it to a handler, to the controls or to formRows_, then reloads the cells
 * and emits edited() or failed(). loading_ keeps the grid's own writes to items from counting as
 * edits, and applying_ stops one edit from starting inside another.
 */
#include "apps/designer/property_grid.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "common/error.h"
#include "common/font.h"

namespace designer {

namespace {

// shownBy() and apply() compare against these exact names, so a renamed entry must change there
// too; shownBy() treats a name it doesn't match as Height.
const char* const kPlaceRows[] = {"Left", "Top", "Width", "Height"};

QString fromU16(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

using T = host::PropertyType;

// Name, Place and Form rows carry no property info, so null is a normal argument here and means
// no.
bool isColour(const PropertyInfo* info) { return info && info->type == T::Colour; }
bool isPicker(const PropertyInfo* info) { return info && (info->type == T::Colour || info->type == T::Font); }

// A colour or font cell: the value as text (typing works as in any cell) and
// a button that opens the dialog.
class PickerCell : public QWidget {
 public:
  explicit PickerCell(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit = new QLineEdit(this);
    edit->setFrame(false);
    button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    setFocusProxy(edit);
  }
  QLineEdit* edit;
  QToolButton* button;
};

// A colour's square, with a grey border so that a white or a pale colour can
// be seen on the grid's white.
QIcon swatch(const QColor& c) {
  QPixmap pm(12, 12);
  pm.fill(c);
  QPainter p(&pm);
  p.setPen(QColor(0x80, 0x80, 0x80));
  // A one-pixel outline covers one pixel more than the width it is given, so 11 by 11 touches
  // pixels 0 to 11 and stays inside the 12-pixel square.
  p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
  return QIcon(pm);
}

// A row the controls share: a property of the same name and type.
bool shares(HostedControl& c, const PropertyInfo& info) {
  for (const auto& p : c.properties())
    if (p.name == info.name && p.type == info.type) return true;
  return false;
}

QFont toQFont(const common::Font& f) {
  QFont q(QString::fromStdString(f.name));
  q.setPointSizeF(f.size > 0 ? f.size : 8.25);
  // A weight from 600 up counts as bold even without the bold flag. QFont keeps only that yes or
  // no here, so fontTextOf() turns a 650 into 700.
  q.setBold(f.bold || f.weight >= 600);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikethrough);
  return q;
}

QString fontTextOf(const QFont& q) {
  common::Font f;
  f.name = q.family().toStdString();
  // pointSizeF() is -1 for a font sized in pixels; such a font gets the same 8.25 points that
  // toQFont() uses for a missing size.
  f.size = q.pointSizeF() > 0 ? q.pointSizeF() : 8.25;
  f.bold = q.bold();
  f.weight = q.bold() ? 700 : 400;
  f.italic = q.italic();
  f.underline = q.underline();
  f.strikethrough = q.strikeOut();
  return QString::fromStdString(common::fontText(f));
}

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
    // The signal also fires for items the grid fills in itself; without this test, loading a value
    // would apply it again.
    if (loading_ || item->column() != 1) return;
    apply(item->row(), item->text());
  });
}

// Either handler may be left empty; apply() then writes straight to the controls.
void PropertyGrid::setHandlers(PropertyHandler property, PlaceHandler place) {
  setProperty_ = std::move(property);
  setPlace_ = std::move(place);
}

void PropertyGrid::setControl(HostedControl* control) {
  setControls(control ? std::vector<HostedControl*>{control} : std::vector<HostedControl*>{}, control);
}

// Rebuilds all rows from the current control, keeping only the properties that each selected
// control has with the same name and type. Property rows hold pointers into the current control's
// property list, so that list must outlive them. Without a current control, the last in the list
// takes the part; an empty list with no current control brings up the form rows, if there are any.
void PropertyGrid::setControls(std::vector<HostedControl*> controls, HostedControl* current) {
  if (!current && !controls.empty()) current = controls.back();
  control_ = current;
  controls_ = std::move(controls);
  rows_.clear();
  loading_ = true;
  clearContents();
  setRowCount(0);
  if (control_) {
    rows_.push_back({QStringLiteral("(Name)"), RowKind::Name});
    for (const char* p : kPlaceRows) rows_.push_back({QString::fromLatin1(p), RowKind::Place});
    for (const auto& info : control_->properties())
      if (std::all_of(controls_.begin(), controls_.end(), [&](HostedControl* c) { return shares(*c, info); }))
        rows_.push_back({QString::fromStdString(info.name), RowKind::Property, &info});
    setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < rowCount(); ++r) {
      const Row& row = rows_[static_cast<std::size_t>(r)];
      auto* name = new QTableWidgetItem(row.name);
      name->setFlags(Qt::ItemIsEnabled);
      setItem(r, 0, name);
      const bool choice = row.info && (row.info->type == T::Enum || row.info->type == T::Bool);
      if (choice) {
        auto* combo = new QComboBox(this);
        // These spellings must equal the text display() gives for a Bool, since reloadRows() looks
        // the value up by text and appends whatever it can't find.
        if (row.info->type == T::Bool) combo->addItems({QStringLiteral("True"), QStringLiteral("False")});
        for (const auto& e : row.info->enums) combo->addItem(fromU16(e.name));
        // activated comes only from the user's choice, not from setCurrentIndex(), so reloading a
        // combo box applies nothing. The captured row number holds because the rows are rebuilt
        // only as a whole, which removes the old cell widgets too.
        connect(combo, &QComboBox::activated, this, [this, r, combo](int i) { apply(r, combo->itemText(i)); });
        setCellWidget(r, 1, combo);
      } else if (isPicker(row.info)) {
        auto* cell = new PickerCell(this);
        cell->button->setObjectName(row.name + QStringLiteral("Picker"));
        cell->button->setToolTip(isColour(row.info) ? tr("Choose a colour") : tr("Choose a font"));
        // Enter or leaving the cell applies what was typed.
        connect(cell->edit, &QLineEdit::editingFinished, this, [this, r, cell] {
          // editingFinished also fires when focus leaves an untouched cell. The modified flag is
          // set by typing and cleared by setText(), so merely passing through applies nothing.
          if (cell->edit->isModified()) apply(r, cell->edit->text());
        });
        connect(cell->button, &QToolButton::clicked, this, [this, r] { pick(r); });
        setCellWidget(r, 1, cell);
      } else {
        auto* value = new QTableWidgetItem();
        if (row.kind == RowKind::Name) value->setFlags(Qt::ItemIsEnabled);
        setItem(r, 1, value);
      }
    }
  } else if (formRows_) {
    addFormRows();
  }
  loading_ = false;
  // Forced, because the new cells are still empty and there is no typed text to preserve.
  reloadRows(true);
  resizeColumnToContents(0);
}

// Gives the common text of the selection, or an empty one when the controls differ: two controls
// at Left 10 and Left 20 show a blank Left cell.
QString PropertyGrid::shown(const Row& r) const {
  if (r.kind == RowKind::Form) return formRows_ ? formRows_->formValue(r.name) : QString();
  if (!control_) return QString();
  const QString first = shownBy(*control_, r);
  for (HostedControl* c : controls_)
    if (c != control_ && shownBy(*c, r) != first) return QString();
  return first;
}

QString PropertyGrid::shownBy(HostedControl& c, const Row& r) const {
  if (r.kind == RowKind::Name) return c.name();
  if (r.kind == RowKind::Place) {
    const QRect g = c.widget().geometry();
    const int v = r.name == "Left" ? g.x() : r.name == "Top" ? g.y() : r.name == "Width" ? g.width() : g.height();
    return QString::number(v);
  }
  // A property that can't be read in the control's present state shows as blank, so the other rows
  // still load.
  try {
    return c.display(*r.info);
  } catch (const std::exception&) {
    return QString();
  }
}

// PickerCell has no Q_OBJECT, so qobject_cast can't recognise it and dynamic_cast is used instead.
// Null for rows with another kind of cell.
QLineEdit* PropertyGrid::pickerEdit(int r) const {
  auto* cell = dynamic_cast<PickerCell*>(cellWidget(r, 1));
  return cell ? cell->edit : nullptr;
}

// Refreshes the texts without rebuilding rows. Unless forced, it leaves alone a cell the user is
// typing in.
void PropertyGrid::reloadRows(bool force) {
  if (!control_ && !formRows_) return;
  loading_ = true;
  for (int r = 0; r < rowCount(); ++r) {
    const Row& row = rows_[static_cast<std::size_t>(r)];
    const QString text = shown(row);
    if (auto* combo = qobject_cast<QComboBox*>(cellWidget(r, 1))) {
      // Index -1 leaves the combo box blank, which is how differing values appear. A text not in
      // the list is added as an extra entry and stays until the rows are rebuilt.
      int i = text.isEmpty() ? -1 : combo->findText(text);
      if (i < 0 && !text.isEmpty()) {  // a number that names no enumerator
        combo->addItem(text);
        i = combo->count() - 1;
      }
      if (combo->currentIndex() != i) combo->setCurrentIndex(i);
    } else if (auto* cell = dynamic_cast<PickerCell*>(cellWidget(r, 1))) {
      // What the user is typing stays until it is applied.
      if (cell->edit->text() != text && (force || !cell->edit->isModified())) cell->edit->setText(text);
      if (isColour(row.info)) {
        // The square is drawn from the current control's value; blank text, as for differing
        // colours, removes it. If the value can't be read, the icon stays as it was.
        try {
          cell->button->setIcon(text.isEmpty() ? QIcon() : swatch(toQColor(control_->get(row.info->name).toI32())));
        } catch (const std::exception&) {
        }
      }
    } else if (QTableWidgetItem* it = item(r, 1)) {
      const bool typing = state() == QAbstractItemView::EditingState && currentRow() == r;
      if (it->text() != text && (force || !typing)) it->setText(text);
    }
  }
  loading_ = false;
}

// The common end of every edit; true means the value was accepted. Form rows branch off first, as
// they exist only while no control is shown.
bool PropertyGrid::apply(int r, const QString& text) {
  if (!control_ && formRows_ && r >= 0 && r < rowCount() && rows_[static_cast<std::size_t>(r)].kind == RowKind::Form)
    return applyForm(rows_[static_cast<std::size_t>(r)], text);
  if (!control_ || r < 0 || r >= rowCount() || applying_) return false;
  // A refusal is reported after the row shows the kept value again, and a
  // message box taking the focus must not apply the typed text a second time.
  applying_ = true;
  // A copy, because setControls() clears rows_, and a handler that led to it would leave a
  // reference dangling before edited() uses the name.
  const Row row = rows_[static_cast<std::size_t>(r)];
  bool ok = false;
  QString refusal;
  if (row.kind == RowKind::Place) {
    bool number = false;
    const int v = text.trimmed().toInt(&number);
    const bool size = row.name == "Width" || row.name == "Height";
    // Sizes start at 1 while positions may be negative: 0 is refused for Width but taken for Left.
    // Text such as "12.5" is no integer and is refused for both.
    if (!number || (size && (v < 1 || v > 4000)) || (!size && (v < -4000 || v > 4000))) {
      refusal = tr("%1: \"%2\" was refused; it takes %3")
                    .arg(row.name, text, size ? tr("a size in pixels from 1 to 4000")
                                              : tr("a position in pixels from -4000 to 4000"));
    } else {
      // Each control keeps the rest of its own rectangle: Left 50 turns x 10, width 30 into x 50,
      // width 30, since moveLeft() shifts without resizing. Gathering the rectangles first lets
      // the handler receive the whole selection in one call.
      std::vector<std::pair<HostedControl*, QRect>> places;
      for (HostedControl* c : controls_) {
        QRect g = c->widget().geometry();
        if (row.name == "Left") g.moveLeft(v);
        if (row.name == "Top") g.moveTop(v);
        if (row.name == "Width") g.setWidth(v);
        if (row.name == "Height") g.setHeight(v);
        places.emplace_back(c, g);
      }
      if (setPlace_)
        setPlace_(places);
      else
        for (const auto& [c, g] : places) c->widget().setGeometry(g);
      ok = true;
    }
  } else if (row.kind == RowKind::Property) {
    try {
      // The current control parses the text once, before anything is set, so text it can't parse
      // changes no control. The others get the same value, which fits because shared rows have
      // equal types.
      const common::Variant v = control_->parse(*row.info, text);
      if (setProperty_)
        setProperty_(controls_, *row.info, v);
      else
        for (HostedControl* c : controls_) c->set(row.info->name, v);
      ok = true;
    } catch (const common::RuntimeError& e) {
      refusal = tr("%1: \"%2\" was refused; it takes %3 (error %4: %5)")
                    .arg(row.name, text, control_->expectation(*row.info))
                    .arg(e.number())
                    .arg(QString::fromStdString(e.description()));
    }
  }
  // Setters may change other properties (Columns resets CurrentColumn, and
  // a new CurrentColumn shows another column's values).
  reloadRows(true);
  // Cleared before the signals go out, so a slot reacting to them can make an edit of its own.
  applying_ = false;
  if (ok) emit edited(row.name);
  if (!refusal.isEmpty()) emit failed(refusal);
  return ok;
}

// Opens the dialog at the current control's value and sends the choice through apply() as text, so
// it meets the same checks as typing and reaches the whole selection. Cancelling changes nothing.
void PropertyGrid::pick(int r) {
  if (!control_ || r < 0 || r >= rowCount()) return;
  const Row row = rows_[static_cast<std::size_t>(r)];
  if (!isPicker(row.info)) return;
  common::Variant now;
  // If reading fails, the value stays empty and the dialog opens at black or at the default font.
  try {
    now = control_->get(row.info->name);
  } catch (const std::exception&) {
  }
  QString text;
  if (isColour(row.info)) {
    const QColor initial = now.isEmpty() ? QColor(Qt::black) : toQColor(now.toI32());
    const QColor c = QColorDialog::getColor(initial, this, tr("%1 of %2").arg(row.name, control_->name()),
                                            QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return;
    text = colourText(fromQColor(c));
  } else {
    const common::FontRef f = now.isEmpty() ? nullptr : now.toFont();
    QFont initial = f ? toQFont(*f) : QFont();
    // The dialog lists the installed families only: a name fontconfig
    // substitutes ("Arial" for Liberation Sans) would open it at its first
    // family. It opens at the family that is drawn.
    if (!QFontDatabase::families().contains(initial.family()))
      initial.setFamily(QFontInfo(initial).family());
    bool accepted = false;
    const QFont q = QFontDialog::getFont(&accepted, initial, this, tr("%1 of %2").arg(row.name, control_->name()),
                                         QFontDialog::DontUseNativeDialog);
    if (!accepted) return;
    // OK on the font as it opened keeps the control's own (its name, its
    // fractional size).
    if (q.family() == initial.family() && q.pointSize() == initial.pointSize() && q.bold() == initial.bold() &&
        q.italic() == initial.italic() && q.underline() == initial.underline() &&
        q.strikeOut() == initial.strikeOut())
      return;
    // The comparison above uses whole points, so 8.25 and a returned 8 count as equal; only a
    // visible change gets this far and replaces the font.
    text = fontTextOf(q);
  }
  apply(r, text);
}

int PropertyGrid::rowOf(const QString& property) const {
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].name == property) return static_cast<int>(r);
  return -1;
}

// Edits a row from code as if the user had done it; an unknown name or the (Name) row gives false.
// Setting the combo index sends no activated, so the value is applied once, by the call at the
// end, which also takes text that isn't in the list.
bool PropertyGrid::edit(const QString& property, const QString& text) {
  const int r = rowOf(property);
  if (r < 0 || rows_[static_cast<std::size_t>(r)].kind == RowKind::Name) return false;
  if (auto* combo = qobject_cast<QComboBox*>(cellWidget(r, 1))) {
    const int i = combo->findText(text);
    if (i >= 0) combo->setCurrentIndex(i);
  }
  return apply(r, text);
}

// Reads what the cell shows, not the control, so differing values come back empty, as does an
// unknown name.
QString PropertyGrid::value(const QString& property) const {
  const int r = rowOf(property);
  if (r < 0) return {};
  if (auto* combo = qobject_cast<QComboBox*>(cellWidget(r, 1))) return combo->currentText();
  if (QLineEdit* e = pickerEdit(r)) return e->text();
  return item(r, 1) ? item(r, 1)->text() : QString();
}

QAbstractButton* PropertyGrid::pickerButton(const QString& property) const {
  const int r = rowOf(property);
  auto* cell = r < 0 ? nullptr : dynamic_cast<PickerCell*>(cellWidget(r, 1));
  return cell ? cell->button : nullptr;
}

QStringList PropertyGrid::propertyNames() const {
  QStringList names;
  for (const auto& r : rows_) names << r.name;
  return names;
}

// Rows and cells are built in the order formRows() returns, so one index serves both lists.
// setControls() calls this with loading_ set, so the new items aren't taken for edits, and fills
// in the values afterwards.
void PropertyGrid::addFormRows() {
  const auto form = formRows_->formRows();
  for (const auto& f : form) rows_.push_back({f.name, RowKind::Form, nullptr});
  setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < rowCount(); ++r) {
    const auto& row = form[static_cast<std::size_t>(r)];
    auto* name = new QTableWidgetItem(row.name);
    name->setFlags(Qt::ItemIsEnabled);
    setItem(r, 0, name);
    if (!row.choices.isEmpty()) {
      auto* combo = new QComboBox(this);
      combo->addItems(row.choices);
      connect(combo, &QComboBox::activated, this, [this, r, combo](int i) { apply(r, combo->itemText(i)); });
      setCellWidget(r, 1, combo);
    } else {
      setItem(r, 1, new QTableWidgetItem());
    }
  }
}

bool PropertyGrid::applyForm(const Row& row, const QString& text) {
  if (applying_) return false;
  // row refers into rows_, which a rebuild during setFormValue() would clear, so the name needed
  // for the signal is copied first.
  const QString name = row.name;
  applying_ = true;
  // An empty string means the value was accepted; anything else is the reason to report.
  const QString refusal = formRows_->setFormValue(name, text);
  reloadForm();
  applying_ = false;
  if (refusal.isEmpty())
    emit edited(name);
  else
    emit failed(refusal);
  return refusal.isEmpty();
}

// An edit may change which rows the form offers. The same names in the same order need only new
// values; otherwise the rows are rebuilt.
void PropertyGrid::reloadForm() {
  if (control_ || !formRows_) return;
  QStringList now, wanted;
  for (const auto& r : rows_) now << r.name;
  for (const auto& f : formRows_->formRows()) wanted << f.name;
  if (now == wanted) {
    reloadRows(true);
    return;
  }
  // Not at once: the cell whose edit brought this about is still in use.
  QTimer::singleShot(0, this, [this] {
    // A control may have been selected before the timer fires; its rows must then stay.
    if (!control_) setControl(nullptr);
  });
}

}  // namespace designer
