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
typedef struct _cairo_surface cairo_surface_t;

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
  // The rows read from `rows` as the pages need them, so a merge of any
  // length holds one page's rows at a time: the pages are drawn in order,
  // each once. The reader's faults are raised where a page reads them.
  LabelPages(const host::DesignFile& design, const LabelForm& form, CsvReader& rows, int dpi, bool strict = false);
  ~LabelPages();
  LabelPages(const LabelPages&) = delete;
  LabelPages& operator=(const LabelPages&) = delete;

  int dpi() const { return dpi_; }
  bool strict() const { return strict_; }
  // Read from a data file as it goes, these count the labels and pages
  // drawn so far (all of them once the last page is drawn).
  int labelCount() const { return labels_; }
  int pageCount() const;
  // Whether there is a page `index`: there is always a first one. Read from
  // a data file, `index` is at most the next page to draw, and this reads
  // that page's first row.
  bool hasPage(int index);
  // The page in dots, and in points (1/72 in).
  int pageWidthDots() const;
  int pageHeightDots() const;
  double pageWidthPt() const;
  double pageHeightPt() const;

  // Draws page `index` (0-based) on `cr`, whose user space is in dots with
  // the origin at the page's top left corner. What the labels say is added
  // to `issues` once per label, on the first drawing of its page.
  void drawPage(cairo_t* cr, int index);
  // The same on a surface, through a context of its own.
  void drawPageOn(cairo_surface_t* target, int index);
  const std::vector<LabelIssue>& issues() const { return issues_; }
  // Labels left blank for an error.
  int failedLabels() const;

 private:
  struct Label;
  struct Row {
    std::vector<std::string> fields;
    std::size_t line = 0;
  };
  void prepare(const Row* row, int index, Label& out);
  void readPage(int page);

  const host::DesignFile& design_;
  LabelForm form_;
  const DataTable* data_ = nullptr;
  CsvReader* reader_ = nullptr;
  const DataTable* columns_ = nullptr;  // data_ or the reader's header
  int nextPage_ = 0;                    // read as it goes: the next page to draw
  std::optional<Row> ahead_;            // and its first row, when read
  std::vector<Row> page_;               // the rows of the page being drawn
  int dpi_;
  bool strict_;
  int labels_;
  std::vector<bool> reported_;
  std::vector<LabelIssue> issues_;
  int failed_ = 0;
};

// Draws the pages as `format` one at a time and writes each as it is drawn,
// so memory does not grow with the number of pages. A PDF is one document
// streamed page by page into a file without a name, put in place under
// `output` once complete. A PNG or SVG of several pages is OUTPUT-1.png,
// OUTPUT-2.png ..., each written atomically in turn. On any failure the
// error is raised and nothing is left: no PDF, and the pages this run wrote
// removed again. Strict pages with a failed label keep nothing either and
// return 0; otherwise the number of files. Raises 7 for a raster page
// beyond the largest surface.
int exportPages(LabelPages& pages, host::ImageFormat format, const std::string& output);

}  // namespace form
