#pragma once
// One control placed on the designer's form: its widget, its name and class,
// its properties and methods as its member table lists them, and how it is
// kept in a design file.
//
// A control writes and reads its own keys. Beside them the designer keeps, in
// the same store, what a user sets that the control itself does not keep:
// the control's place on the form ("Left", "Top", "Width", "Height", pixels),
// and under "designer." keys the barcode's add-on digits and standAlone flag
// and the chart's per-column data ("designer.Column3.Value", ...). Reading
// feeds those back through the setters, so a design opens as it was saved.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <any>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/int16.h"
#include "common/variant.h"
#include "host/json_store.h"
#include "host/member.h"
#include "qt/qt_container.h"

namespace designer {

// A property as the control's member table describes it: its type says how
// the grid shows and parses it (colours as &H00BBGGRR& with a colour picker,
// fonts with a font picker, enumerations and booleans as a choice).
struct PropertyInfo {
  std::string name;
  host::PropertyType type;
  std::span<const host::Enumerator> enums;  // Enum properties: their enumerators
};

class HostedControl {
 public:
  virtual ~HostedControl();

  const QString& name() const { return name_; }
  void setName(QString name) { name_ = std::move(name); }
  virtual const char* controlClass() const = 0;
  QWidget& widget() { return *widget_; }

  // Properties in the member table's slot order.
  virtual const std::vector<PropertyInfo>& properties() const = 0;
  virtual common::Variant get(std::string_view property) = 0;
  // Through the control's setter; raises the setter's run-time error.
  virtual void set(std::string_view property, const common::Variant& value) = 0;
  // The methods a user may run from the menu (no arguments).
  virtual std::vector<std::string> methods() const = 0;
  virtual void call(std::string_view method) = 0;

  // The container's initialise-properties step for a newly placed control.
  virtual void initNew() = 0;
  // The control's keys, then the designer's own.
  void save(host::JsonStore& store);
  // The designer's own keys are fed around the control's reading as each
  // control needs; a value that does not convert is skipped.
  virtual void load(host::JsonStore& store) = 0;

  // The property as the grid shows it, and a typed text parsed for it: fonts
  // as FAMILY[:SIZE][:bold][:italic][:underline][:strikethrough], colours as
  // &H00BBGGRR& or a number, enumerations by name or number, booleans as
  // True/False. parse raises 13 for a font text that is not one.
  QString display(const PropertyInfo& p);
  common::Variant parse(const PropertyInfo& p, const QString& text);
  // What the property takes, in words, for the message about a refused value
  // ("a colour: &H00BBGGRR& or #RRGGBB").
  QString expectation(const PropertyInfo& p);

  // Everything an undo step puts back: the control's whole state (for the
  // barcode also its font object), not its place on the form, which moves
  // and resizes keep as their own steps. restore() assigns it as it was,
  // without the setters; the caller runs the setter that shows the change.
  virtual std::any snapshot() = 0;
  virtual void restore(const std::any& state) = 0;

  // What the command line warns about after the control's last paint
  // (characters left out, EAN/UPC numbers it cannot draw as given).
  virtual QStringList warnings() const { return {}; }
  // The run-time error the control's last paint ended with, none when it
  // drew; the command line stops with it.
  virtual std::optional<common::RuntimeError> paintError() const { return {}; }

 protected:
  explicit HostedControl(QWidget* widget) : widget_(widget) {}
  virtual void saveOwn(host::JsonStore& store) = 0;
  void saveGeometry(host::JsonStore& store);
  void loadGeometry(host::JsonStore& store);

 private:
  QWidget* widget_;  // owned; a child of the form
  QString name_;
};

// A control of the class "LinovarX" or "Stelo" on `form`; nullptr for any
// other class. The container must outlive it.
std::unique_ptr<HostedControl> makeControl(std::string_view controlClass, host::qt::QtContainer& container,
                                           QWidget* form);

// Colours as the controls keep them (0x00BBGGRR, or a system colour that the
// surface resolves) and as Qt shows them.
QColor toQColor(common::i32 colour);
common::i32 fromQColor(const QColor& colour);
// The grid's form of a colour: &H00BBGGRR&.
QString colourText(common::i32 colour);

// The largest width and height of a control, in pixels.
inline constexpr int kMaxSize = 4000;

// The class names the designer can place.
inline constexpr const char* kBarcodeClass = "LinovarX";
inline constexpr const char* kChartClass = "Stelo";

}  // namespace designer
