// The widgets on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2, set by
// the test's environment): every bar and space of a barcode is drawn exactly
// twice as wide and high in device pixels, the text is drawn in a font twice
// as large rather than pixel-doubled, and the control's own picture (what
// saveToBMP saves) is the one a ratio of 1 draws. The chart's bars cover
// four times as many device pixels, in their colours.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "qt/barcode_widget.h"
#include "qt/chart_widget.h"
#include "qt/image.h"
#include "tests/qt/qt_picture.h"
#include "tests/support/decode.h"
#include "tests/support/qt_app.h"

namespace {

using host::qt::BarcodeWidget;

struct Case {
  const char* name;
  BarcodeWidget::tbarType type;
  const char* text;
  int xsize;
  const char* format;  // zxing-cpp's name
  const char* reads;
};

TEST(HiDpi, ModulesAreExactlyTwiceAsWideAndTheTextIsRedrawn) {
  QApplication& app = testsupport::offscreenApp("qt_hidpi_test");
  (void)app;
  const Case cases[] = {
      {"ean13", BarcodeWidget::EAN13, "590123412345", 1, "EAN13", "5901234123457"},
      {"code128", BarcodeWidget::CODE128, "LSK-42", 2, "Code128", "LSK-42"},
      {"code39", BarcodeWidget::BAR39, "HIDPI", 1, "Code39", "HIDPI5"},  // zxing keeps the check character,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarcodeWidget widget;
    widget.setBarType(c.type);
    widget.setBarcode(QString::fromLatin1(c.text));
    widget.setXsize(c.xsize);
    widget.resize(widget.sizeHint());
    widget.show();
    const QPixmap shot = widget.grab();
    ASSERT_DOUBLE_EQ(shot.devicePixelRatio(), 2.0);
    const QImage device = shot.toImage().convertToFormat(QImage::Format_RGB32);
    const host::Picture own = widget.surface().image();
    ASSERT_EQ(device.width(), 2 * own.width());
    ASSERT_EQ(device.height(), 2 * own.height());

    // The bars' rows: every device pixel is the pixel it stands for.
    const auto& s = widget.control().state();
    int differing = 0, rows = 0;
    for (int y = s.bartopMargin; y < s.bartopMargin + s.barDrawHeight - 12; ++y, ++rows)
      for (int x = 0; x < s.barsymbolEnd; ++x)
        for (int d = 0; d < 4; ++d)
          if ((device.pixel(2 * x + d % 2, 2 * y + d / 2) & 0xFFFFFFu) != own.pixel(x, y)) ++differing;
    EXPECT_GT(rows, 10);
    EXPECT_EQ(differing, 0);

    // The text's rows are drawn anew, not copied pixel by pixel: somewhere a
    // device pixel differs from its 2 x 2 neighbours.
    int sharp = 0;
    for (int y = s.bartopMargin + s.barDrawHeight; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x) {
        const QRgb p = device.pixel(2 * x, 2 * y);
        if (p != device.pixel(2 * x + 1, 2 * y) || p != device.pixel(2 * x, 2 * y + 1)) ++sharp;
      }
    EXPECT_GT(sharp, 20);

    const auto read = testsupport::decodeZXing(testsupport::toPicture(device), {.formats = c.format});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, c.reads);
  }
}

int count(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) ++n;
  return n;
}

TEST(HiDpi, ChartBarsCoverFourTimesTheDevicePixels) {
  testsupport::offscreenApp("qt_hidpi_test");
  host::qt::ChartWidget widget;
  const QColor colours[] = {QColor(200, 30, 30), QColor(30, 150, 60), QColor(40, 70, 200)};
  widget.setColumns(3);
  for (int k = 0; k < 3; ++k) {
    widget.setCurrentColumn(k + 1);
    widget.setValue(10 * (k + 1));
    widget.setBarColour(colours[k]);
    widget.setLegendLabel(QStringLiteral("column %1").arg(k + 1));
  }
  widget.show();
  widget.Graph_It();
  ASSERT_EQ(widget.picGraph().deviceRatio(), 2);
  const QImage device = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(device.width(), 2 * widget.width());
  const QImage own = host::qt::toQImage(widget.picGraph().cairo().image());
  for (const QColor& c : colours) {
    const int ownPixels = count(own, c.rgb());
    SCOPED_TRACE(ownPixels);
    ASSERT_GT(ownPixels, 100);
    // Bars and legend squares: four device pixels per pixel, give or take
    // the rounding of their twip edges.
    const int legendPixels = count(host::qt::toQImage(widget.picLegend().cairo().image()), c.rgb());
    EXPECT_NEAR(count(device, c.rgb()), 4.0 * (ownPixels + legendPixels), 0.05 * 4.0 * (ownPixels + legendPixels));
  }
  // A host that draws on a box's own picture directly (the designer puts a
  // kept picture back on undo) is shown that picture, not the older one at
  // the device ratio.
  widget.picGraph().cairo().clear();
  const QImage after = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(count(after.copy(0, 0, 2 * widget.picGraph().pixelWidth(), after.height()), colours[2].rgb()), 0);
}

}  // namespace
