// The chart control inside a real QWidget (offscreen platform): the screen
// shows the boxes' kept pictures, repaints do not draw, resizes lay out and
// draw, and a failing drawing is logged once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStringList>

#include "qt/chart_widget.h"
#include "qt/image.h"
#include "tests/support/qt_app.h"

namespace {

QApplication& app() { return testsupport::offscreenApp("host_qt_chart_test"); }

struct ChartWidgetTest : ::testing::Test {
  void SetUp() override { app(); }
};

QImage screen(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixels of `shown` inside the box's place that differ from the box's picture.
int differingFromBox(const QImage& shown, host::qt::ChartBox& box) {
  const QImage pic = host::qt::toQImage(box.image());
  int differing = 0;
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x)
      if (shown.pixel(box.left() + x, box.top() + y) != pic.pixel(x, y)) ++differing;
  return differing;
}

void feed(chart::Stelo& c, std::initializer_list<int> values) {
  c.Columns(static_cast<chart::i16>(values.size()));
  int k = 1;
  for (int v : values) {
    c.CurrentColumn(static_cast<chart::i16>(k));
    c.Value(v);
    c.BarColour(static_cast<chart::i32>(0x0000C0 + 0x300000 * k));
    c.LegendLabel(u"col " + std::u16string(1, static_cast<char16_t>(u'0' + k)));
    ++k;
  }
}

TEST_F(ChartWidgetTest, RepaintsShowTheKeptPictureAndResizesDrawAgain) {
  host::qt::QtContainer container;
  container.setUserMode(true);
  host::qt::ChartWidget w(container);
  w.resize(486, 266);  // 7290 x 3990 twips, the design size
  w.show();
  feed(w.control(), {10, 20, 42});
  w.control().Graph_It();

  // The boxes were laid out by the resize: graph 7290 - 2265 twips wide,
  // legend 2265 twips beside it.
  EXPECT_EQ(w.picGraph().left(), 0);
  EXPECT_EQ(w.picGraph().pixelWidth(), 335);
  EXPECT_EQ(w.picLegend().left(), 335);
  EXPECT_EQ(w.picLegend().pixelWidth(), 151);

  const QImage first = screen(w);
  EXPECT_EQ(differingFromBox(first, w.picGraph()), 0);
  EXPECT_EQ(differingFromBox(first, w.picLegend()), 0);

  // New data without Graph_It: repaints keep showing the old picture and the
  // control draws nothing.
  const int drawn = w.picGraph().drawCalls() + w.picLegend().drawCalls();
  w.control().CurrentColumn(1);
  w.control().Value(40);
  w.repaint();
  EXPECT_EQ(screen(w), first);
  EXPECT_EQ(screen(w), first);
  EXPECT_EQ(w.picGraph().drawCalls() + w.picLegend().drawCalls(), drawn);

  // A resize lays the boxes out again and draws the current data.
  w.resize(420, 300);
  EXPECT_GT(w.picGraph().drawCalls() + w.picLegend().drawCalls(), drawn);
  EXPECT_EQ(w.picGraph().pixelWidth(), 420 - 151);
  EXPECT_EQ(w.picGraph().pixelHeight(), 300);
  const QImage resized = screen(w);
  EXPECT_EQ(resized.size(), QSize(420, 300));
  EXPECT_EQ(differingFromBox(resized, w.picGraph()), 0);
  EXPECT_EQ(differingFromBox(resized, w.picLegend()), 0);
}

TEST_F(ChartWidgetTest, NarrowControlKeepsItsSmallestWidthAndHiddenLegendIsNotShown) {
  host::qt::QtContainer container;
  host::qt::ChartWidget w(container);
  w.show();
  feed(w.control(), {5, 7});
  w.resize(40, 200);  // 600 twips: the control is at least 2400 twips wide
  EXPECT_EQ(w.width(), 160);
  EXPECT_EQ(w.control().width(), 2400);

  w.control().ShowLegend(false);
  EXPECT_FALSE(w.picLegend().visible());
  EXPECT_EQ(w.picGraph().pixelWidth(), 160);
  const QImage shown = screen(w);
  EXPECT_EQ(differingFromBox(shown, w.picGraph()), 0);
}

// A chart maximised on a 4K screen: 57,600 x 32,400 twips.
TEST_F(ChartWidgetTest, FourKChartDrawsItsBars) {
  host::qt::QtContainer container;
  host::qt::ChartWidget w(container);
  w.show();
  feed(w.control(), {10, 20, 42});
  w.resize(3840, 2160);
  w.control().Graph_It();
  EXPECT_EQ(w.failedDraws(), 0);
  ASSERT_EQ(w.picGraph().pixelWidth(), 3840 - 151);
  const QImage shown = screen(w);
  // Three columns of near(near(3689 * 15 - 1080) / 3) = 18085 twips; each bar
  // is drawn in its colour in the middle of its column, and the largest
  // reaches the top grid line.
  const int C = 18085;
  for (int k = 1; k <= 3; ++k) {
    const QColor colour(shown.pixel((540 + C * (k - 1) + C / 2) / 15, 2160 - 540 / 15 - 20));
    EXPECT_EQ(colour, QColor(0xC0, 0, 0x30 * k)) << k;  // 0x00BBGGRR set, shown as RGB
  }
  EXPECT_EQ(QColor(shown.pixel((540 + 2 * C + C / 2) / 15, 560 / 15)), QColor(0xC0, 0, 0x90));
  EXPECT_EQ(differingFromBox(shown, w.picLegend()), 0);
}

TEST_F(ChartWidgetTest, FailingDrawingKeepsTheHostRunningAndIsLoggedOnce) {
  static QStringList logged;
  logged.clear();
  const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
    logged.append(msg);
  });
  host::qt::QtContainer container;
  host::qt::ChartWidget w(container);
  w.show();
  // Columns set to 0 behind the setters' back: the column width divides by
  // zero and overflows.
  w.control().state().Columns = 0;
  w.resize(500, 200);
  w.resize(510, 200);
  qInstallMessageHandler(previous);
  EXPECT_EQ(w.failedDraws(), 2);
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].contains("error 6")) << logged[0].toStdString();
  (void)screen(w);  // still paints what the boxes hold

  w.control().state().Columns = 3;
  w.resize(400, 200);  // and draws again once the state is sound
  EXPECT_EQ(w.failedDraws(), 2);
}

}  // namespace
