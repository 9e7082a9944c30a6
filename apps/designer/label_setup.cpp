/*
 * Keeps the label form's settings and the attached data, and turns them with the current design
 * into a preview, exported files and printed pages. An edit in the grid goes through
 * setFormValue() and change() onto the undo stack, whose command calls apply(); load() and reset()
 * call apply() directly and so leave no undo step. apply() stores the settings and brings the form
 * widget, the grid and the preview into line with them. Preview, export and print each take a new
 * design from the window and build their own form::LabelPages, and each turns a run-time error
 * into a message.
 */
#include "apps/designer/label_setup.h"

#include <cairo.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

#include "apps/designer/designer_window.h"
#include "common/error.h"
#include "form/merge.h"
#include "form/render.h"

namespace designer {

namespace {

// A page drawn in dots on a white picture.
QImage pageImage(form::LabelPages& pages, int page) {
  QImage image(pages.pageWidthDots(), pages.pageHeightDots(), QImage::Format_RGB32);
  // A QImage that could not get its memory is null, and its bits must not reach cairo.
  if (image.isNull()) common::raise(common::kOutOfMemory, "Out of memory: a page picture");
  image.fill(Qt::white);
  // QImage's RGB32 is cairo's RGB24: one native 32-bit word a pixel.
  cairo_surface_t* s = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_RGB24, image.width(),
                                                           image.height(), static_cast<int>(image.bytesPerLine()));
  // The cairo surface is a C object that no destructor frees, so it is destroyed by hand when
  // drawing raises an error.
  try {
    pages.drawPageOn(s, page);
  } catch (...) {
    cairo_surface_destroy(s);
    throw;
  }
  // The surface draws straight into the image's memory. Finishing it writes out pending drawing
  // and ends its use of that memory before the image is handed on.
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
  return image;
}

// A change of the form's settings, undone and redone as a whole.
class FormCommand : public QUndoCommand {
 public:
  // Holds both settings by value, so later edits cannot change an old step, but the LabelSetup by
  // reference, so that has to outlive the undo stack's use of the command.
  FormCommand(LabelSetup& setup, form::LabelForm before, form::LabelForm after, const QString& what)
      : QUndoCommand(what), setup_(setup), before_(std::move(before)), after_(std::move(after)) {}
  void undo() override { setup_.apply(before_); }
  void redo() override { setup_.apply(after_); }

 private:
  LabelSetup& setup_;
  form::LabelForm before_, after_;
};

// Reads a length in the form's unit unless it ends in mm or in, which convert it: on a millimetre
// form "2in" gives 2 * 25.4 = 50.8. The suffixes are matched in lower case only. On failure `out`
// keeps its value.
bool parseLength(const QString& text, const form::LabelForm& f, double& out) {
  QString t = text.trimmed();
  double k = 1;  // the text's unit in the form's
  if (t.endsWith(QLatin1String("mm"))) {
    k = f.fromMm(1);
    t.chop(2);
  } else if (t.endsWith(QLatin1String("in"))) {
    k = f.fromMm(form::kMmPerInch);
    t.chop(2);
  }
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  out = v * k;
  return true;
}

// Ten significant digits hide the noise of binary fractions: 0.1 + 0.2 reads 0.3.
QString number(double v) { return QString::number(v, 'g', 10); }

}  // namespace

// The window's undo stack, container, grid and status bar are used from here on, so they have to
// exist before this object is made.
LabelSetup::LabelSetup(DesignerWindow& window, QWidget& form, std::function<void(const QString&)> report)
    : QObject(&window), window_(window), formWidget_(form), report_(std::move(report)) {
  preview_ = new QLabel(&formWidget_);
  preview_->setObjectName(QStringLiteral("mergePreview"));
  preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
  preview_->hide();
  previewTimer_ = new QTimer(this);
  // A single shot at 0 ms runs when control is back in the event loop, and starting it again while
  // it waits does not add a second run. Many changes in one go thus cost one preview.
  previewTimer_->setSingleShot(true);
  previewTimer_->setInterval(0);
  connect(previewTimer_, &QTimer::timeout, this, &LabelSetup::updatePreview);
  // Any step may change what the first row's labels look like.
  connect(&window_.undoStack(), &QUndoStack::indexChanged, this, &LabelSetup::schedulePreview);
  connect(&window_.container(), &host::qt::QtContainer::changed, this, &LabelSetup::schedulePreview);
  // Gives the form widget its size from the initial settings. The timer must exist by now, because
  // apply() starts it.
  apply(form_);
}

LabelSetup::~LabelSetup() = default;

void LabelSetup::installActions(QMenu& file) {
  const QList<QAction*> all = file.actions();
  // Counts on the menu ending with a separator and Quit. With fewer than two actions this is null,
  // and the new ones are simply appended.
  QAction* before = all.size() >= 2 ? all[all.size() - 2] : nullptr;  // the separator before Quit
  // Each action goes in front of the same `before`, so the menu shows them in the order of these
  // calls.
  auto add = [&](const QString& text, auto&& slot) {
    auto* a = new QAction(text, &file);
    connect(a, &QAction::triggered, this, slot);
    file.insertAction(before, a);
    return a;
  };
  file.insertSeparator(before);
  // The form's size and sheet are its rows in the grid, shown when nothing
  // is selected.
  QAction* setup = add(tr("Page Set&up"), [this] {
    window_.select(nullptr);
    window_.grid().setFocus(Qt::OtherFocusReason);
    window_.statusBar()->showMessage(tr("The label's size and its sheet are the form's rows in the grid"));
  });
  setup->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
  attachAction_ = add(tr("Attach &Data..."), [this] {
    const QString p = QFileDialog::getOpenFileName(&window_, tr("Attach a data file"), QFileInfo(dataPath_).path(),
                                                   tr("CSV files (*.csv);;All files (*)"));
    if (!p.isEmpty()) attachData(p);
  });
  attachAction_->setStatusTip(tr("One label per row of a CSV file; texts take {column} fields"));
  attachAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  detachAction_ = add(tr("Detac&h Data"), [this] { detachData(); });
  detachAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
  detachAction_->setEnabled(false);
  exportAction_ = add(tr("&Export..."), [this] {
    QString filter;
    // Beside the design, under its name.
    const QFileInfo design(window_.filePath());
    const QString suggested = window_.filePath().isEmpty() ? QString() : design.path() + "/" + design.completeBaseName() + ".pdf";
    QString p = QFileDialog::getSaveFileName(&window_, tr("Export labels"), suggested,
                                             tr("PDF (*.pdf);;PNG (*.png);;SVG (*.svg)"), &filter);
    if (p.isEmpty()) return;
    // A name without a suffix takes the one of the chosen filter, and .pdf when that is neither
    // PNG nor SVG. This has to come before the PNG test below, which goes by the name.
    if (QFileInfo(p).suffix().isEmpty())
      p += filter.startsWith(QLatin1String("PNG")) ? ".png" : filter.startsWith(QLatin1String("SVG")) ? ".svg" : ".pdf";
    int dpi = 300;
    // Only PNG asks for a resolution; the other formats go out with 300. Cancelling the question
    // cancels the export.
    if (p.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
      bool ok = false;
      dpi = QInputDialog::getInt(&window_, tr("Export labels"), tr("Resolution (dots per inch):"), 300, form::kMinDpi,
                                 form::kMaxDpi, 1, &ok);
      if (!ok) return;
    }
    exportTo(p, dpi);
  });
  exportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  previewAction_ = add(tr("Print Pre&view..."), [this] {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, &window_);
    // The dialog asks for its pages through this signal, possibly more than once, and each time
    // print() draws them anew on the printer it is given.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { print(*p); });
    dialog.exec();
  });
  printAction_ = add(tr("&Print..."), [this] {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintDialog dialog(&printer, &window_);
    if (dialog.exec() == QDialog::Accepted) print(printer);
  });
  printAction_->setShortcut(QKeySequence::Print);
  previewAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
}

// Takes the settings as they are, without an undo step; a user's edit belongs in change(). form_
// is set first because the grid reads its rows back through formRows() and formValue().
void LabelSetup::apply(const form::LabelForm& settings) {
  form_ = settings;
  formWidget_.setFixedSize(form_.widthPx(), form_.heightPx());
  window_.formResized();
  window_.grid().reloadForm();
  // A sheet that does not fit is reported but kept, so several values can be edited one after
  // another through a state that does not fit yet.
  if (auto why = form_.fitProblem()) window_.statusBar()->showMessage(tr("Sheet: %1").arg(QString::fromStdString(*why)));
  schedulePreview();
  emit changed();
}

void LabelSetup::change(const form::LabelForm& settings, const QString& what) {
  // Equal settings would leave an undo step that does nothing. Pushing a command runs its redo()
  // at once, and that is what applies the change.
  if (settings == form_) return;
  window_.undoStack().push(new FormCommand(*this, form_, settings, what));
}

void LabelSetup::save(host::DesignFile& design) const { form_.write(design.form()); }

QStringList LabelSetup::load(host::DesignFile& design) {
  std::vector<std::string> problems;
  // Problems found while reading do not stop the load: the settings that came out are applied, and
  // the problems go back to the caller as texts.
  apply(form::LabelForm::read(design.form(), &problems));
  QStringList out;
  for (const auto& p : problems) out << QString::fromStdString(p);
  return out;
}

void LabelSetup::reset() { apply(form::LabelForm()); }

bool LabelSetup::attachData(const QString& path) {
  // The table is loaded and checked against the design's columns before it replaces data_, so a
  // failure leaves the earlier data and its path attached.
  try {
    form::DataTable table = form::loadCsv(path.toStdString());
    host::DesignFile design = window_.designFile();
    form::checkColumns(design, table, path.toStdString());
    data_ = std::move(table);
  } catch (const common::RuntimeError& e) {
    report_(tr("Could not attach %1: %2").arg(path, describe(e)));
    return false;
  }
  dataPath_ = path;
  // The action exists only once installActions() has run.
  if (detachAction_) detachAction_->setEnabled(true);
  window_.statusBar()->showMessage(tr("Data: %1, %n row(s)", nullptr, static_cast<int>(data_->rows.size()))
                                       .arg(QFileInfo(path).fileName()));
  schedulePreview();
  return true;
}

void LabelSetup::detachData() {
  data_.reset();
  dataPath_.clear();
  if (detachAction_) detachAction_->setEnabled(false);
  schedulePreview();
}

void LabelSetup::schedulePreview() { previewTimer_->start(); }

void LabelSetup::updatePreview() {
  if (!data_ || data_->rows.empty()) {
    preview_->hide();
    return;
  }
  // The first row's label at the design resolution, one dot a pixel (of
  // the screen's: at a device pixel ratio of 2, two dots a form pixel).
  const double ratio = std::max(1.0, formWidget_.devicePixelRatioF());
  // Rounded, as a screen's ratio can be a fraction, and kept within the resolutions that labels
  // are drawn at.
  const int dpi = std::clamp(static_cast<int>(std::lround(form::kDesignDpi * ratio)), form::kMinDpi, form::kMaxDpi);
  form::LabelForm one = form_;
  // A default sheet in the copy keeps the user's columns, margins and pitches out of the preview;
  // form_ itself is untouched.
  one.sheet = form::Sheet();
  try {
    host::DesignFile design = window_.designFile();
    form::DataTable first = *data_;
    // The table is known to hold a row here, so both resizes only cut. Rows and lines are cut
    // together to stay the same length.
    first.rows.resize(1);
    first.lines.resize(1);
    form::LabelPages pages(design, one, &first, dpi);
    QPixmap picture = QPixmap::fromImage(pageImage(pages, 0));
    // Taken from the resolution really drawn at, not from the screen's ratio, so the picture
    // covers the label's size in form pixels even after rounding or clamping.
    picture.setDevicePixelRatio(dpi / form::kDesignDpi);
    preview_->setPixmap(picture);
    QStringList said;
    for (const auto& i : pages.issues()) said << QString::fromStdString(i.message);
    if (!said.isEmpty()) window_.statusBar()->showMessage(tr("Row 1: %1").arg(said.join(QStringLiteral("; "))));
  } catch (const common::RuntimeError& e) {
    // Without this the last good picture would stay over the controls and pass for the current
    // one.
    preview_->hide();
    window_.statusBar()->showMessage(tr("Data: %1").arg(describe(e)));
    return;
  }
  preview_->setGeometry(formWidget_.rect());
  preview_->show();
  // Above the controls, below the selection frame and its handles.
  preview_->raise();
  for (QObject* o : formWidget_.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == preview_ || w == &window_.hint() || !w->isVisible()) continue;
    const bool control = std::any_of(window_.controls().begin(), window_.controls().end(),
                                     [&](const auto& c) { return &c->widget() == w; });
    if (!control) w->raise();
  }
}

void LabelSetup::showIssues(const form::LabelPages& pages) {
  QStringList lines;
  // An issue with no row above 0 is listed without a row number. With no issues and no failed
  // labels nothing is reported.
  for (const auto& i : pages.issues())
    lines << (i.row > 0 ? tr("row %1: %2").arg(i.row).arg(QString::fromStdString(i.message))
                        : QString::fromStdString(i.message));
  if (pages.failedLabels() > 0)
    lines << tr("%1 of %2 labels failed and were left blank").arg(pages.failedLabels()).arg(pages.labelCount());
  if (!lines.isEmpty()) report_(lines.join(QLatin1Char('\n')));
}

bool LabelSetup::exportTo(const QString& path, int dpi) {
  // The format follows from the name alone. BMP is a format the lookup knows but labels are not
  // exported to, so it is refused like an unknown ending.
  const auto format = host::imageFormatOf(path.toStdString());
  if (!format || *format == host::ImageFormat::BMP) {
    report_(tr("Could not export %1: the name must end in .pdf, .png or .svg").arg(path));
    return false;
  }
  try {
    host::DesignFile design = window_.designFile();
    form::LabelPages pages(design, form_, data(), dpi);
    const int files = form::exportPages(pages, *format, path.toStdString());
    // Labels that failed are reported, but the export still counts as done and returns true.
    showIssues(pages);
    window_.statusBar()->showMessage(tr("Exported %n page(s) to %1", nullptr, files)
                                         .arg(QFileInfo(path).fileName()));
  } catch (const common::RuntimeError& e) {
    report_(tr("Could not export %1: %2").arg(path, describe(e)));
    return false;
  }
  return true;
}

void LabelSetup::preparePrinter(QPrinter& printer) const {
  const double w = form_.pageWidthMm(), h = form_.pageHeightMm();
  // A4 and Letter below replace this size with Qt's own, so that the printer gets a standard
  // paper; other pages go by their measures in millimetres.
  QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  if (form_.sheet.page == "A4") size = QPageSize(QPageSize::A4);
  if (form_.sheet.page == "Letter") size = QPageSize(QPageSize::Letter);
  // Puts the origin at the paper's corner instead of the printable area's. The page picture covers
  // the whole page, so printer margins would shift the labels.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool LabelSetup::print(QPrinter& printer) {
  // A whole fraction of the printer's resolution, so a module stays a whole
  // number of the printer's dots; at most 300 dpi, which keeps a page's
  // picture to some 35 MB (the preview keeps each page's, compressed).
  constexpr int mostDpi = 300;
  const int dpi = std::max(1, printer.resolution());
  // The division rounds up, so the result does not exceed 300: a printer of 600 dpi gives step 2
  // and draws at 300, one of 720 gives step 3 and draws at 240, and one of 203 keeps its 203.
  const int step = std::max(1, (dpi + mostDpi - 1) / mostDpi);
  const int drawDpi = std::clamp(dpi / step, form::kMinDpi, form::kMaxDpi);
  // Worked out from the clamped value, so the size on paper stays right even where the clamp
  // changed the resolution. At 720 dpi drawn at 240, each dot covers 3 printer dots.
  const double scale = static_cast<double>(dpi) / drawDpi;
  try {
    host::DesignFile design = window_.designFile();
    form::LabelPages pages(design, form_, data(), drawDpi);
    QPainter painter;
    if (!painter.begin(&printer)) {
      report_(tr("Could not print: the printer %1 did not start").arg(printer.printerName()));
      return false;
    }
    for (int p = 0; p < pages.pageCount(); ++p) {
      // begin() has already opened the first page, so a new one is asked for only before the later
      // ones.
      if (p > 0 && !printer.newPage()) {
        report_(tr("Could not print: the printer refused page %1").arg(p + 1));
        return false;
      }
      // Lives for one turn of the loop, so this loop holds one page's picture at a time.
      const QImage image = pageImage(pages, p);
      painter.drawImage(QRectF(0, 0, image.width() * scale, image.height() * scale), image);
    }
    painter.end();
    showIssues(pages);
  } catch (const common::RuntimeError& e) {
    report_(tr("Could not print: %1").arg(describe(e)));
    return false;
  }
  return true;
}

// ---- the grid's rows of the form

std::vector<FormRows::Row> LabelSetup::formRows() const {
  QStringList sheets;
  for (const auto& p : form::presets()) sheets << QString::fromLatin1(p.name);
  sheets << QStringLiteral("custom");
  // These names are the keys that formValue() and setFormValue() compare with, so a row added or
  // renamed here has to change there too.
  std::vector<Row> rows{{QStringLiteral("Unit"), {QStringLiteral("mm"), QStringLiteral("in")}},
                        {QStringLiteral("Width"), {}},
                        {QStringLiteral("Height"), {}},
                        {QStringLiteral("Sheet"), sheets}};
  // A roll has no page, so its form shows just the four rows above. Changing the sheet therefore
  // changes the set of rows, which is why apply() has the grid reload them.
  if (!form_.sheet.roll()) {
    QStringList pages;
    for (const auto& p : form::pageSizes()) pages << QString::fromLatin1(p.name);
    pages << QStringLiteral("custom");
    rows.push_back({QStringLiteral("Page"), pages});
    for (const char* n : {"PageWidth", "PageHeight", "Columns", "Rows", "MarginLeft", "MarginTop", "PitchX", "PitchY"})
      rows.push_back({QString::fromLatin1(n), {}});
  }
  return rows;
}

QString LabelSetup::formValue(const QString& name) const {
  const auto& s = form_.sheet;
  // fromLatin1() reads up to a terminating null, so the unit names have to end in one.
  if (name == "Unit") return QString::fromLatin1(form::unitName(form_.unit).data());
  if (name == "Width") return number(form_.width);
  if (name == "Height") return number(form_.height);
  if (name == "Sheet") return QString::fromStdString(s.name);
  if (name == "Page") return QString::fromStdString(s.page);
  if (name == "PageWidth") return number(s.pageWidth);
  if (name == "PageHeight") return number(s.pageHeight);
  if (name == "Columns") return QString::number(s.columns);
  if (name == "Rows") return QString::number(s.rows);
  if (name == "MarginLeft") return number(s.marginLeft);
  if (name == "MarginTop") return number(s.marginTop);
  if (name == "PitchX") return number(s.pitchX);
  if (name == "PitchY") return number(s.pitchY);
  return {};
}

QString LabelSetup::setFormValue(const QString& name, const QString& text) {
  // Edits a copy, with `s` referring into it. Every refusal returns before change(), so a refused
  // text leaves the form as it was, even when part of the copy was already altered.
  form::LabelForm f = form_;
  auto& s = f.sheet;
  const QString t = text.trimmed();
  const QString unit = QString::fromLatin1(form::unitName(f.unit).data());
  if (name == "Unit") {
    const auto u = form::unitNamed(t.toStdString());
    if (!u) return tr("Unit: \"%1\" was refused; it takes mm or in").arg(text);
    f.setUnit(*u);
  } else if (name == "Sheet") {
    if (const form::Preset* p = form::presetNamed(t.toStdString())) {
      f.applyPreset(*p, true);
    } else if (t == "custom") {
      // Coming from a roll, a label of 50 by 30 starts with a page of 50 by 30 and pitches of 50
      // and 30. Coming from any other sheet, the present numbers stay and only the name changes.
      if (s.roll()) {  // one label on a page of its size, to start from
        s.page = "custom";
        s.pageWidth = s.pitchX = f.width;
        s.pageHeight = s.pitchY = f.height;
      }
      s.name = "custom";
    } else {
      return tr("Sheet: \"%1\" was refused; it takes a sheet's name or custom").arg(text);
    }
  } else if (name == "Page") {
    bool known = t == "custom";
    // The table's sizes are in millimetres and are converted to the form's unit. "custom" keeps
    // the present width and height.
    for (const auto& p : form::pageSizes())
      if (t == p.name) s.pageWidth = f.fromMm(p.width), s.pageHeight = f.fromMm(p.height), known = true;
    if (!known) return tr("Page: \"%1\" was refused; it takes A4, Letter or custom").arg(text);
    s.page = t.toStdString();
  } else if (name == "Columns" || name == "Rows") {
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1 || n > 100) return tr("%1: \"%2\" was refused; it takes a whole number from 1 to 100").arg(name, text);
    (name == "Columns" ? s.columns : s.rows) = n;
  } else {
    // Points into the copy, and is written only after the text has passed the range check. A name
    // that fits no row ends here as null.
    double* into = name == "Width"        ? &f.width
                   : name == "Height"     ? &f.height
                   : name == "PageWidth"  ? &s.pageWidth
                   : name == "PageHeight" ? &s.pageHeight
                   : name == "MarginLeft" ? &s.marginLeft
                   : name == "MarginTop"  ? &s.marginTop
                   : name == "PitchX"     ? &s.pitchX
                   : name == "PitchY"     ? &s.pitchY
                                          : nullptr;
    if (!into) return tr("%1: no such row").arg(name);
    double v = 0;
    const bool margin = name.startsWith(QLatin1String("Margin"));
    // A margin may be 0; any other length has to be at least 0.1 mm. The limits are converted to
    // the form's unit because the typed value is compared in it.
    const double least = margin ? 0 : f.fromMm(0.1), most = f.fromMm(2000);
    // The form itself is a control's size at most: 4000 pixels a side.
    const double mostForm = std::min(most, f.fromMm(4000 * form::kMmPerInch / form::kDesignDpi));
    const double top = name == "Width" || name == "Height" ? mostForm : most;
    // The upper limit is shown rounded down to three decimals, so that typing it as shown is
    // accepted: 2000 mm on an inch form is 78.74015..., shown as 78.74.
    if (!parseLength(t, f, v) || v < least || v > top)
      return tr("%1: \"%2\" was refused; it takes a length from %3 to %4 %5")
          .arg(name, text, number(least), number(std::floor(top * 1000) / 1000), unit);
    *into = v;
    // Only PageWidth and PageHeight get here with this prefix, as "Page" has its own branch. A
    // typed size no longer matches the named paper, and preparePrinter() goes by that name, so
    // keeping "A4" would print on A4 whatever was typed.
    if (name.startsWith(QLatin1String("Page"))) s.page = "custom";
  }
  // A value equal to the present one is also taken, but change() then adds no undo step.
  change(f, tr("form %1").arg(name));
  return {};
}

}  // namespace designer
