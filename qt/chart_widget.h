#pragma once
// A QWidget hosting the chart control, as Qt developers use widgets: made
// from C++, from a .ui file through uic or QUiLoader, or on a form in Qt
// Designer (the plugin in qt/designer/). Every property of the control's
// member table is a Qt property under its interface name (Columns,
// ChartType, CurrentColumn, ShowLegend, Value, BarColour, LegendLabel) with
// its Qt type (int, the Q_ENUM eChartType, bool, QColor, QString) and a
// change signal that fires once for every change of its value (setting
// Columns also moves CurrentColumn, and selecting a column changes what
// Value, BarColour and LegendLabel read). Graph_It, Refresh and About are
// invokable. The setters keep the control's rules: at run time only
// ShowLegend redraws, and a program calls Graph_It once it has fed the data;
// at design time (Qt Designer) every edit also redraws, so the form shows it.
//
// On a screen of device pixel ratio k (a whole number above 1) each box also
// keeps its drawing at k device pixels per pixel (qt/scaled_surface.h), so
// the chart's text and edges are sharp; at ratio 1 it draws as it always has.
//
// The control draws on two child boxes,
// picGraph and picLegend, each a cairo image that keeps its drawing; a paint
// event only shows those images at the boxes' places, so the chart is drawn
// once per Graph_It and never because the window repainted. A resize gives
// the control's own surface the widget's size and lets the control lay the
// boxes out and draw; a drawing that raises a run-time error keeps what was
// drawn and is reported once through Qt's message log.

#include <QColor>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <memory>
#include <string_view>

#include "chart/stelo.h"
#include "host/cairo/cairo_surface.h"
#include "qt/qt_container.h"
#include "qt/export.h"

namespace host::qt {

class ScaledSurface;

// A drawing box of the chart: a cairo raster surface that tells its widget
// when its picture, place, size or visibility changed, so the screen shows
// every drawing without the control asking for a repaint.
class STELO_QT_API ChartBox final : public host::DrawingSurface {
 public:
  ChartBox(int widthPx, int heightPx, std::function<void()> changed);
  ~ChartBox() override;

  // At a device pixel ratio k above 1, every drawing is also made on a
  // picture k times as large (qt/scaled_surface.h), which the widget shows
  // on such a screen; 1 drops it.
  void setDeviceRatio(int ratio);
  int deviceRatio() const;
  // The picture at the device ratio, when it shows what the box's own
  // picture shows; nullptr otherwise (and at ratio 1).
  const host::CairoSurface* device() const { return deviceCurrent_ ? device_.get() : nullptr; }

  // The box's own picture. A caller that may draw on it directly (a host
  // putting a kept picture back) makes the device picture stale, so the
  // widget shows this one until the box is next cleared and drawn.
  host::CairoSurface& cairo() {
    deviceCurrent_ = false;
    return inner_;
  }
  const host::CairoSurface& cairo() const { return inner_; }

  void setScaleMode(ScaleMode mode) override;
  ScaleMode scaleMode() const override { return inner_.scaleMode(); }
  void setUserScale(double l, double t, double r, double b) override;
  double scaleWidth() const override { return inner_.scaleWidth(); }
  double scaleHeight() const override { return inner_.scaleHeight(); }

  void clear() override;
  void filledBox(double x1, double y1, double x2, double y2, Colour colour) override;
  void line(double x1, double y1, double x2, double y2, Colour colour) override;
  void setFillColour(Colour colour) override;
  void setFillSolid(bool solid) override;
  void circleSector(double cx, double cy, double radius, Colour outline, double start, double end) override;

  void setCurrentX(double x) override { inner_.setCurrentX(x); }
  void setCurrentY(double y) override { inner_.setCurrentY(y); }
  double currentX() const override { return inner_.currentX(); }
  double currentY() const override { return inner_.currentY(); }
  void setTextTransparent(bool transparent) override;
  void setTextColour(Colour colour) override;
  void print(std::u16string_view text) override;
  double textWidth(std::u16string_view text) override { return inner_.textWidth(text); }
  double textHeight(std::u16string_view text) override { return inner_.textHeight(text); }

  common::FontRef font() const override { return inner_.font(); }
  void setFont(common::FontRef font) override { inner_.setFont(std::move(font)); }
  Colour backColour() const override { return inner_.backColour(); }
  void setBackColour(Colour colour) override;
  Colour foreColour() const override { return inner_.foreColour(); }
  void setForeColour(Colour colour) override;

  // The box shows its own picture: a refresh only asks the widget to show it.
  void refresh() override { changed_(); }

  void setPersistentImage(bool on) override { inner_.setPersistentImage(on); }
  bool persistentImage() const override { return inner_.persistentImage(); }
  Picture image() const override { return inner_.image(); }

  int pixelWidth() const override { return inner_.pixelWidth(); }
  int pixelHeight() const override { return inner_.pixelHeight(); }
  void resize(int widthPx, int heightPx) override;
  int left() const override { return inner_.left(); }
  int top() const override { return inner_.top(); }
  void move(int leftPx, int topPx) override;
  bool visible() const override { return inner_.visible(); }
  void setVisible(bool on) override;

  // Times the picture was drawn on (clear, boxes, lines, sectors, text).
  int drawCalls() const { return drawCalls_; }

 private:
  void drew();

  host::CairoSurface inner_;
  std::unique_ptr<ScaledSurface> scaled_;  // inner_, mirrored onto device_
  std::unique_ptr<host::CairoSurface> device_;
  bool deviceCurrent_ = false;  // device_ holds every drawing since the last clear
  std::function<void()> changed_;
  int drawCalls_ = 0;
};

class STELO_QT_API ChartWidget : public QWidget {
  Q_OBJECT
  // In the member table's slot order; tests check them against it.
  Q_PROPERTY(int Columns READ Columns WRITE setColumns NOTIFY ColumnsChanged)
  Q_PROPERTY(eChartType ChartType READ ChartType WRITE setChartType NOTIFY ChartTypeChanged)
  Q_PROPERTY(int CurrentColumn READ CurrentColumn WRITE setCurrentColumn NOTIFY CurrentColumnChanged)
  Q_PROPERTY(bool ShowLegend READ ShowLegend WRITE setShowLegend NOTIFY ShowLegendChanged)
  Q_PROPERTY(int Value READ Value WRITE setValue NOTIFY ValueChanged)
  Q_PROPERTY(QColor BarColour READ BarColour WRITE setBarColour NOTIFY BarColourChanged)
  Q_PROPERTY(QString LegendLabel READ LegendLabel WRITE setLegendLabel NOTIFY LegendLabelChanged)

 public:
  enum eChartType : int { Bar_Chart = chart::Bar_Chart, Pie_Chart = chart::Pie_Chart };
  Q_ENUM(eChartType)

  // On the application's default container (defaultContainer()).
  explicit ChartWidget(QWidget* parent = nullptr);
  // Maps to the core: control() is the Stelo object; self() its own surface
  // (the control's outer size, and the font that measures the scale text);
  // picGraph() and picLegend() its two boxes.
  explicit ChartWidget(QtContainer& container, QWidget* parent = nullptr);
  ~ChartWidget() override;

  chart::Stelo& control() { return *control_; }
  host::CairoSurface& self() { return *self_; }
  ChartBox& picGraph() { return *graph_; }
  ChartBox& picLegend() { return *legend_; }
  QtContainer& container() { return container_; }
  // Number of layouts whose drawing ended with a run-time error.
  int failedDraws() const { return failedDraws_; }
  // What a resize does: the control lays its boxes out for the widget's size
  // and draws. Hosts call it after reading saved properties into a control
  // whose size did not change.
  void relayout();

  // The design size, and the smallest: the control's smallest width, and
  // room for the chart's margins and a plot.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The Qt properties; each maps to the control's property of the same name.
  int Columns() const;
  void setColumns(int v);
  eChartType ChartType() const;
  void setChartType(eChartType v);
  int CurrentColumn() const;
  void setCurrentColumn(int v);
  bool ShowLegend() const;
  void setShowLegend(bool v);
  int Value() const;
  void setValue(int v);
  QColor BarColour() const;
  void setBarColour(const QColor& v);
  QString LegendLabel() const;
  void setLegendLabel(const QString& v);

  // The control's methods. Graph_It draws the chart and the legend; Refresh
  // does nothing; About shows the about box through the container's about
  // handler, or the chart's own about box when the container has none.
  Q_INVOKABLE void Graph_It();
  Q_INVOKABLE void Refresh();
  Q_INVOKABLE void About();

 signals:
  void ColumnsChanged();
  void ChartTypeChanged();
  void CurrentColumnChanged();
  void ShowLegendChanged();
  void ValueChanged();
  void BarColourChanged();
  void LegendLabelChanged();
  // A drawing that ended with a run-time error (also logged once per error).
  void drawFailed(int number, const QString& description);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setMember(std::string_view name, const common::Variant& value);
  QVariantList propertyValues() const;
  void notifyChanges(const QVariantList& before);
  // Gives the boxes the screen's device pixel ratio before they draw.
  void syncDeviceRatio();
  // Runs a drawing step of the control; a run-time error is kept, counted and
  // logged once.
  template <class Fn>
  void draw(Fn&& step);

  QtContainer& container_;
  std::unique_ptr<host::CairoSurface> self_;
  std::unique_ptr<ChartBox> graph_;
  std::unique_ptr<ChartBox> legend_;
  std::unique_ptr<chart::Stelo> control_;
  int failedDraws_ = 0;
  int lastReported_ = 0;  // error number last written to the log
};

}  // namespace host::qt
