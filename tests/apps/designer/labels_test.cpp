// The designer's labels: the form's size and sheet edited in the grid, saved
// and undone; a data file shown on the form; File > Export, Print Preview and
// Print drawing every row; and printing through a real CUPS queue (when run
// by with_cups.sh), the job's file rasterised and decoded.

#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QPrinter>
#include <QUndoStack>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "apps/designer/label_setup.h"
#include "apps/designer/property_grid.h"
#include "host/picture.h"
#include "tests/apps/designer/fixture.h"
#include "tests/apps/designer/sheet_fixture.h"
#include "tests/support/decode.h"
#include "tests/support/read_picture.h"

namespace {

using namespace designer_test;
using namespace sheet_fixture;


host::Picture toPicture(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> px;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) px.push_back(line[x] & 0xFFFFFF);
  }
  return host::Picture(rgb.width(), rgb.height(), std::move(px));
}

std::vector<std::string> decode(const QImage& image) {
  testsupport::DecodeOptions o;
  o.formats = "Code128";
  return testsupport::texts(testsupport::decodeZXing(toPicture(image), o));
}

// Label `index` of an A4 3 x 8 page rasterised at `dpi`.
QImage cell(const QImage& page, int index, int dpi) {
  const double dots = dpi / 25.4;
  return page.copy(static_cast<int>(std::lround((index % 3) * 70 * dots)),
                   static_cast<int>(std::lround((0.5 + (index / 3) * 37) * dots)),
                   static_cast<int>(std::lround(70 * dots)), static_cast<int>(std::lround(37 * dots)));
}

// Rasterises a PDF at 300 dpi and checks that its labels decode to rows
// 1..`rows`.
void checkPdfLabels(const QString& pdf, int rows, const QString& what) {
  const QString stem = pdf + "-page";
  ASSERT_EQ(std::system(("pdftoppm -r 300 -png '" + pdf + "' '" + stem + "'").toStdString().c_str()), 0) << what.toStdString();
  QImage image;
  for (int row = 1; row <= rows; ++row) {
    const int page = (row - 1) / 24 + 1;
    if ((row - 1) % 24 == 0) image = QImage(stem + "-" + QString::number(page) + ".png");
    ASSERT_FALSE(image.isNull()) << what.toStdString() << " page " << page;
    EXPECT_EQ(decode(cell(image, (row - 1) % 24, 300)), std::vector<std::string>{sku(row)})
        << what.toStdString() << " row " << row;
  }
}

struct LabelsTest : DesignerTest {
  void SetUp() override {
    DesignerTest::SetUp();
    QFile f(path("label.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSheetDesign);
    f.close();
    QFile c(path("rows.csv"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("sku\n");
    for (int i = 1; i <= 30; ++i) c.write((sku(i) + "\n").c_str());
  }
  // Answers the next modal dialog with `answer` once it shows, from the
  // event loop the dialog runs, and again while it stays open (a dialog
  // that is still setting itself up may miss the first answer); one still
  // open after two seconds is closed, so a test never hangs on it.
  void whenModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(50);
    auto answered = std::make_shared<QPointer<QWidget>>();
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, answered, ticks] {
      QWidget* m = QApplication::activeModalWidget();
      if (*ticks == 0) {
        if (!(m && m->isVisible())) return;
        *answered = m;
      }
      QWidget* d = *answered;
      if (!d || !d->isVisible()) {
        timer->stop();
        timer->deleteLater();
        return;
      }
      ++*ticks;
      if (*ticks > 40) {
        ADD_FAILURE() << "a dialog stayed open after its answer";
        d->close();
      } else if (*ticks % 5 == 1) {
        answer(d);
      }
    });
    timer->start();
  }
};

TEST_F(LabelsTest, TheFormsSizeAndSheetAreEditedInTheGridUndoneAndSaved) {
  DesignerWindow w;
  capture(w);
  w.show();
  EXPECT_EQ(w.grid().propertyNames(), (QStringList{"Unit", "Width", "Height", "Sheet"}));
  EXPECT_EQ(w.form().size(), QSize(720, 480));
  EXPECT_EQ(w.grid().value("Width"), "190.5");

  EXPECT_TRUE(w.grid().edit("Sheet", "A4-3x8"));
  QApplication::processEvents();  // the sheet's rows come after the edit
  EXPECT_EQ(w.grid().value("Columns"), "3");
  EXPECT_EQ(w.grid().value("PitchY"), "37");
  EXPECT_EQ(w.form().size(), QSize(265, 140));  // 70 x 37 mm at 96 dpi
  EXPECT_TRUE(w.modified());
  EXPECT_TRUE(w.grid().edit("Width", "2.5 in"));
  EXPECT_EQ(w.grid().value("Width"), "63.5");
  EXPECT_EQ(w.form().width(), 240);
  EXPECT_FALSE(w.grid().edit("Height", "0"));
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported[0].startsWith("Height: \"0\" was refused; it takes a length from 0.1 to ")) << reported[0].toStdString();
  w.undoStack().undo();
  EXPECT_EQ(w.form().width(), 265);

  ASSERT_TRUE(w.saveTo(path("sheet.json")));
  EXPECT_TRUE(readAll(path("sheet.json")).contains("\"sheet\": \"A4-3x8\""));
  w.newDesign();
  EXPECT_EQ(w.form().size(), QSize(720, 480));
  ASSERT_TRUE(w.openFrom(path("sheet.json")));
  EXPECT_EQ(w.form().size(), QSize(265, 140));
  EXPECT_EQ(w.grid().value("Sheet"), "A4-3x8");
  EXPECT_FALSE(w.modified());

  // A form left at its defaults writes no "form": old designs stay as they were.
  w.newDesign();
  w.insert("LinovarX");
  ASSERT_TRUE(w.saveTo(path("plain.json")));
  EXPECT_FALSE(readAll(path("plain.json")).contains("\"form\""));
  EXPECT_EQ(reported.size(), 1) << reported.join("\n").toStdString();
}

TEST_F(LabelsTest, DataShowsTheFirstRowAndExportPreviewAndPrintDrawEveryRow) {
  DesignerWindow w;
  capture(w);
  activate(w);
  ASSERT_TRUE(w.openFrom(path("label.json")));
  EXPECT_FALSE(w.labels().attachData(path("label.json")));  // not a CSV file: refused, with the reason
  ASSERT_EQ(reported.size(), 1);
  reported.clear();
  ASSERT_TRUE(w.labels().attachData(path("rows.csv")));
  QApplication::processEvents();
  ASSERT_TRUE(w.labels().preview()->isVisible());
  EXPECT_EQ(decode(w.form().grab().toImage()), std::vector<std::string>{sku(1)});
  keepShot(w, "labels_first_row");

  // File > Export, as its dialog ends.
  ASSERT_TRUE(w.labels().exportTo(path("labels.pdf"), 300));
  checkPdfLabels(path("labels.pdf"), 30, "export");

  // The code behind File > Print, on a PDF printer.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path("printed.pdf"));
  w.labels().preparePrinter(printer);
  ASSERT_TRUE(w.labels().print(printer));
  checkPdfLabels(path("printed.pdf"), 30, "print");
  EXPECT_EQ(reported, QStringList{});
}

// The dialogs themselves, as a user meets them (the run under Xvfb keeps
// their screenshots in artefacts/xcb).
TEST_F(LabelsTest, ExportAndPrintPreviewThroughTheirDialogs) {
  DesignerWindow w;
  capture(w);
  activate(w);
  ASSERT_TRUE(w.openFrom(path("label.json")));
  ASSERT_TRUE(w.labels().attachData(path("rows.csv")));
  QApplication::processEvents();

  // File > Export, through its dialog.
  whenModal([&](QWidget* m) {
    keepShot(*m, "labels_export_dialog");
    auto* d = qobject_cast<QFileDialog*>(m);
    ASSERT_NE(d, nullptr) << m->metaObject()->className();
    // Typed, as a user does: selectFile() may be undone by the folder's
    // listing, which the dialog loads in the background.
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(path("labels.pdf"));
    QMetaObject::invokeMethod(d, "accept");
  });
  w.labels().exportAction()->trigger();
  EXPECT_EQ(reported, QStringList{});
  checkPdfLabels(path("labels.pdf"), 30, "export");

  // File > Print Preview: every sheet with its data.
  int previewPages = 0;
  whenModal([&](QWidget* m) {
    auto* d = qobject_cast<QPrintPreviewDialog*>(m);
    ASSERT_NE(d, nullptr);
    auto* preview = d->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    QTest::qWait(200);
    previewPages = preview->pageCount();
    preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
    d->resize(1000, 760);
    QTest::qWait(200);
    keepShot(*d, "labels_print_preview");
    d->reject();
  });
  w.labels().previewAction()->trigger();
  EXPECT_EQ(previewPages, 2);

}

// Run by with_cups.sh: a cupsd of the test's own with a queue that keeps
// each job as a file.
TEST_F(LabelsTest, PrintingThroughACupsQueue) {
  const QString queue = qEnvironmentVariable("LSK_CUPS_QUEUE"), jobs = qEnvironmentVariable("LSK_CUPS_JOBS");
  if (queue.isEmpty()) GTEST_SKIP() << "no CUPS queue (run by with_cups.sh)";
  DesignerWindow w;
  capture(w);
  ASSERT_TRUE(w.openFrom(path("label.json")));
  ASSERT_TRUE(w.labels().attachData(path("rows.csv")));
  // As File > Print does once its dialog is accepted.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(queue);
  ASSERT_TRUE(printer.isValid());
  ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
  w.labels().preparePrinter(printer);
  ASSERT_TRUE(w.labels().print(printer));
  EXPECT_EQ(reported, QStringList{});

  // The job reaches the device when CUPS has run it.
  QString job;
  for (int i = 0; i < 200 && job.isEmpty(); ++i) {
    for (const auto& e : std::filesystem::directory_iterator(jobs.toStdString()))
      if (e.path().extension() == ".prn") job = QString::fromStdString(e.path().string());
    if (job.isEmpty()) QTest::qWait(50);
  }
  ASSERT_FALSE(job.isEmpty()) << "no job reached the device";
  const QByteArray bytes = readAll(job);
  ASSERT_TRUE(bytes.startsWith("%PDF")) << bytes.left(40).toStdString();
  QFile::copy(job, path("job.pdf"));
  checkPdfLabels(path("job.pdf"), 30, "cups");
}

}  // namespace
