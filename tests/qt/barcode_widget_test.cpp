// The barcode control inside a real QWidget (offscreen platform).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "host/picture.h"
#include "qt/barcode_widget.h"
#include "tests/support/temp_dir.h"
#include "tests/support/qt_app.h"

namespace {

// The tests drive a barcode widget on a container that each test owns, and judge it from outside:
// grabbed pixels against the bitmap the control saves, a refresh handler and the container's
// change list, and the error kept by a failed paint. SetUp asks for the application before each
// body, because Qt cannot create a QWidget without one. The container is declared before the
// widget that refers to it, so it is destroyed after it.
QApplication& app() { return testsupport::offscreenApp("host_qt_test"); }

struct BarcodeWidgetTest : ::testing::Test {
  void SetUp() override { app(); }
};

TEST_F(BarcodeWidgetTest, ScreenShowsTheSamePixelsAsSaveToBMP) {
  host::qt::QtContainer container;
  container.setUserMode(true);
  host::qt::BarcodeWidget widget(container);
  widget.resize(220, 110);
  widget.control().barType(barcode::BAR39);
  widget.control().barcode(u"CODE39");
  widget.show();
  const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);

  const testsupport::TempDir dir("host-qt");
  const std::string stem = dir.file("same");
  // The name goes in without an extension, as the file is read back from stem + ".bmp"; a nonzero
  // result ends the test before that read.
  ASSERT_EQ(widget.control().saveToBMP(std::u16string(stem.begin(), stem.end())), 0);
  const host::Picture saved = host::readBMP(stem + ".bmp");

  ASSERT_EQ(shown.width(), saved.width());
  ASSERT_EQ(shown.height(), saved.height());
  // Format_RGB32 pixels carry 0xFF in their top byte while Picture holds 0x00RRGGBB, so the
  // comparison masks to 24 bits.
  int differing = 0;
  for (int y = 0; y < saved.height(); ++y)
    for (int x = 0; x < saved.width(); ++x)
      if ((shown.pixel(x, y) & 0xFFFFFFu) != saved.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(BarcodeWidgetTest, DesignModeSettersRefreshAndNotifyRunModeSettersOnlyNotify) {
  host::qt::QtContainer container;
  host::qt::BarcodeWidget widget(container);
  int refreshes = 0;
  widget.surface().setRefreshHandler([&] { ++refreshes; });

  container.setUserMode(false);  // design
  widget.control().barHeight(30);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(container.modified());
  EXPECT_EQ(container.changes().back(), "barHeight");

  container.setUserMode(true);  // run
  widget.control().Xsize(2);
  // Still 1 from the design-mode setter.
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(container.changes().back(), "Xsize");
}

TEST_F(BarcodeWidgetTest, FailingPaintKeepsTheHostRunning) {
  host::qt::QtContainer container;
  container.setUserMode(true);
  host::qt::BarcodeWidget widget(container);
  widget.resize(100, 60);
  widget.control().barType(barcode::BAR39);
  widget.control().Xsize(4000);  // the symbol length overflows 16 bits
  widget.show();
  (void)widget.grab();
  (void)widget.grab();
  EXPECT_EQ(widget.failedPaints(), 2);
  ASSERT_TRUE(widget.paintError());
  EXPECT_EQ(widget.paintError()->number(), 6);
  widget.control().Xsize(1);
  (void)widget.grab();
  // A paint that succeeds clears the kept error.
  EXPECT_FALSE(widget.paintError());
}

}  // namespace
