/*
 * Wraps a live barcode or chart widget so that the designer can edit, save, load and undo it
 * through one interface. get() and display() turn a property into the grid's text, and parse()
 * turns typed text into the Variant that set() hands to the control's own setter. save() writes
 * the control's part and then the widget's place, and each load() reads them in the same order.
 * snapshot() and restore() go round the setters, so they also carry what lies outside the
 * control's state: the barcode's font and the chart's box pictures.
 */
#include "apps/designer/hosted_control.h"

#include <QStringList>
#include <cairo.h>
#include <cstring>
#include <exception>

#include "barcode/core/dispatch.h"
#include "barcode/core/warnings.h"
#include "chart/dispatch.h"
#include "common/error.h"
#include "common/text.h"
#include "form/design_keys.h"
#include "host/colour.h"
#include "qt/barcode_widget.h"
#include "qt/chart_widget.h"

namespace designer {

using common::Variant;
using T = host::PropertyType;

namespace {

QString fromU16(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}
std::u16string toU16(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

// Keeps the table's order and leaves out members that are not properties. The names are copied,
// but the enumerators are a span, so what it points at has to outlive the list.
template <class Members>
std::vector<PropertyInfo> propertiesOf(const Members& members) {
  std::vector<PropertyInfo> out;
  for (const auto& m : members)
    if (m.isProperty()) out.push_back({std::string(m.name), m.type, m.enums});
  return out;
}

class BarcodeControl final : public HostedControl {
 public:
  // The base class is built before the members, so widget() already returns the new widget when w_
  // is bound to it. The cast holds because the widget was created as that very type one line
  // above.
  BarcodeControl(host::qt::QtContainer& container, QWidget* form)
      : HostedControl(new host::qt::BarcodeWidget(container, form)),
        w_(static_cast<host::qt::BarcodeWidget&>(widget())) {
    w_.resize(260, 120);
  }
  const char* controlClass() const override { return kBarcodeClass; }
  const std::vector<PropertyInfo>& properties() const override {
    // Built on the first call and shared by every barcode control, since the list describes the
    // class and not one instance.
    static const std::vector<PropertyInfo> props = propertiesOf(barcode::members());
    return props;
  }
  Variant get(std::string_view p) override { return barcode::getProperty(w_.control(), p); }
  void set(std::string_view p, const Variant& v) override { barcode::setProperty(w_.control(), p, v); }
  std::vector<std::string> methods() const override { return {}; }
  void call(std::string_view) override { common::raise(common::kNotSupported); }
  void initNew() override {}  // creation set everything

  std::any snapshot() override { return Snapshot{w_.control().state(), w_.control().surface().font()}; }
  void restore(const std::any& state) override {
    const auto& s = std::any_cast<const Snapshot&>(state);
    auto& c = w_.control();
    c.state() = s.state;
    // The font is the surface's own object, and the back colour is the
    // surface's too (the barBackColor setter sets both).
    if (c.surface().font() != s.font) c.surface().setFont(s.font);
    c.surface().setBackColour(static_cast<host::Colour>(s.state.barBackColor));
    // No setter ran, so the repaint has to be asked for here.
    w_.update();
  }

  QStringList warnings() const override {
    QStringList out;
    for (const std::string& w : barcode::paintWarnings(w_.control())) out << QString::fromStdString(w);
    return out;
  }
  std::optional<common::RuntimeError> paintError() const override { return w_.paintError(); }

  void load(host::JsonStore& store) override {
    form::readBarcode(w_.control(), store);
    loadGeometry(store);
  }

 protected:
  void saveOwn(host::JsonStore& store) override {
    auto& c = w_.control();
    c.writeProperties(store);
    form::writeBarcodeOwn(c, store);
  }

 private:
  struct Snapshot {
    barcode::State state;
    common::FontRef font;
  };
  host::qt::BarcodeWidget& w_;
};

class ChartControl final : public HostedControl {
 public:
  ChartControl(host::qt::QtContainer& container, QWidget* form)
      : HostedControl(new host::qt::ChartWidget(container, form)), w_(static_cast<host::qt::ChartWidget&>(widget())) {}
  const char* controlClass() const override { return kChartClass; }
  const std::vector<PropertyInfo>& properties() const override {
    static const std::vector<PropertyInfo> props = propertiesOf(chart::members());
    return props;
  }
  Variant get(std::string_view p) override { return chart::getProperty(w_.control(), p); }
  void set(std::string_view p, const Variant& v) override { chart::setProperty(w_.control(), p, v); }
  std::vector<std::string> methods() const override { return {"Graph_It", "Refresh", "About"}; }
  void call(std::string_view m) override { chart::callMethod(w_.control(), m); }
  void initNew() override { w_.control().initProperties(); }

  // The chart's boxes keep their pictures, which show what was drawn when
  // the host last drew, not necessarily the data now: a snapshot keeps them
  // too, so an undo shows exactly what was there before.
  std::any snapshot() override {
    // keep() also updates graph_ and legend_, the last pictures taken, so a snapshot changes this
    // object although the control stays as it is.
    return Snapshot{w_.control().state(), keep(w_.picGraph(), graph_), keep(w_.picLegend(), legend_)};
  }
  void restore(const std::any& state) override {
    const auto& s = std::any_cast<const Snapshot&>(state);
    w_.control().state() = s.state;
    put(w_.picGraph(), s.graph);
    put(w_.picLegend(), s.legend);
    w_.update();
  }

  void load(host::JsonStore& store) override {
    form::readChart(w_.control(), store);
    loadGeometry(store);
    // Comes last, once loadGeometry() has given the widget its size.
    w_.relayout();
  }

 protected:
  void saveOwn(host::JsonStore& store) override {
    auto& c = w_.control();
    c.writeProperties(store);
    form::writeChartOwn(c, store);
  }

 private:
  struct Box {
    std::shared_ptr<const host::Picture> picture;
    int left, top;
    bool visible;
  };
  struct Snapshot {
    chart::State state;
    Box graph, legend;
  };

  // The box as it is; a picture equal to the last one kept is shared, so
  // the many steps that draw nothing keep no copies.
  static Box keep(host::qt::ChartBox& box, std::shared_ptr<const host::Picture>& last) {
    host::Picture now = box.cairo().image();
    // The sizes are compared first, so the pixels are looked at only when they match. Ten
    // snapshots of an unchanged box hold ten references to one picture; the picture is const, so
    // no holder can alter it for the others.
    if (!last || last->width() != now.width() || last->height() != now.height() || last->pixels() != now.pixels())
      last = std::make_shared<const host::Picture>(std::move(now));
    return Box{last, box.left(), box.top(), box.visible()};
  }

  // Puts a kept box back: size, place and visibility where they differ, then the pixels. The size
  // comes first because the surface has to be large enough for the copy.
  static void put(host::qt::ChartBox& box, const Box& b) {
    const host::Picture& p = *b.picture;
    if (box.pixelWidth() != p.width() || box.pixelHeight() != p.height()) box.resize(p.width(), p.height());
    if (box.left() != b.left || box.top() != b.top) box.move(b.left, b.top);
    if (box.visible() != b.visible) box.setVisible(b.visible);
    // Asked for only after the resize, so a surface that the resize replaced is not written to.
    // Rows are copied straight into memory, so a target that is no image surface or is smaller
    // than the picture is left alone; the box's place and visibility are set by then.
    cairo_surface_t* t = box.cairo().target();
    if (cairo_surface_get_type(t) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_width(t) < p.width() ||
        cairo_image_surface_get_height(t) < p.height())
      return;
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(t);
    unsigned char* data = cairo_image_surface_get_data(t);
    const int stride = cairo_image_surface_get_stride(t);
    // Goes row by row because the surface's rows can be longer than the picture's. With a stride
    // of 400 bytes and a picture 90 pixels wide, each row copies 360 bytes and the next starts 400
    // bytes on. The target offset counts bytes, the source offset counts pixels.
    for (int y = 0; y < p.height(); ++y)
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                  p.pixels().data() + static_cast<std::ptrdiff_t>(y) * p.width(),
                  static_cast<std::size_t>(p.width()) * sizeof(std::uint32_t));
    cairo_surface_mark_dirty(t);
  }

  host::qt::ChartWidget& w_;
  std::shared_ptr<const host::Picture> graph_, legend_;
};

common::FontRef parseFont(const QString& text) { return common::parseFont(text.toStdString()); }

}  // namespace

// The widget is a Qt child of the form too. Deleting it here takes it off the form's list, but a
// form that went first would already have deleted it, so this object has to go before the form.
HostedControl::~HostedControl() { delete widget_; }

void HostedControl::save(host::JsonStore& store) {
  saveOwn(store);
  saveGeometry(store);
}

void HostedControl::saveGeometry(host::JsonStore& store) {
  const QRect g = widget_->geometry();
  store.write("Left", Variant(static_cast<common::i32>(g.x())));
  store.write("Top", Variant(static_cast<common::i32>(g.y())));
  store.write("Width", Variant(static_cast<common::i32>(g.width())));
  store.write("Height", Variant(static_cast<common::i32>(g.height())));
}

void HostedControl::loadGeometry(host::JsonStore& store) {
  const QRect g = widget_->geometry();
  const form::Place p = form::readPlace(store, {g.x(), g.y(), g.width(), g.height()});
  widget_->setGeometry(p.left, p.top, p.width, p.height);
}

// Font and enumerator names are tried before the plain types. A number that matches no enumerator
// is not an error: it falls through to the texts below. A property without a font shows as empty.
QString HostedControl::display(const PropertyInfo& p) {
  const Variant v = get(p.name);
  if (p.type == T::Font) {
    const auto f = v.toFont();
    if (!f) return {};
    return QString::fromStdString(common::fontText(*f));
  }
  if (!p.enums.empty()) {
    const int n = v.toI32();
    for (const auto& e : p.enums)
      if (e.value == n) return fromU16(e.name);
  }
  if (p.type == T::Colour) return colourText(v.toI32());
  if (p.type == T::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return QString::fromStdString(v.display());
}

// Text for a font goes to the font parser as typed; for the other types it is trimmed first. Just
// fonts and #RRGGBB colours are converted here.
Variant HostedControl::parse(const PropertyInfo& p, const QString& text) {
  if (p.type == T::Font) return Variant(parseFont(text));
  QString t = text.trimmed();
  if (p.type == T::Colour && t.startsWith(QLatin1Char('#'))) {
    const QColor c = QColor::fromString(t);
    // QColor also reads shorter and longer # forms, such as #RGB; the length test admits six
    // digits only. #FF8000 gives red FF, green 80 and blue 00, kept as 0x000080FF.
    if (t.size() != 7 || !c.isValid()) common::raise(common::kTypeMismatch);
    return Variant(fromQColor(c));
  }
  // Colours are shown as &H00BBGGRR&; the number itself has no closing '&'.
  if (t.size() > 3 && t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive) && t.endsWith(QLatin1Char('&')))
    t.chop(1);
  // Handed over as text, so the conversion, and the error for a value that does not fit, are left
  // to the control's setter.
  return Variant(toU16(t));
}

QString HostedControl::expectation(const PropertyInfo& p) {
  switch (p.type) {
    case T::Colour: return QStringLiteral("a colour: &H00BBGGRR& or #RRGGBB");
    case T::Font: return QStringLiteral("a font: FAMILY[:SIZE][:bold][:italic][:underline][:strikethrough]");
    case T::Enum: {
      QStringList names;
      for (const auto& e : p.enums) names << fromU16(e.name);
      return QStringLiteral("one of %1, or its number").arg(names.join(QStringLiteral(", ")));
    }
    case T::Bool: return QStringLiteral("True or False");
    case T::I16: return QStringLiteral("a whole number from -32768 to 32767");
    case T::I32: return QStringLiteral("a whole number from -2147483648 to 2147483647");
    case T::F64: return QStringLiteral("a number");
    // A switch that the interface carries as text also takes a number, as
    // its setter converts it.
    case T::Flag: return QStringLiteral("True, False or a number");
    case T::Text: break;
  }
  return QStringLiteral("a text");
}

QColor toQColor(common::i32 colour) {
  // A system colour is resolved to what it stands for now, so a trip through toQColor() and
  // fromQColor() turns it into a fixed colour.
  const host::Colour c = host::resolveColour(static_cast<host::Colour>(colour));
  return QColor(static_cast<int>(host::red(c)), static_cast<int>(host::green(c)), static_cast<int>(host::blue(c)));
}

common::i32 fromQColor(const QColor& colour) {
  return static_cast<common::i32>(host::rgb(static_cast<unsigned>(colour.red()), static_cast<unsigned>(colour.green()),
                                            static_cast<unsigned>(colour.blue())));
}

QString colourText(common::i32 colour) {
  // A system colour has its top bit set and is negative as an i32; the unsigned cast keeps a minus
  // sign out of the text. -2147483633 becomes &H8000000F&, and 255 is padded to &H000000FF&.
  return QStringLiteral("&H%1&").arg(static_cast<quint32>(colour), 8, 16, QLatin1Char('0')).toUpper();
}

std::unique_ptr<HostedControl> makeControl(std::string_view controlClass, host::qt::QtContainer& container,
                                           QWidget* form) {
  if (controlClass == kBarcodeClass) return std::make_unique<BarcodeControl>(container, form);
  if (controlClass == kChartClass) return std::make_unique<ChartControl>(container, form);
  return nullptr;
}

}  // namespace designer
