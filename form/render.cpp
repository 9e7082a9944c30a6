#include "form/render.h"

#include <sys/stat.h>
#include <cerrno>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

#include "barcode/core/dispatch.h"
#include "barcode/core/warnings.h"
#include "chart/dispatch.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "common/int16.h"
#include "common/twips.h"
#include "form/design_keys.h"
#include "form/merge.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"
#include "host/picture.h"

namespace form {

namespace {

using Surface = std::unique_ptr<host::CairoSurface>;

// A surface recording vector drawing within 0..width x 0..height: cairo's
// vector writers read a recording's extents when they replay it.
Surface recording(int width, int height) {
  const cairo_rectangle_t extents{0, 0, static_cast<double>(width), static_cast<double>(height)};
  return std::make_unique<host::CairoSurface>(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extents), width,
                                              height);
}

// A length of the control in design pixels as whole device dots.
common::i16 dots(common::i16 px, double f) { return common::round16(static_cast<double>(px) * f); }

// The barcode's lengths in device dots: the module the whole number of dots
// nearest to its designed width (never below 1), everything else scaled
// and rounded.
void scaleBarcode(barcode::State& s, double f) {
  if (s.Xsize > 0) s.Xsize = std::max<common::i16>(1, dots(s.Xsize, f));
  for (common::i16* v : {&s.barHeight, &s.bartopMargin, &s.barleftMargin, &s.barextraHeight,
                         &s.barpostnetHeightTallBar, &s.barpostnetHeightShortBar, &s.barsupSeparation,
                         &s.barsuplementTopMargin})
    *v = dots(*v, f);
}

std::string describe(const common::RuntimeError& e) {
  return "error " + std::to_string(e.number()) + ": " + e.description();
}

// The control's reading skips a stored value that does not convert, as it
// must for a saved design; a value filled in from a row goes through the
// property's setter once more, so that a refusal is the row's error.
template <class Control, class Members, class Set>
void setFilled(Control& control, const Members& stored, host::JsonStore& store, const std::vector<std::string>& keys,
               Set&& set, std::vector<std::string>& refused) {
  for (const std::string& key : keys)
    for (const auto* m : stored) {
      if (m->stored.key != key) continue;
      const common::Variant v = store.read(key, common::Variant());
      try {
        set(control, m->name, v);
      } catch (const common::RuntimeError& e) {
        refused.push_back(key + " \"" + v.display() + "\": " + describe(e));
      }
    }
}

}  // namespace

// One label, ready to draw: each control's recording and where it goes.
struct LabelPages::Label {
  struct Drawn {
    Surface picture;  // for a chart, its boxes and its own surface too
    std::vector<Surface> keep;
    int x = 0, y = 0;       // dots from the label's corner
    double scale = 1;       // recording units to dots
    double width = 0, height = 0;  // the clip, in recording units
  };
  std::vector<Drawn> controls;
  bool failed = false;
  std::vector<LabelIssue> issues;
};

LabelPages::LabelPages(const host::DesignFile& design, const LabelForm& form, const DataTable* data, int dpi,
                       bool strict)
    : design_(design), form_(form), data_(data), dpi_(dpi), strict_(strict) {
  if (dpi < kMinDpi || dpi > kMaxDpi)
    common::raise(common::kInvalidArgument, "the resolution must be " + std::to_string(kMinDpi) + " to " +
                                                std::to_string(kMaxDpi) + " dpi, not " + std::to_string(dpi));
  if (auto why = form_.fitProblem()) common::raise(common::kInvalidArgument, "sheet \"" + form_.sheet.name + "\": " + *why);
  columns_ = data_;
  if (data_) checkColumns(design_, *data_, "the data file");
  labels_ = data_ ? static_cast<int>(data_->rows.size()) : form_.labelsPerPage();
  reported_.assign(static_cast<std::size_t>(labels_), false);
}

LabelPages::LabelPages(const host::DesignFile& design, const LabelForm& form, CsvReader& rows, int dpi,
                       bool strict)
    : LabelPages(design, form, nullptr, dpi, strict) {
  reader_ = &rows;
  columns_ = &rows.header();
  checkColumns(design_, *columns_, "the data file");
  labels_ = 0;
  reported_.clear();
}

LabelPages::~LabelPages() = default;

int LabelPages::pageCount() const {
  if (reader_) return std::max(1, nextPage_);
  const int per = std::max(1, form_.labelsPerPage());
  return std::max(1, (labels_ + per - 1) / per);
}

bool LabelPages::hasPage(int index) {
  if (index == 0) return true;
  if (!reader_) return index < pageCount();
  if (index < nextPage_) return true;
  if (index > nextPage_) return false;
  if (!ahead_) {
    Row r;
    if (!reader_->next(r.fields, r.line)) return false;
    ahead_ = std::move(r);
  }
  return true;
}

// The rows of page `page`, the next one, from the reader.
void LabelPages::readPage(int page) {
  if (page != nextPage_) common::raise(common::kInvalidArgument, "the pages of a data file are drawn in order, once");
  const std::size_t per = static_cast<std::size_t>(std::max(1, form_.labelsPerPage()));
  page_.clear();
  if (ahead_) page_.push_back(std::move(*ahead_));
  ahead_.reset();
  for (Row r; page_.size() < per && reader_->next(r.fields, r.line);) page_.push_back(r);
  labels_ += static_cast<int>(page_.size());
  ++nextPage_;
}

int LabelPages::pageWidthDots() const {
  return std::max(1, static_cast<int>(std::lround(form_.pageWidthMm() / kMmPerInch * dpi_)));
}
int LabelPages::pageHeightDots() const {
  return std::max(1, static_cast<int>(std::lround(form_.pageHeightMm() / kMmPerInch * dpi_)));
}
double LabelPages::pageWidthPt() const { return form_.pageWidthMm() / kMmPerInch * 72; }
double LabelPages::pageHeightPt() const { return form_.pageHeightMm() / kMmPerInch * 72; }

int LabelPages::failedLabels() const { return failed_; }

void LabelPages::prepare(const Row* data, int index, Label& label) {
  const double f = dpi_ / kDesignDpi;
  const bool merged = data != nullptr;
  const int row = merged ? index + 1 : 0;
  const std::size_t line = merged ? data->line : 0;
  auto say = [&](bool error, const std::string& message) {
    label.issues.push_back({row, line, error, message});
    if (error) label.failed = true;
  };
  host::RunModeContainer container;
  for (const auto& c : design_.controls()) {
    host::JsonStore store =
        merged ? fillStore(c.store, *columns_, data->fields) : c.store;
    const std::vector<std::string> filled = merged ? filledKeys(c.store) : std::vector<std::string>();
    const Place place = readPlace(store, defaultPlace(c.controlClass));
    Label::Drawn d;
    d.x = static_cast<int>(std::lround(place.left * f));
    d.y = static_cast<int>(std::lround(place.top * f));
    std::vector<std::string> refused;
    try {
      if (c.controlClass == kBarcodeClass) {
        // Read and settled (the first paint may complete the check digit)
        // on a surface that keeps nothing, then drawn once in dots.
        host::CairoSurface measuring(1, 1);
        barcode::LinovarX control(measuring, container);
        readBarcode(control, store, &refused);
        setFilled(control, barcode::storedMembers(), store, filled,
                  [](barcode::LinovarX& x, std::string_view n, const common::Variant& v) { barcode::setProperty(x, n, v); },
                  refused);
        scaleBarcode(control.state(), f);
        auto font = std::make_shared<common::Font>(*measuring.font());
        font->size *= f;
        measuring.setFont(font);
        const std::u16string before = control.barcode();
        control.paintBarcode();
        if (control.barcode() != before) control.paintBarcode();
        for (const std::string& w : barcode::paintWarnings(control))
          say(strict_, c.name + ": " + (strict_ ? "error: " : "warning: ") + w + (strict_ ? " (--strict)" : ""));
        const int w = std::max(1, static_cast<int>(std::lround(place.width * f)));
        const int h = std::max(1, static_cast<int>(std::lround(place.height * f)));
        d.picture = recording(w, h);
        barcode::LinovarX out(*d.picture, container);
        out.state() = control.state();
        d.picture->setBackColour(static_cast<host::Colour>(control.state().barBackColor));
        d.picture->setForeColour(measuring.foreColour());
        d.picture->setFont(font);
        out.paintBarcode();
        d.width = w, d.height = h;
      } else if (c.controlClass == kChartClass) {
        const int extent = std::max(place.width, common::twipsToPixels(chart::kMinControlWidth));
        const cairo_rectangle_t none{0, 0, 1, 1};
        auto self = std::make_unique<host::CairoSurface>(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &none),
                                                         place.width, place.height);
        auto graph = recording(extent, place.height), legend = recording(extent, place.height);
        chart::Stelo control(*self, *graph, *legend, container);
        readChart(control, store, &refused);
        setFilled(control, chart::storedMembers(), store, filled,
                  [](chart::Stelo& x, std::string_view n, const common::Variant& v) { chart::setProperty(x, n, v); },
                  refused);
        self->resize(place.width, place.height);
        control.onResize();
        d.picture = recording(self->pixelWidth(), self->pixelHeight());
        host::composeBoxes(d.picture->target(), self->backColour(), {graph.get(), legend.get()});
        d.scale = f;
        d.width = place.width, d.height = place.height;
        d.keep.push_back(std::move(self));
        d.keep.push_back(std::move(graph));
        d.keep.push_back(std::move(legend));
      } else {
        continue;  // a class the designer does not know: it leaves it out too
      }
    } catch (const common::RuntimeError& e) {
      say(true, c.name + ": " + describe(e));
      continue;
    }
    for (const std::string& r : refused) say(true, c.name + ": " + r);
    label.controls.push_back(std::move(d));
  }
}

void LabelPages::drawPageOn(cairo_surface_t* target, int page) {
  cairo_t* cr = cairo_create(target);
  try {
    drawPage(cr, page);
  } catch (...) {
    cairo_destroy(cr);
    throw;
  }
  cairo_destroy(cr);
}

void LabelPages::drawPage(cairo_t* cr, int page) {
  const int per = std::max(1, form_.labelsPerPage());
  const int labelWidth = static_cast<int>(std::lround(form_.mm(form_.width) / kMmPerInch * dpi_));
  const int labelHeight = static_cast<int>(std::lround(form_.mm(form_.height) / kMmPerInch * dpi_));
  if (reader_) readPage(page);
  const int count = reader_ ? static_cast<int>(page_.size()) : std::min(per, labels_ - page * per);
  for (int i = 0; i < count; ++i) {
    const int index = page * per + i;
    Row row;
    const Row* data = nullptr;
    if (reader_) {
      data = &page_[static_cast<std::size_t>(i)];
    } else if (data_) {
      row.fields = data_->rows[static_cast<std::size_t>(index)];
      row.line = data_->lines[static_cast<std::size_t>(index)];
      data = &row;
    }
    Label label;
    prepare(data, index, label);
    // Read as it goes, each page is drawn once.
    if (reader_ || !reported_[static_cast<std::size_t>(index)]) {
      if (!reader_) reported_[static_cast<std::size_t>(index)] = true;
      issues_.insert(issues_.end(), label.issues.begin(), label.issues.end());
      failed_ += label.failed;
    }
    if (label.failed) continue;  // left blank
    const Cell cell = form_.cell(i);
    const int x0 = static_cast<int>(std::lround(cell.x / kMmPerInch * dpi_));
    const int y0 = static_cast<int>(std::lround(cell.y / kMmPerInch * dpi_));
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, labelWidth, labelHeight);
    cairo_clip(cr);
    for (const auto& d : label.controls) {
      cairo_save(cr);
      cairo_translate(cr, x0 + d.x, y0 + d.y);
      cairo_scale(cr, d.scale, d.scale);
      cairo_rectangle(cr, 0, 0, d.width, d.height);
      cairo_clip(cr);
      cairo_set_source_surface(cr, d.picture->source(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_restore(cr);
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    common::raise(cairo_status(cr) == CAIRO_STATUS_NO_MEMORY ? common::kOutOfMemory : common::kDeviceIO);
}

namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

void check(cairo_surface_t* s) {
  const cairo_status_t st = cairo_surface_status(s);
  if (st == CAIRO_STATUS_SUCCESS) return;
  common::raise(st == CAIRO_STATUS_NO_MEMORY ? common::kOutOfMemory : common::kDeviceIO,
                std::string("drawing the page failed: ") + cairo_status_to_string(st));
}

// A PDF streamed into a file, or an SVG into a string.
struct Sink {
  common::AtomicFile* file = nullptr;
  std::string* bytes = nullptr;
  bool failed = false;
};

cairo_status_t put(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  if (sink->file) {
    if (sink->file->write(data, length)) return CAIRO_STATUS_SUCCESS;
    sink->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return append(sink->bytes, data, length);
}

// A vector document of the pages from `first` to before `last` (or to the
// end when `last` is negative): points on the outside, dots inside. Each page
// is drawn, finished and handed to the sink before the next is drawn.
void vectorPages(LabelPages& pages, host::ImageFormat format, int first, int last, Sink& sink) {
  cairo_surface_t* s = format == host::ImageFormat::PDF
                           ? cairo_pdf_surface_create_for_stream(&put, &sink, pages.pageWidthPt(), pages.pageHeightPt())
                           : cairo_svg_surface_create_for_stream(&put, &sink, pages.pageWidthPt(), pages.pageHeightPt());
  check(s);
  if (format == host::ImageFormat::SVG) cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PT);
  const double k = 72.0 / pages.dpi();
  cairo_surface_set_device_scale(s, k, k);
  cairo_t* cr = cairo_create(s);
  // A failed write is the file's error (61 for a full disk ...), raised by
  // commit() before anything takes the name.
  auto writeFailed = [&] {
    if (sink.failed) sink.file->commit();
  };
  try {
    for (int p = first; (last < 0 || p < last) && pages.hasPage(p); ++p) {
      try {
        pages.drawPage(cr, p);
        cairo_show_page(cr);
      } catch (const common::RuntimeError&) {
        writeFailed();
        throw;
      }
      writeFailed();
    }
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    throw;
  }
  cairo_destroy(cr);
  cairo_surface_finish(s);
  const cairo_status_t st = cairo_surface_status(s);
  cairo_surface_destroy(s);
  writeFailed();
  if (st != CAIRO_STATUS_SUCCESS)
    common::raise(st == CAIRO_STATUS_NO_MEMORY ? common::kOutOfMemory : common::kDeviceIO,
                  std::string("writing the page failed: ") + cairo_status_to_string(st));
}

std::string pngPage(LabelPages& pages, int page) {
  const long long w = pages.pageWidthDots(), h = pages.pageHeightDots();
  if (w * h > host::kMaxSurfacePixels)
    common::raise(common::kOutOfMemory, "Out of memory: a page of " + std::to_string(w) + " x " + std::to_string(h) +
                                            " dots is larger than a picture can be; use a lower --dpi");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
  check(s);
  cairo_t* white = cairo_create(s);
  cairo_set_source_rgb(white, 1, 1, 1);
  cairo_paint(white);
  cairo_destroy(white);
  try {
    pages.drawPageOn(s, page);
  } catch (...) {
    cairo_surface_destroy(s);
    throw;
  }
  cairo_surface_flush(s);
  host::PixelRows rows;
  rows.width = static_cast<int>(w);
  rows.height = static_cast<int>(h);
  rows.data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  rows.stride = static_cast<std::size_t>(cairo_image_surface_get_stride(s)) / 4;
  std::string bytes;
  try {
    host::encodePNG(rows, bytes);
  } catch (...) {
    cairo_surface_destroy(s);
    throw;
  }
  cairo_surface_destroy(s);
  return bytes;
}

// OUTPUT-N.EXT for page N of several.
std::string pageName(const std::string& output, int page) {
  const std::filesystem::path p(output);
  return (p.parent_path() / (p.stem().string() + "-" + std::to_string(page) + p.extension().string())).string();
}

}  // namespace

int exportPages(LabelPages& pages, host::ImageFormat format, const std::string& output) {
  auto kept = [&] { return !(pages.strict() && pages.failedLabels() > 0); };
  if (format == host::ImageFormat::PDF) {
    common::AtomicFile file(output, common::Durability::NoFlush);
    Sink sink;
    sink.file = &file;
    vectorPages(pages, format, 0, -1, sink);
    if (!kept()) return 0;  // the file without a name goes with `file`
    file.commit();
    return 1;
  }
  // Each page is written under a hidden name beside its target and put in
  // place only when every page is written, so a run that fails late (a data
  // fault on a later page, a --strict label) keeps the files an earlier
  // export left under those names, and no page of a failed run is left.
  struct Staged {
    std::string target, hidden;
  };
  std::vector<Staged> staged;
  auto dropStaged = [&] {
    for (const Staged& s : staged) {
      std::error_code ec;
      std::filesystem::remove(s.hidden, ec);
    }
  };
  try {
    for (int p = 0; pages.hasPage(p); ++p) {
      std::string bytes;
      if (format == host::ImageFormat::SVG) {
        Sink sink;
        sink.bytes = &bytes;
        vectorPages(pages, format, p, p + 1, sink);
      } else {
        bytes = pngPage(pages, p);
      }
      // The first page is OUTPUT.png only when there is no second.
      const bool several = p > 0 || pages.hasPage(p + 1);
      if (!kept()) continue;  // drawn for what its labels say, not written
      const std::string path = several ? pageName(output, p + 1) : output;
      const std::filesystem::path target(path);
      Staged s{path, (target.parent_path() / ("." + target.filename().string() + ".linovarx-tmp")).string()};
      common::writeFileAtomically(s.hidden, bytes, common::Durability::NoFlush);
      staged.push_back(std::move(s));
    }
    if (!kept()) {
      dropStaged();
      return 0;
    }
    for (const Staged& s : staged) {
      // As every file the project writes: a replaced regular file keeps its
      // mode; a link, a device or a new name gets 0666 less the umask.
      struct stat st {};
      if (::lstat(s.target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(s.hidden.c_str(), st.st_mode & 07777);
      if (::rename(s.hidden.c_str(), s.target.c_str()) != 0) common::raiseFromErrno(errno, s.target);
    }
  } catch (...) {
    dropStaged();
    throw;
  }
  return static_cast<int>(staged.size());
}

}  // namespace form
