#pragma once
// The property grid: one row per property of the selected control, built from
// the control's member table in slot order, after the control's place on the
// form; each row's editor follows the property's type in that table. With
// several controls selected it shows the rows they share, and a value that
// differs between them is blank, as in Qt Designer; an edit sets it on all of
// them. An edit goes to the host's handlers (the designer makes it one
// undoable step that runs the property's setter); a value the setter refuses
// is reported with what the property takes, and the row shows the value the
// control kept. Colour and font rows have a button that opens QColorDialog or
// QFontDialog (at the value the row shows); typing into them stays possible.

#include <QRect>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "apps/designer/form_rows.h"
#include "apps/designer/hosted_control.h"

class QAbstractButton;
class QLineEdit;

namespace designer {

class PropertyGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit PropertyGrid(QWidget* parent = nullptr);

  // What an accepted edit does. The property handler raises the setter's
  // run-time error for a value the control refuses. Without handlers the
  // grid sets the property and the place itself.
  using PropertyHandler =
      std::function<void(const std::vector<HostedControl*>&, const PropertyInfo&, const common::Variant&)>;
  using PlaceHandler = std::function<void(const std::vector<std::pair<HostedControl*, QRect>>&)>;
  void setHandlers(PropertyHandler property, PlaceHandler place);

  // Shows the properties of `control` (nullptr: the form's rows, if any).
  void setControl(HostedControl* control);
  // Shows the properties `controls` share; `current` (one of them) gives
  // the rows' order and the dialogs' titles. None: the form's rows, if any.
  void setControls(std::vector<HostedControl*> controls, HostedControl* current);
  // Where the form's own rows come from (nullptr: none).
  void setFormRows(FormRows* rows) {
    formRows_ = rows;
    if (!control_) setControl(nullptr);
  }
  // The form changed: its rows show the new values, and when the rows
  // themselves change (a sheet brings its page's), they are made again once
  // the event that changed them is over.
  void reloadForm();
  HostedControl* control() const { return control_; }
  const std::vector<HostedControl*>& controls() const { return controls_; }
  // Reads every shown value back from the control; a cell the user is typing
  // into keeps what has been typed.
  void reload() { reloadRows(false); }

  // A user's edit of the row `property`: the text typed, or the entry picked
  // in an enumeration or boolean row. False when there is no such row or the
  // control refused the value.
  bool edit(const QString& property, const QString& text);
  using QTableWidget::edit;  // the view's own, which opens a cell's editor
  // The text a row shows; empty for an unknown row.
  QString value(const QString& property) const;
  QStringList propertyNames() const;
  // The button of a colour or font row that opens its dialog; nullptr for
  // other rows.
  QAbstractButton* pickerButton(const QString& property) const;

 signals:
  // A property (or the control's place) took a new value from the grid.
  void edited(const QString& property);
  // The control refused an edit; the message says which property, what it
  // takes and the error.
  void failed(const QString& message);

 private:
  enum class RowKind { Name, Place, Property, Form };
  struct Row {
    QString name;
    RowKind kind;
    const PropertyInfo* info = nullptr;
  };
  bool apply(int row, const QString& text);
  void pick(int row);
  void reloadRows(bool force);
  // What the row shows: the controls' common value, or blank where they differ.
  QString shown(const Row& r) const;
  QString shownBy(HostedControl& c, const Row& r) const;
  int rowOf(const QString& property) const;
  QLineEdit* pickerEdit(int row) const;

  // The form's rows when no control is shown.
  void addFormRows();
  bool applyForm(const Row& row, const QString& text);

  HostedControl* control_ = nullptr;
  FormRows* formRows_ = nullptr;
  std::vector<HostedControl*> controls_;
  std::vector<Row> rows_;
  PropertyHandler setProperty_;
  PlaceHandler setPlace_;
  bool loading_ = false;
  bool applying_ = false;
};

}  // namespace designer
