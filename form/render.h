#pragma once
// Labels on pages: the design's controls drawn once per label (once per data
// row when merging), in their cells of the sheet, at an output resolution.
//
// Drawing is in device dots: a page's user unit is one dot at `dpi`, and
// each label and each control starts on a whole dot. A barcode is not
// scaled as a picture: the control is drawn again in dots, its module
// (Xsize) made the whole number of dots nearest to its designed width
// (Xsize pixels of 1/96 in), never below 1, and its other lengths (margins,
// bar heights, add-on gaps, font size) scaled by dpi / 96 and rounded to
// whole dots. Every bar is then a whole number of dots wide and starts on a
// whole dot, so no bar is resampled. A chart is drawn at its design size
// and its drawing scaled smoothly by dpi / 96, text as text.
//
// Each control draws on a cairo recording, replayed onto the page, so PDF and
// SVG pages hold the controls' own vector drawing (bars as rectangles, text
// as glyphs) and PNG pages the same drawing rasterised.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/csv.h"
#include "form/label_form.h"
#include "host/image_format.h"
#include "host/json_store.h"

typedef struct _cairo cairo_t;

namespace form {

constexpr int kMinDpi = 72, kMaxDpi = 2400;

// What a label's controls said: an error leaves the label blank (its cell
// stays empty and the other labels go on); warnings are drawn, unless strict
// makes them errors.
struct LabelIssue {
  int row = 0;           // the data row (1-based), 0 without data
  std::size_t line = 0;  // where the row starts in the data file
  bool error = false;
  std::string message;   // "LinovarX1: warning: ..."
};

class LabelPages {
 public:
  // `data` may be null: then one sheet full of the same label (one label on
  // a roll). Raises 5 when the labels do not fit the sheet, and for a
  // placeholder naming a column the data has not.
  LabelPages(const host::DesignFile& design, const LabelForm& form, const DataTable* data, int dpi,
             bool strict = false);
  ~LabelPages();
  LabelPages(const LabelPages&) = delete;
  LabelPages& operator=(const LabelPages&) = delete;

  int dpi() const { return dpi_; }
  int labelCount() const { return labels_; }
  int pageCount() const;
  // The page in dots, and in points (1/72 in).
  int pageWidthDots() const;
  int pageHeightDots() const;
  double pageWidthPt() const;
  double pageHeightPt() const;

  // Draws page `index` (0-based) on `cr`, whose user space is in dots with
  // the origin at the page's top left corner. What the labels say is added
  // to `issues` once per label, on the first drawing of its page.
  void drawPage(cairo_t* cr, int index);
  const std::vector<LabelIssue>& issues() const { return issues_; }
  // Labels left blank for an error.
  int failedLabels() const;

 private:
  struct Label;
  void prepare(int label, Label& out);

  const host::DesignFile& design_;
  LabelForm form_;
  const DataTable* data_;
  int dpi_;
  bool strict_;
  int labels_;
  std::vector<bool> reported_;
  std::vector<LabelIssue> issues_;
  int failed_ = 0;
};

// Every file of an export: one for PDF, one a page for PNG and SVG.
struct ExportedFile {
  std::string path;
  std::string bytes;
};
// The pages as `format`, named from `output`: a PNG or SVG of several pages
// as OUTPUT-1.png, OUTPUT-2.png ... Raises 7 for a raster page beyond the
// largest surface.
std::vector<ExportedFile> exportPages(LabelPages& pages, host::ImageFormat format, const std::string& output);
// Writes the files, each atomically; on a failure the ones already written
// are removed again, then the error is raised.
void writeAll(const std::vector<ExportedFile>& files);

}  // namespace form
