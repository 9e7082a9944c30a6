#pragma once
// A QWidget hosting the barcode control, as Qt developers use widgets: made
// from C++, from a .ui file through uic or QUiLoader, or on a form in Qt
// Designer (the plugin in qt/designer/).
//
// Every property of the control's member table is a Qt property under its
// interface name (barcode, barType, Xsize, barBackColor, barFont ...), with
// the Qt type a Qt program expects: int for the 16- and 32-bit numbers,
// double for Hsize, bool for switches (barUPCEANSupplement2 and 5 too, which
// the control carries as "True"/"False"), QString for texts, QColor for
// colours, QFont for the font, and the enumerations tbarType, tCode128Type
// and tUPCESystem as Q_ENUMs; barcode, the data-bound property, is the user
// property (what QDataWidgetMapper binds). A setter goes through the member
// table, so the control's change rule runs as it does for every host, and
// then repaints the widget; each property's change signal fires once for every change of
// its value, whoever made it (a setter, the control itself while painting,
// such as an EAN/UPC number completed with its check digit). A setter that
// the control refuses (error 6 for a number outside 16 bits, 13 for a text
// that is no switch) keeps the old value, logs the error through Qt's
// message log and emits propertyFailed().
//
// A paint event runs the control's paintBarcode (twice when the paint
// completed the number, so the picture does not change at the next paint).
// At a device pixel ratio of 1 it shows the control's own cairo image as it
// is, so the screen and saveToBMP show the same pixels. At a ratio k of 2 or
// more it draws the same paint a second time at k device pixels per pixel
// (qt/scaled_surface.h), so bars and spaces are exactly k times as wide and
// the text is sharp. sizeHint() and minimumSizeHint() are the control's
// natural size: the symbol, its add-on and its text, with a right margin of
// barleftMargin and a bottom margin of bartopMargin.
//
// A resize gives the surface the widget's size; the control itself does
// nothing on a resize. A paint that raises a run-time error keeps what was
// drawn, is reported once through Qt's message log and stays readable as
// paintError() until a paint succeeds. Every paint ends with the painted()
// signal.

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>

#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "qt/qt_container.h"
#include "qt/export.h"

namespace host::qt {

class ScaledSurface;

class LINOVARX_QT_API BarcodeWidget : public QWidget {
  Q_OBJECT
  // In the member table's slot order; tests check them against it.
  Q_PROPERTY(QColor barBackColor READ barBackColor WRITE setBarBackColor NOTIFY barBackColorChanged)
  Q_PROPERTY(QColor barForeColor READ barForeColor WRITE setBarForeColor NOTIFY barForeColorChanged)
  Q_PROPERTY(int bartopMargin READ bartopMargin WRITE setBartopMargin NOTIFY bartopMarginChanged)
  Q_PROPERTY(int barleftMargin READ barleftMargin WRITE setBarleftMargin NOTIFY barleftMarginChanged)
  Q_PROPERTY(QString barcode READ barcode WRITE setBarcode NOTIFY barcodeChanged USER true)
  Q_PROPERTY(int barHeight READ barHeight WRITE setBarHeight NOTIFY barHeightChanged)
  Q_PROPERTY(tbarType barType READ barType WRITE setBarType NOTIFY barTypeChanged)
  Q_PROPERTY(int barpostnetHeightTallBar READ barpostnetHeightTallBar WRITE setBarpostnetHeightTallBar NOTIFY barpostnetHeightTallBarChanged)
  Q_PROPERTY(int barpostnetHeightShortBar READ barpostnetHeightShortBar WRITE setBarpostnetHeightShortBar NOTIFY barpostnetHeightShortBarChanged)
  Q_PROPERTY(int barsuplementTopMargin READ barsuplementTopMargin WRITE setBarsuplementTopMargin NOTIFY barsuplementTopMarginChanged)
  Q_PROPERTY(int barextraHeight READ barextraHeight WRITE setBarextraHeight NOTIFY barextraHeightChanged)
  Q_PROPERTY(int Xsize READ Xsize WRITE setXsize NOTIFY XsizeChanged)
  Q_PROPERTY(double Hsize READ Hsize WRITE setHsize NOTIFY HsizeChanged)
  Q_PROPERTY(int Isize READ Isize WRITE setIsize NOTIFY IsizeChanged)
  Q_PROPERTY(int Nsize READ Nsize WRITE setNsize NOTIFY NsizeChanged)
  Q_PROPERTY(int Lsize READ Lsize WRITE setLsize NOTIFY LsizeChanged)
  Q_PROPERTY(int barsupSeparation READ barsupSeparation WRITE setBarsupSeparation NOTIFY barsupSeparationChanged)
  Q_PROPERTY(int barsupHeight READ barsupHeight WRITE setBarsupHeight NOTIFY barsupHeightChanged)
  Q_PROPERTY(tCode128Type barCode128Set READ barCode128Set WRITE setBarCode128Set NOTIFY barCode128SetChanged)
  Q_PROPERTY(bool barUPCEANSupplement2 READ barUPCEANSupplement2 WRITE setBarUPCEANSupplement2 NOTIFY barUPCEANSupplement2Changed)
  Q_PROPERTY(bool barUPCEANSupplement5 READ barUPCEANSupplement5 WRITE setBarUPCEANSupplement5 NOTIFY barUPCEANSupplement5Changed)
  Q_PROPERTY(QString barCODABARStopChar READ barCODABARStopChar WRITE setBarCODABARStopChar NOTIFY barCODABARStopCharChanged)
  Q_PROPERTY(QString barCODABARStartChar READ barCODABARStartChar WRITE setBarCODABARStartChar NOTIFY barCODABARStartCharChanged)
  Q_PROPERTY(tUPCESystem barUPCESytem READ barUPCESytem WRITE setBarUPCESytem NOTIFY barUPCESytemChanged)
  Q_PROPERTY(QString barsupplement READ barsupplement WRITE setBarsupplement NOTIFY barsupplementChanged)
  Q_PROPERTY(bool bartextOnTop READ bartextOnTop WRITE setBartextOnTop NOTIFY bartextOnTopChanged)
  Q_PROPERTY(bool bardrawText READ bardrawText WRITE setBardrawText NOTIFY bardrawTextChanged)
  Q_PROPERTY(QColor barFontColor READ barFontColor WRITE setBarFontColor NOTIFY barFontColorChanged)
  Q_PROPERTY(QFont barFont READ barFont WRITE setBarFont NOTIFY barFontChanged)
  Q_PROPERTY(bool barcheckCharacter READ barcheckCharacter WRITE setBarcheckCharacter NOTIFY barcheckCharacterChanged)
  Q_PROPERTY(bool standAlone READ standAlone WRITE setStandAlone NOTIFY standAloneChanged)
  Q_PROPERTY(bool barguardBars READ barguardBars WRITE setBarguardBars NOTIFY barguardBarsChanged)
  Q_PROPERTY(QString barECLevel READ barECLevel WRITE setBarECLevel NOTIFY barECLevelChanged)
  Q_PROPERTY(QString barSymbolSize READ barSymbolSize WRITE setBarSymbolSize NOTIFY barSymbolSizeChanged)
  Q_PROPERTY(bool barGS1 READ barGS1 WRITE setBarGS1 NOTIFY barGS1Changed)

 public:
  // The enumerations of the control, with its enumerator names and values;
  // int-based, as the control takes any number (barType 99 draws nothing).
  enum tbarType : int {
    BAR39 = barcode::BAR39,
    BAR39EXT = barcode::BAR39EXT,
    INTERLEAVED25 = barcode::INTERLEAVED25,
    CODE11 = barcode::CODE11,
    CODABAR = barcode::CODABAR,
    MSI = barcode::MSI,
    UPCA = barcode::UPCA,
    IND25 = barcode::IND25,
    MAT25 = barcode::MAT25,
    CODE93 = barcode::CODE93,
    EAN13 = barcode::EAN13,
    EAN8 = barcode::EAN8,
    UPCE = barcode::UPCE,
    CODE128 = barcode::CODE128,
    CODE93EXT = barcode::CODE93EXT,
    POSTNET = barcode::POSTNET,
    QRCODE = barcode::QRCODE,
    DATAMATRIX = barcode::DATAMATRIX,
    PDF417 = barcode::PDF417,
    AZTEC = barcode::AZTEC,
  };
  Q_ENUM(tbarType)
  enum tCode128Type : int { code128A = barcode::code128A, code128B = barcode::code128B, Code128C = barcode::Code128C };
  Q_ENUM(tCode128Type)
  enum tUPCESystem : int { cSystem0 = barcode::cSystem0, cSystem1 = barcode::cSystem1 };
  Q_ENUM(tUPCESystem)

  // On the application's default container (defaultContainer()).
  explicit BarcodeWidget(QWidget* parent = nullptr);
  // On a container of the host's own.
  explicit BarcodeWidget(QtContainer& container, QWidget* parent = nullptr);
  ~BarcodeWidget() override;

  // Maps to the core: control() is the LinovarX object, surface() its
  // drawing surface (pixels), container() the host side it reports to.
  barcode::LinovarX& control() { return *control_; }
  host::CairoSurface& surface() { return *surface_; }
  QtContainer& container() { return container_; }
  // Number of paints that ended with a run-time error.
  int failedPaints() const { return failedPaints_; }
  // The error the last paint ended with; empty when it succeeded.
  const std::optional<common::RuntimeError>& paintError() const { return paintError_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The Qt properties; each maps to the control's property of the same name.
  QColor barBackColor() const;
  void setBarBackColor(const QColor& v);
  QColor barForeColor() const;
  void setBarForeColor(const QColor& v);
  int bartopMargin() const;
  void setBartopMargin(int v);
  int barleftMargin() const;
  void setBarleftMargin(int v);
  QString barcode() const;
  void setBarcode(const QString& v);
  int barHeight() const;
  void setBarHeight(int v);
  tbarType barType() const;
  void setBarType(tbarType v);
  int barpostnetHeightTallBar() const;
  void setBarpostnetHeightTallBar(int v);
  int barpostnetHeightShortBar() const;
  void setBarpostnetHeightShortBar(int v);
  int barsuplementTopMargin() const;
  void setBarsuplementTopMargin(int v);
  int barextraHeight() const;
  void setBarextraHeight(int v);
  int Xsize() const;
  void setXsize(int v);
  double Hsize() const;
  void setHsize(double v);
  int Isize() const;
  void setIsize(int v);
  int Nsize() const;
  void setNsize(int v);
  int Lsize() const;
  void setLsize(int v);
  int barsupSeparation() const;
  void setBarsupSeparation(int v);
  int barsupHeight() const;
  void setBarsupHeight(int v);
  tCode128Type barCode128Set() const;
  void setBarCode128Set(tCode128Type v);
  bool barUPCEANSupplement2() const;
  void setBarUPCEANSupplement2(bool v);
  bool barUPCEANSupplement5() const;
  void setBarUPCEANSupplement5(bool v);
  QString barCODABARStopChar() const;
  void setBarCODABARStopChar(const QString& v);
  QString barCODABARStartChar() const;
  void setBarCODABARStartChar(const QString& v);
  tUPCESystem barUPCESytem() const;
  void setBarUPCESytem(tUPCESystem v);
  QString barsupplement() const;
  void setBarsupplement(const QString& v);
  bool bartextOnTop() const;
  void setBartextOnTop(bool v);
  bool bardrawText() const;
  void setBardrawText(bool v);
  QColor barFontColor() const;
  void setBarFontColor(const QColor& v);
  QFont barFont() const;
  void setBarFont(const QFont& v);
  bool barcheckCharacter() const;
  void setBarcheckCharacter(bool v);
  bool standAlone() const;
  void setStandAlone(bool v);
  bool barguardBars() const;
  void setBarguardBars(bool v);
  QString barECLevel() const;
  void setBarECLevel(const QString& v);
  QString barSymbolSize() const;
  void setBarSymbolSize(const QString& v);
  bool barGS1() const;
  void setBarGS1(bool v);

  // The control's public methods a program calls (the encoders and their
  // primitives stay the control's own: control()). A failure is logged and
  // reported by methodFailed(); saveToBMP returns its error number.
  Q_INVOKABLE void paintBarcode();
  Q_INVOKABLE void calculateSizes();
  Q_INVOKABLE int saveToBMP(const QString& fileName);
  Q_INVOKABLE QString UPCEANCheck(const QString& digits) const;
  // Resizes the widget (the control's setSize resizes its surface).
  Q_INVOKABLE void setSize(double width, double height);

 signals:
  void barBackColorChanged();
  void barForeColorChanged();
  void bartopMarginChanged();
  void barleftMarginChanged();
  void barcodeChanged();
  void barHeightChanged();
  void barTypeChanged();
  void barpostnetHeightTallBarChanged();
  void barpostnetHeightShortBarChanged();
  void barsuplementTopMarginChanged();
  void barextraHeightChanged();
  void XsizeChanged();
  void HsizeChanged();
  void IsizeChanged();
  void NsizeChanged();
  void LsizeChanged();
  void barsupSeparationChanged();
  void barsupHeightChanged();
  void barCode128SetChanged();
  void barUPCEANSupplement2Changed();
  void barUPCEANSupplement5Changed();
  void barCODABARStopCharChanged();
  void barCODABARStartCharChanged();
  void barUPCESytemChanged();
  void barsupplementChanged();
  void bartextOnTopChanged();
  void bardrawTextChanged();
  void barFontColorChanged();
  void barFontChanged();
  void barcheckCharacterChanged();
  void standAloneChanged();
  void barguardBarsChanged();
  void barECLevelChanged();
  void barSymbolSizeChanged();
  void barGS1Changed();
  // A setter the control refused, with its run-time error; the property kept
  // its value.
  void propertyFailed(const QString& property, int number, const QString& description);
  void methodFailed(const QString& method, int number, const QString& description);
  // After every paint: the control may have changed its own state while it
  // painted (an EAN/UPC number completed with its check digit, Lsize, the
  // characters it left out), so a host showing its values reads them again.
  void painted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setMember(std::string_view name, const common::Variant& value);
  QVariantList propertyValues() const;
  // Emits the change signal of every property whose value differs from
  // `before`; true when one did.
  bool notifyChanges(const QVariantList& before);
  // Runs one of the control's methods; a run-time error is logged and
  // reported by methodFailed().
  template <class Fn>
  void runMethod(const char* name, Fn&& call);

  QtContainer& container_;
  std::unique_ptr<host::CairoSurface> surface_;
  std::unique_ptr<ScaledSurface> scaled_;
  std::unique_ptr<host::CairoSurface> device_;  // the picture at the device pixel ratio, when above 1
  std::unique_ptr<barcode::LinovarX> control_;
  mutable std::optional<QSize> natural_;
  int failedPaints_ = 0;
  int lastReported_ = 0;  // error number last written to the log
  std::optional<common::RuntimeError> paintError_;
};

}  // namespace host::qt
