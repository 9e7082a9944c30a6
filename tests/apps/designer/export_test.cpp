// The headless export, as a label maker uses it: a sheet of labels merged
// from a CSV file, written as PDF, PNG and SVG, rasterised by poppler and
// librsvg and read back by zxing-cpp; bad input gives a clear error and
// leaves no file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/designer/export_command.h"
#include "host/picture.h"
#include "tests/apps/designer/sheet_fixture.h"
#include "tests/support/decode.h"
#include "tests/support/read_picture.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using namespace sheet_fixture;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome exportWith(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = designer::runExport(args, out, err);
  return {status, out.str(), err.str()};
}

std::string capture(const std::string& command) {
  std::string text;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    ::pclose(p);
  }
  return text;
}


class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::writeBytes(dir.file("label.json"), kSheetDesign);
    // A byte order mark, CRLF line ends and one quoted field, as a
    // spreadsheet writes them.
    std::string csv = "\xEF\xBB\xBFsku,note\r\n";
    for (int i = 1; i <= 30; ++i) csv += sku(i) + (i == 7 ? ",\"a, \"\"quoted\"\" note\"\r\n" : ",plain\r\n");
    testsupport::writeBytes(dir.file("rows.csv"), csv);
  }

  // The label cell `index` (0-based on its page) of a page rasterised at
  // `dpi`, cut out of it.
  static host::Picture cell(const host::Picture& page, int index, int dpi) {
    const double dots = dpi / 25.4;
    const int x0 = static_cast<int>(std::lround((index % 3) * 70 * dots));
    const int y0 = static_cast<int>(std::lround((0.5 + (index / 3) * 37) * dots));
    const int w = static_cast<int>(std::lround(70 * dots)), h = static_cast<int>(std::lround(37 * dots));
    std::vector<std::uint32_t> px;
    for (int y = y0; y < y0 + h && y < page.height(); ++y)
      for (int x = x0; x < x0 + w; ++x) px.push_back(page.pixels()[static_cast<std::size_t>(y) * page.width() + x]);
    const int rows = static_cast<int>(px.size()) / w;
    return host::Picture(w, rows, std::move(px));
  }

  static bool dark(std::uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128; }

  // Checks every label of `pages` (rasterised at `dpi`): it decodes to its
  // row's text, its first bar is within 0.5 mm of the designed place, and
  // every bar and space through the symbol is a whole number of modules of
  // `module` dots.
  static void checkLabels(const std::vector<host::Picture>& pages, int dpi, int module, const std::string& what) {
    int row = 0;
    for (const host::Picture& page : pages) {
      ASSERT_GT(page.width(), 0) << what;
      for (int i = 0; i < 24 && row < 30; ++i) {
        ++row;
        const host::Picture c = cell(page, i, dpi);
        testsupport::DecodeOptions o;
        o.formats = "Code128";
        EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(c, o)), std::vector<std::string>{sku(row)})
            << what << " row " << row;
        // The first dark pixel from the top left: the first bar's corner.
        int left = c.width(), top = c.height();
        for (int y = 0; y < c.height(); ++y)
          for (int x = 0; x < c.width(); ++x)
            if (dark(c.pixels()[static_cast<std::size_t>(y) * c.width() + x])) left = std::min(left, x), top = std::min(top, y);
        const double mmPerDot = 25.4 / dpi, mmPerPx = 25.4 / 96;
        EXPECT_NEAR(left * mmPerDot, kLeftPx * mmPerPx, 0.5) << what << " row " << row;
        EXPECT_NEAR(top * mmPerDot, kTopPx * mmPerPx, 0.5) << what << " row " << row;
        // Runs along a line through the bars, from the first bar to the last.
        const int y = top + 20;
        std::vector<int> runs;
        bool inDark = true;
        int run = 0, last = left;
        for (int x = left; x < c.width(); ++x)
          if (dark(c.pixels()[static_cast<std::size_t>(y) * c.width() + x])) last = x;
        for (int x = left; x <= last; ++x) {
          const bool d = dark(c.pixels()[static_cast<std::size_t>(y) * c.width() + x]);
          if (d == inDark) {
            ++run;
          } else {
            runs.push_back(run);
            run = 1;
            inDark = d;
          }
        }
        runs.push_back(run);
        ASSERT_GT(runs.size(), 20u) << what;
        for (int r : runs) ASSERT_EQ(r % module, 0) << what << " row " << row << ": a run of " << r << " dots";
      }
    }
    EXPECT_EQ(row, 30) << what;
  }

  TempDir dir{"designer-export"};
};

TEST_F(Export, PdfSheetOfThirtyRowsDecodesInPlaceWithWholeDotModules) {
  const Outcome r = exportWith({"--export", dir.file("label.json"), "-o", dir.file("labels.pdf"), "--data",
                            dir.file("rows.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string info = capture("pdfinfo '" + dir.file("labels.pdf") + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  // Vectors: the bars are paths, the texts are text with a font, no images.
  EXPECT_EQ(capture("pdfimages -list '" + dir.file("labels.pdf") + "' | tail -n +3"), "");
  EXPECT_NE(capture("pdftotext '" + dir.file("labels.pdf") + "' -").find("ITEM-0030"), std::string::npos);

  ASSERT_EQ(std::system(("pdftoppm -r 300 -png '" + dir.file("labels.pdf") + "' '" + dir.file("page") + "'").c_str()), 0);
  // 1 px of 1/96 in is 3.125 dots at 300 dpi: the module is 3 dots.
  checkLabels({testsupport::readPicture(dir.file("page-1.png")), testsupport::readPicture(dir.file("page-2.png"))},
              300, 3, "pdf");
}

TEST_F(Export, PngAtThermalResolutionAndSvgDecode) {
  Outcome r = exportWith({"--export", dir.file("label.json"), "-o", dir.file("labels.png"), "--data",
                      dir.file("rows.csv"), "--dpi", "203"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("labels.png")));  // two pages: labels-1.png, labels-2.png
  const host::Picture png1 = testsupport::readPicture(dir.file("labels-1.png"));
  EXPECT_EQ(png1.width(), 1678);  // 210 x 297 mm at 203 dpi
  EXPECT_EQ(png1.height(), 2374);
  // 3.125 px at 203 dpi is 2.11 dots: the module is 2 dots.
  checkLabels({png1, testsupport::readPicture(dir.file("labels-2.png"))}, 203, 2, "png");

  r = exportWith({"--export", dir.file("label.json"), "-o", dir.file("labels.svg"), "--data", dir.file("rows.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = testsupport::slurp(dir.file("labels-1.svg"));
  EXPECT_NE(svg.find("width=\"595.275"), std::string::npos) << svg.substr(0, 300);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  std::vector<host::Picture> pages;
  for (const char* n : {"1", "2"}) {
    const std::string png = dir.file(std::string("svg-") + n + ".png");
    ASSERT_EQ(std::system(("rsvg-convert -d 300 -p 300 -b white '" + dir.file(std::string("labels-") + n + ".svg") +
                           "' -o '" + png + "'").c_str()), 0);
    pages.push_back(testsupport::readPicture(png));
  }
  checkLabels(pages, 300, 3, "svg");
}

TEST_F(Export, FailedRowsAreReportedAndLeftBlankOrWriteNothingWhenStrict) {
  // Row 2 holds a character Code 128 set B cannot draw ("é" is left out, a
  // warning); row 3 a Code 128 text the control takes.
  testsupport::writeBytes(dir.file("rows.csv"), "sku,note\nITEM-1,a\nITEM-\xC3\xA9,b\nITEM-3,c\n");
  Outcome r = exportWith({"--export", dir.file("label.json"), "-o", dir.file("a.pdf"), "--data", dir.file("rows.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("designer: row 2 (line 3): LinovarX1: warning: "), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("a.pdf")));

  r = exportWith({"--export", dir.file("label.json"), "-o", dir.file("b.pdf"), "--data", dir.file("rows.csv"),
                  "--strict"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("row 2 (line 3): LinovarX1: error: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 of 3 labels failed; nothing was written (--strict)"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.pdf")));
}

// A chart merged from the rows: its legend labels and values are text
// fields too. A value the chart refuses fails its row alone, and the SVG
// holds the chart's own drawing: paths and text, no picture.
TEST_F(Export, ChartFieldsAreMergedAndARefusedValueFailsItsRowAlone) {
  testsupport::writeBytes(dir.file("chart.json"), R"({
    "form": {"unit": "in", "width": 4, "height": 2.5},
    "controls": {"Stelo1": {"class": "Stelo", "properties": {
      "Columns": 2, "ChartType": 0, "ShowLegend": true, "Left": 0, "Top": 0, "Width": 380, "Height": 220,
      "designer.Column1.Value": "{qty}", "designer.Column1.LegendLabel": "North {qty}",
      "designer.Column1.BarColour": 255, "designer.Column2.Value": 20, "designer.Column2.LegendLabel": "South {{total}}"}}}
  })");
  testsupport::writeBytes(dir.file("qty.csv"), "qty\n12\nmany\n30\n");
  const Outcome r = exportWith({"--export", dir.file("chart.json"), "-o", dir.file("chart.svg"), "--data",
                                dir.file("qty.csv"), "--dpi", "150"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "designer: row 2 (line 3): Stelo1: designer.Column1.Value: error 13: Type mismatch\n"
            "designer: 1 of 3 labels failed and were left blank\n");
  const std::string first = testsupport::slurp(dir.file("chart-1.svg"));
  // 4 x 2.5 in, in points.
  EXPECT_NE(first.find("width=\"288pt\" height=\"180pt\""), std::string::npos) << first.substr(0, 300);
  EXPECT_EQ(first.find("<image"), std::string::npos);
  EXPECT_NE(first.find("<path"), std::string::npos);
  // cairo writes text as glyphs of an embedded font: rasterised, the pages
  // differ where the rows differ, and the failed row's page is blank.
  std::vector<host::Picture> pages;
  for (const char* n : {"1", "2", "3"}) {
    const std::string png = dir.file(std::string("chart-") + n + ".png");
    ASSERT_EQ(std::system(("rsvg-convert -d 96 -p 96 -b white '" + dir.file(std::string("chart-") + n + ".svg") +
                           "' -o '" + png + "'").c_str()), 0);
    pages.push_back(testsupport::readPicture(png));
  }
  auto inked = [](const host::Picture& p) {
    int n = 0;
    for (std::uint32_t px : p.pixels()) n += (px & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  EXPECT_GT(inked(pages[0]), 1000);
  EXPECT_EQ(inked(pages[1]), 0);
  EXPECT_GT(inked(pages[2]), 1000);
  EXPECT_NE(pages[0].pixels(), pages[2].pixels());
  // The bar of 12 is red (BarColour 255 is 0x00BBGGRR red): some pixel is.
  bool red = false;
  for (std::uint32_t px : pages[0].pixels()) red = red || (px & 0xFFFFFF) == 0xFF0000;
  EXPECT_TRUE(red);
}

// A number filled in from a row goes through the property's setter: a text
// that is no number is that row's error, where a saved design's reading
// would have skipped it.
TEST_F(Export, ABarcodePropertyARowFillsWithNonsenseFailsThatRow) {
  testsupport::writeBytes(dir.file("x.json"), R"({"controls": {"LinovarX1": {"class": "LinovarX", "properties": {
    "barCode": "{sku}", "Xsize": "{x}", "Left": 0, "Top": 0, "Width": 400, "Height": 120}}}})");
  testsupport::writeBytes(dir.file("x.csv"), "sku,x\nA1,2\nA2,wide\n");
  const Outcome r = exportWith({"--export", dir.file("x.json"), "-o", dir.file("x.png"), "--data", dir.file("x.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "designer: row 2 (line 3): LinovarX1: Xsize \"wide\": error 13: Type mismatch\n"
            "designer: 1 of 2 labels failed and were left blank\n");
  EXPECT_EQ(testsupport::texts(testsupport::decodeZBar(testsupport::readPicture(dir.file("x-1.png")))),
            std::vector<std::string>{"A1"});
}

TEST_F(Export, BadInputGivesAClearErrorAndLeavesNoFile) {
  testsupport::writeBytes(dir.file("other.csv"), "code\nA1\n");
  testsupport::writeBytes(dir.file("ragged.csv"), "sku\nA1\nA2,extra\n");
  testsupport::writeBytes(dir.file("latin1.csv"), "sku\nA\xE9\n");
  // Read as the pages need it: a fault on the third page is found after two
  // were drawn (and, as PNG, written), and still nothing is left.
  std::string late = "sku\n";
  for (int i = 1; i <= 50; ++i) late += sku(i) + "\n";
  testsupport::writeBytes(dir.file("late.csv"), late + "A1,extra\n");
  // 190.5 x 127 mm, and a control of a class no one knows (a warning).
  testsupport::writeBytes(dir.file("big.json"), R"({"controls": {"Gauge1": {"class": "Gauge", "properties": {}}}})");
  std::filesystem::create_directory(dir.file("ro"));
  std::filesystem::permissions(dir.file("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // As root a folder's mode refuses nothing: sysfs refuses new files to all.
  const std::string readOnly = ::geteuid() == 0 ? "/sys/kernel/labels.pdf" : dir.file("ro/labels.pdf");
  const std::string design = dir.file("label.json"), out = dir.file("out.pdf");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {"missing column", {"--export", design, "-o", out, "--data", dir.file("other.csv")}, 1,
       "error 5: LinovarX1.barCode: the column \"sku\" is not in the data file"},
      {"ragged row", {"--export", design, "-o", out, "--data", dir.file("ragged.csv")}, 1,
       "error 321: " + dir.file("ragged.csv") + ": line 3: 2 fields, the header has 1"},
      {"invalid UTF-8", {"--export", design, "-o", out, "--data", dir.file("latin1.csv")}, 1,
       "line 2: the bytes are not UTF-8"},
      {"ragged row on page 3 of a PDF", {"--export", design, "-o", out, "--data", dir.file("late.csv")}, 1,
       "error 321: " + dir.file("late.csv") + ": line 52: 2 fields, the header has 1"},
      {"ragged row on page 3 of PNG pages",
       {"--export", design, "-o", dir.file("out.png"), "--data", dir.file("late.csv"), "--dpi", "100"}, 1,
       "error 321: " + dir.file("late.csv") + ": line 52: 2 fields, the header has 1"},
      {"labels larger than the sheet's", {"--export", dir.file("big.json"), "-o", out, "--sheet", "A4-3x8"}, 1,
       "warning: Gauge1 is a Gauge, a class the designer does not know; it is left out\n"
       "designer: error 5: sheet \"A4-3x8\": the labels overlap: they are 190.5 mm wide at a horizontal pitch of 70 mm"},
      {"dpi too low", {"--export", design, "-o", out, "--dpi", "71"}, 2, "--dpi takes a whole number from 72 to 2400"},
      {"dpi too high", {"--export", design, "-o", out, "--dpi", "2401"}, 2, "got \"2401\""},
      {"missing folder", {"--export", design, "-o", dir.file("no/such/labels.pdf")}, 1, "error 76: "},
      {"read-only folder", {"--export", design, "-o", readOnly}, 1, "error 7"},
      {"unknown sheet", {"--export", design, "-o", out, "--sheet", "A5"}, 2, "--sheet takes one of A4-3x8"},
      {"unknown format", {"--export", design, "-o", dir.file("out.bmp")}, 2, "unknown output format"},
      {"no output", {"--export", design}, 2, "-o FILE is required"},
  };
  for (const Case& c : cases) {
    const Outcome r = exportWith(c.args);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    if (e.path().extension() != ".csv" && e.path().extension() != ".json" && !e.is_directory()) left.push_back(e.path());
  EXPECT_EQ(left, std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(readOnly));
}

// Pages go in place only when the whole run is written: a data fault on the
// third page keeps the pages an earlier export left under the same names,
// with their modes, and leaves none of its own.
TEST_F(Export, AFailedRunKeepsTheFilesOfAnEarlierOne) {
  std::string late = "sku\n";
  for (int i = 1; i <= 50; ++i) late += sku(i) + "\n";
  testsupport::writeBytes(dir.file("late.csv"), late + "A1,extra\n");
  std::filesystem::create_directory(dir.file("out"));
  for (const char* name : {"out/sheet-1.png", "out/sheet-2.png", "out/sheet-3.png"}) testsupport::writeBytes(dir.file(name), "earlier");
  std::filesystem::permissions(dir.file("out/sheet-1.png"), std::filesystem::perms(0640));
  const Outcome failed = exportWith({"--export", dir.file("label.json"), "-o", dir.file("out/sheet.png"), "--data",
                                     dir.file("late.csv"), "--dpi", "100"});
  EXPECT_EQ(failed.status, 1) << failed.err;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("out"))) {
    names.push_back(e.path().filename());
    EXPECT_EQ(testsupport::slurp(e.path()), "earlier") << e.path();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sheet-1.png", "sheet-2.png", "sheet-3.png"}));
  // Two full sheets without the fault replace the first two, and a replaced
  // file keeps its mode.
  std::string good = "sku\n";
  for (int i = 1; i <= 48; ++i) good += sku(i) + "\n";
  testsupport::writeBytes(dir.file("good.csv"), good);
  const Outcome done = exportWith({"--export", dir.file("label.json"), "-o", dir.file("out/sheet.png"), "--data",
                                   dir.file("good.csv"), "--dpi", "100"});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_GT(testsupport::readPicture(dir.file("out/sheet-1.png")).width(), 0);
  EXPECT_EQ(std::filesystem::status(dir.file("out/sheet-1.png")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  EXPECT_EQ(testsupport::slurp(dir.file("out/sheet-3.png")), "earlier");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/.sheet-1.png.linovarx-tmp")));
}

// The real program, with no display and no Qt platform asked for.
TEST_F(Export, TheProgramNeedsNoDisplay) {
  const std::string bin = std::string(std::getenv("LSK_BIN_DIR")) + "/designer";
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + bin + "' --export '" +
                          dir.file("label.json") + "' -o '" + dir.file("one.png") + "' --dpi 96; echo status=$?";
  EXPECT_NE(capture(cmd + " 2>&1").find("status=0"), std::string::npos);
  EXPECT_GT(testsupport::readPicture(dir.file("one.png")).width(), 0);  // one sheet of the same label
  EXPECT_NE(capture("'" + bin + "' --export 2>&1; echo status=$?").find("status=2"), std::string::npos);
  // The help, without a window either.
  const std::string help = capture("env -u DISPLAY '" + bin + "' --help; echo status=$?");
  EXPECT_EQ(help.rfind("usage: designer [DESIGN.json]\n", 0), 0u) << help;
  EXPECT_NE(help.find("A4-3x8: A4, 3 x 8 labels of 70 x 37 mm"), std::string::npos);
  EXPECT_NE(help.find("status=0"), std::string::npos);
}

}  // namespace
