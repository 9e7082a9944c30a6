// The stelo command line, run in process: data from CSV and --column, the
// property store round trip, every output format, and its errors.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/stelo/render.h"
#include "chart/stelo.h"
#include "host/picture.h"
#include "tests/support/read_picture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// These are 0x00RRGGBB, the layout readPNG hands back. The store's BarColour has red and blue the
// other way round.
constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Each test gets its own temporary folder and calls the command line as a function, with string
// streams in place of the real ones, so exit status and messages can be checked without starting a
// process.
class SteloCli : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a following run() opens it.
  void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
  // The arguments start at the command, without a program name. Both captured streams are copied
  // out before the status is returned, so a failed ASSERT can print errors straight away.
  int run(std::vector<std::string> args, const std::string& stdinText = {}) {
    std::istringstream in(stdinText);
    std::ostringstream out, err;
    const int status = stelo_cli::run(args, in, out, err);
    errors = err.str();
    output = out.str();
    return status;
  }
  // Each run() replaces both strings, so check them before calling it again.
  std::string errors, output;
  testsupport::TempDir tmp_{"stelo-cli"};
  // This refers into tmp_ and must stay declared after it, because members are initialised in
  // declaration order.
  const fs::path& dir_ = tmp_.path();
};

// Decodes a PNG into 0x00RRGGBB pixels.
host::Picture readPNG(const std::string& file) {
  // EXPECT is used because ASSERT cannot return from a function that yields a value. An unreadable
  // file is therefore reported here with its reason, and the caller still receives the picture.
  std::string why;
  host::Picture p = testsupport::readPicture(file, &why);
  EXPECT_GT(p.width(), 0) << file << ": " << why;
  return p;
}

// A missing or malformed file makes parse throw, which fails the calling test.
nlohmann::json readJson(const std::string& file) { return nlohmann::json::parse(std::ifstream(file)); }

// The rows mix what the reader has to cope with: a remark, a header, a blank line, a quoted label
// holding a comma, and colours in upper-case hex, lower-case hex and decimal. Three rows remain as
// columns.
const char* kSample =
    "# sales\n"
    "value,colour,label\n"
    "10,#FF0000,North\n"
    "\n"
    "20,65280,\"South, east\"\n"  // 65280 = 0x00FF00, green
    "42,#0000ff,West\n";

TEST_F(SteloCli, BarChartFromCsvShowsBothBoxesAsLaidOut) {
  write("d.csv", kSample);
  ASSERT_EQ(run({"render", "--data", path("d.csv"), "--save", path("s.json"), "-o", path("bar.png")}), 0) << errors;
  const host::Picture p = readPNG(path("bar.png"));
  // A pixel is 15 twips: 7290 / 15 = 486 across and 3990 / 15 = 266 down.
  ASSERT_EQ(p.width(), 486);   // 7290 twips
  ASSERT_EQ(p.height(), 266);  // 3990 twips
  // Graph box 5025 x 3990 twips: three columns of 1315 twips; the third bar,
  // the largest, reaches 3450 - 2900 = 550 twips (pixel row 37).
  EXPECT_EQ(p.pixel((540 + 1315 / 2) / 15, 200), kRed);
  // Each x is the middle of a column. For the second, 540 + 1315 + 657 = 2512 twips, which is
  // pixel 167. Row 200 is 3000 twips down, just above the base at 3450, so short bars are hit too.
  EXPECT_EQ(p.pixel((540 + 1315 + 1315 / 2) / 15, 200), kGreen);
  EXPECT_EQ(p.pixel((540 + 2 * 1315 + 1315 / 2) / 15, 37), kBlue);
  // The top edge at 550 twips falls inside row 36 (550 / 15 = 36.7). Row 37 is the first wholly
  // inside the bar and row 35 is clear of it, so the row the edge crosses is not tested.
  EXPECT_EQ(p.pixel((540 + 2 * 1315 + 1315 / 2) / 15, 35), kWhite);
  // Legend box at x 5025 twips (pixel 335): a square per row of 1330 twips.
  EXPECT_EQ(p.pixel(335 + 20, 20), kRed);
  // The second legend row starts at 1330 / 15 = 88, so this looks at pixel row 108.
  EXPECT_EQ(p.pixel(335 + 20, 1330 / 15 + 20), kGreen);

  // Value, label and colour in the store are those of the current column, here the last one read,
  // not of the whole chart.
  const auto store = readJson(path("s.json"));
  EXPECT_EQ(store["Columns"], 3);
  EXPECT_EQ(store["CurrentColumn"], 3);
  EXPECT_EQ(store["Value"], 42);
  EXPECT_EQ(store["LegendLabel"], "West");
  EXPECT_EQ(store["BarColour"], 0xFF0000);  // 0x00BBGGRR of #0000ff
  EXPECT_EQ(store["ChartType"], 0);
  EXPECT_EQ(store["ShowLegend"], true);
}

// Standard input supplies columns 1 and 2. Column 4 is given without a column 3, and the count
// still becomes 4.
TEST_F(SteloCli, ColumnsFromTheCommandLineAndStdin) {
  // --column extends the chart to its column and overrides a row's value,
  // keeping the row's colour and label when it gives none (or an empty one).
  ASSERT_EQ(run({"render", "--data", "-", "--column", "1:8::renamed", "--column", "2:7", "--column", "4:9:#00FF00:a:b", "--save",
                 path("s.json"), "-o", path("c.png")},
                "5,#ff0000,one\n6,#0000ff,two\n"),
            0)
      << errors;
  const auto store = readJson(path("s.json"));
  EXPECT_EQ(store["Columns"], 4);
  EXPECT_EQ(store["CurrentColumn"], 4);
  EXPECT_EQ(store["Value"], 9);
  // Only the first three colons separate fields, so a label may contain more of them.
  EXPECT_EQ(store["LegendLabel"], "a:b");
  const host::Picture p = readPNG(path("c.png"));
  // Four columns of near(3945 / 4) = 986 twips; column 2 is blue, value 7 of 9.
  EXPECT_EQ(p.pixel((540 + 493) / 15, 200), kRed);
  // Column 2 was given as 2:7 alone, so blue can only have come from its row on standard input.
  EXPECT_EQ(p.pixel((540 + 986 + 493) / 15, 200), kBlue);
  EXPECT_EQ(p.pixel((540 + 3 * 986 + 493) / 15, 200), kGreen);
}

TEST_F(SteloCli, ByteOrderMarkBeforeTheFirstRowIsSkipped) {
  // As spreadsheet programs save UTF-8 CSV: the mark, then a header row.
  const std::string data = "\xEF\xBB\xBFvalue,colour,label\n10,#FF0000,North\n";
  // The hex escape ends at the v of value because v is not a hex digit. A header starting with a
  // letter from a to f would be swallowed into the escape.
  write("bom.csv", data);
  // The same bytes go in once as a file and once through standard input. The first pair spells out
  // its type so that the list's type can be deduced and the second can stay a bare brace list.
  for (const auto& [source, input] : {std::pair<std::string, std::string>{path("bom.csv"), ""}, {"-", data}}) {
    ASSERT_EQ(run({"render", "--data", source, "--save", path("s.json"), "-o", path("b.png")}, input), 0)
        << source << ": " << errors;
    const auto store = readJson(path("s.json"));
    // One column means the header was still recognised behind the mark and not taken for data.
    EXPECT_EQ(store["Columns"], 1) << source;
    EXPECT_EQ(store["LegendLabel"], "North") << source;
  }
}

// The second run passes neither --type nor --no-legend, so a pie without a legend in t.json can
// only come from the loaded store.
TEST_F(SteloCli, StoreRoundTripKeepsTypeAndLegend) {
  ASSERT_EQ(run({"render", "--type", "pie", "--no-legend", "--column", "1:1:#ff0000", "--save", path("s.json"), "-o",
                 path("a.png")}),
            0)
      << errors;
  ASSERT_EQ(run({"render", "--load", path("s.json"), "--column", "1:1:#ff0000", "--save", path("t.json"), "-o",
                 path("b.png")}),
            0)
      << errors;
  // Parsed values are compared, so key order and spacing in the two files do not matter.
  EXPECT_EQ(readJson(path("s.json")), readJson(path("t.json")));
  EXPECT_EQ(readJson(path("t.json"))["ChartType"], 1);
  EXPECT_EQ(readJson(path("t.json"))["ShowLegend"], false);
  // A pie over the whole control: its centre is red, nothing on the right.
  const host::Picture p = readPNG(path("b.png"));
  // The control's centre is (243, 133), half of 486 x 266. The sample point sits slightly off it,
  // to the right and above.
  EXPECT_EQ(p.pixel(243 + 20, 133 - 5), kRed);
  EXPECT_EQ(p.pixel(470, 20), kWhite);
}

TEST_F(SteloCli, EveryFormatIsWritten) {
  write("d.csv", kSample);
  struct Case {
    const char* file;
    const char* magic;
  } cases[] = {{"c.bmp", "BM"}, {"c.png", "\x89PNG"}, {"c.svg", "<?xml"}, {"c.pdf", "%PDF"}};
  for (const auto& c : cases) {
    ASSERT_EQ(run({"render", "--type", "pie", "--data", path("d.csv"), "-o", path(c.file)}), 0) << c.file << errors;
    std::ifstream f(path(c.file), std::ios::binary);
    // The buffer takes its length from the expected signature. A shorter file leaves zero bytes at
    // the end and fails the comparison.
    std::string head(std::string_view(c.magic).size(), '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, c.magic) << c.file;
  }
  const host::Picture bmp = host::readBMP(path("c.bmp"));
  EXPECT_EQ(bmp.width(), 486);
  // Both formats are lossless, so the pixels must match exactly and not just look alike.
  EXPECT_EQ(bmp.pixels(), readPNG(path("c.png")).pixels());
}

TEST_F(SteloCli, ErrorsGiveStatusAndMessage) {
  write("d.csv", kSample);
  // There is no header, so the bad value is in the third line, and the message must carry that
  // line number.
  write("bad.csv", "1,#ff0000,a\n2,#00ff00,b\nlots,#0000ff,c\n");
  write("colour.csv", "1,#ff00,a\n");
  write("bad.json", "{ not json");
  std::string many;
  // 256 rows are one more than the 255 columns a chart may have.
  for (int i = 0; i < 256; ++i) many += "1\n";
  write("many.csv", many);
  // Status 1 goes with numbered run-time errors: 53 for a missing data file, 76 for a missing
  // folder, 321 for a store that does not parse. Status 2 covers bad arguments and bad data. Long
  // options may be shortened while they stay unique: --siz reaches the --size check, but --s fits
  // several options. 10001 pixels is just over the widest accepted size, 10000 pixels or 150000
  // twips.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"render", "--data", path("missing.csv"), "-o", path("x.png")}, 1, "error 53"},
      {{"render", "--data", path("d.csv"), "-o", path("no/such/x.png")}, 1, "error 76"},
      // The picture is written before the store: a failed --save takes it back.
      {{"render", "--data", path("d.csv"), "-o", path("x.png"), "--save", path("no/such/s.json")}, 1, "error 76"},
      {{"render", "--load", path("bad.json"), "-o", path("x.png")}, 1, "error 321"},
      {{"render", "--data", path("bad.csv"), "-o", path("x.png")}, 2, "bad.csv:3: value \"lots\""},
      {{"render", "--data", path("colour.csv"), "-o", path("x.png")}, 2, "colour \"#ff00\""},
      {{"render", "--data", path("many.csv"), "-o", path("x.png")}, 2, "at most 255 columns"},
      {{"render", "--column", "256:1", "-o", path("x.png")}, 2, "column number"},
      {{"render", "--type", "donut", "-o", path("x.png")}, 2, "--type"},
      {{"render", "--size", "0x100", "-o", path("x.png")}, 2, "--size"},
      {{"render", "--size", "150001x100", "-o", path("x.png")}, 2, "--size takes WxH in twips"},
      {{"render", "--size", "10001x10px", "-o", path("x.png")}, 2, "--size"},
      {{"render", "--size", "px", "-o", path("x.png")}, 2, "--size"},
      {{"render", "--frobnicate", "-o", path("x.png")}, 2, "unknown option \"--frobnicate\""},
      {{"render", "--frobnicate=3", "-o", path("x.png")}, 2, "unknown option \"--frobnicate\""},
      {{"render", "-x", "-o", path("x.png")}, 2, "unknown option \"-x\""},
      {{"render", "-o", path("x.png"), "--data"}, 2, "--data needs a value"},
      {{"render", "--no-legend=yes", "-o", path("x.png")}, 2, "--no-legend takes no value"},
      {{"render", "--s", "1x1", "-o", path("x.png")}, 2, "ambiguous option \"--s\""},
      {{"render", "--siz", "0x1", "-o", path("x.png")}, 2, "--size takes WxH"},
      {{"render", "stray", "-o", path("x.png")}, 2, "unexpected argument \"stray\""},
      {{"render", "--data", path("d.csv"), "--data", path("d.csv"), "-o", path("x.png")}, 2, "--data given twice"},
      {{"render", "--data", "/dev/zero", "-o", path("x.png")}, 2, "/dev/zero:1: line longer than 65536 bytes"},
      {{"render", "-o", path("x.gif")}, 2, "unknown output format"},
      {{"render"}, 2, "-o FILE is required"},
      {{"draw"}, 2, "unknown command"},
      {{}, 2, "no command"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.status) << c.message;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // All cases share this output name and run in sequence, so a picture left behind by one would
    // also fail the cases after it.
    EXPECT_FALSE(fs::exists(path("x.png"))) << c.message;
  }
}

// Help that was asked for is a success: status 0, text on the output stream and nothing on the
// error stream.
TEST_F(SteloCli, HelpAndVersion) {
  ASSERT_EQ(run({"--help"}), 0);
  EXPECT_NE(output.find("stelo render"), std::string::npos) << output;
  EXPECT_NE(output.find("stelo render --help"), std::string::npos) << output;
  EXPECT_TRUE(errors.empty());
  // In the second case -h must win over x.gif, an output name that otherwise ends with status 2.
  for (std::vector<std::string> args : {std::vector<std::string>{"render", "--help"}, {"render", "-o", "x.gif", "-h"},
                                        {"help", "render"}}) {
    ASSERT_EQ(run(args), 0) << args.back();
    EXPECT_NE(output.find("--size WxH        the control's size in twips"), std::string::npos) << output;
    EXPECT_NE(output.find("WxHpx"), std::string::npos) << output;
    EXPECT_NE(output.find("--opt=VALUE"), std::string::npos) << output;
  }
  // The expected text is built from the library's own version, so a new release needs no change
  // here.
  const chart::Version v = chart::version();
  ASSERT_EQ(run({"--version"}), 0);
  EXPECT_EQ(output, "stelo " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                        std::to_string(v.revision) + "\n");
}

// getopt_long: values joined with =, options in any order, later --column
// for the same column winning.
TEST_F(SteloCli, OptionsTakeTheirValuesJoinedOrApart) {
  ASSERT_EQ(run({"render", "--output=" + path("a.png"), "--type=bar", "--column=1:5:#ff0000", "--column", "1:8",
                 "--save=" + path("s.json"), "--size=640x360px"}),
            0)
      << errors;
  // The second --column replaces the value 5 with 8 but gives no colour, so the bar checked below
  // stays red.
  EXPECT_EQ(readJson(path("s.json"))["Value"], 8);
  const host::Picture p = readPNG(path("a.png"));
  EXPECT_EQ(p.width(), 640);
  EXPECT_EQ(p.height(), 360);
  // The legend takes 2265 twips and the margins 2 x 540 = 1080, leaving 9600 - 3345 = 6255 for the
  // one column. Its middle is (540 + 3127) / 15 = pixel 244.
  EXPECT_EQ(p.pixel((540 + (640 * 15 - 2265 - 1080) / 2) / 15, 200), kRed);  // the one column
}

TEST_F(SteloCli, SizesInTwipsAndPixels) {
  // Plain numbers are twips and the px suffix means pixels, with x and px accepted in either case.
  // The last two rows reach the same 10000-pixel limit by both routes.
  struct Case {
    const char* size;
    int width, height;
  } cases[] = {{"7290x3990", 486, 266}, {"640x360px", 640, 360}, {"640X360PX", 640, 360}, {"150000x1500", 10000, 100},
               {"10000x100px", 10000, 100}};
  for (const auto& c : cases) {
    ASSERT_EQ(run({"render", "--column", "1:3:#ff0000", "--column", "2:4:#0000ff", "--size", c.size, "-o",
                   path("s.png")}),
              0)
        << c.size << errors;
    const host::Picture p = readPNG(path("s.png"));
    EXPECT_EQ(p.width(), c.width) << c.size;
    EXPECT_EQ(p.height(), c.height) << c.size;
    // The second bar, the largest, stands in the middle of its column, 50
    // twips above the bottom of the plot.
    const int column = static_cast<int>(std::nearbyint(std::nearbyint(c.width * 15 - 2265 - 1080) / 2));
    // For 486 x 266, (7290 - 3345) / 2 = 1972.5, which nearbyint takes to the even 1972 in the
    // default rounding mode. That gives x = (540 + 1972 + 986) / 15 = 233 and y = 266 - 36 - 5 =
    // 225.
    EXPECT_EQ(p.pixel((540 + column + column / 2) / 15, c.height - 540 / 15 - 5), kBlue) << c.size;
  }
}

TEST_F(SteloCli, EndlessOrOversizedDataStopsWithAMessage) {
  // The blank lines are each far below the line limit, so only the limit on the total can stop
  // them. The accepted label makes a line of 10 + 65000 = 65010 bytes, under 65536.
  struct Case {
    const char* what;
    std::string input;
    std::string message;
  } cases[] = {
      {"one over-long line", std::string(70000, '1'), "<stdin>:1: line longer than 65536 bytes"},
      {"endless blank lines", std::string(17 * 1024 * 1024, '\n'), "more than 16 MiB of data"},
      {"a label at the limit", "1,#ff0000," + std::string(65000, 'a') + "\n", ""},
  };
  for (const auto& c : cases) {
    const int status = run({"render", "--data", "-", "-o", path("e.png")}, c.input);
    if (c.message.empty()) {
      EXPECT_EQ(status, 0) << c.what << errors;
    } else {
      EXPECT_EQ(status, 2) << c.what;
      EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
    }
  }
}

TEST_F(SteloCli, NegativeValuesAreNotDrawnAndWarned) {
  // A negative value is no error: the status stays 0 and only a warning appears, worded for one
  // column or several. Type 7, given as a number, draws the same kind of data without a warning.
  struct Case {
    const char* type;
    std::vector<std::string> columns;
    std::string warning;
  } cases[] = {
      {"bar", {"1:5", "2:-2", "3:3"}, "stelo: warning: column 2 has a negative value, which a bar chart does not draw"},
      {"pie", {"1:5", "2:-2", "3:-3"}, "stelo: warning: columns 2, 3 have negative values, which a pie chart"},
      {"pie", {"1:5", "2:2"}, ""},
      {"7", {"1:-5"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render", "--type", c.type, "-o", path("n.png")};
    for (const auto& col : c.columns) args.insert(args.end(), {"--column", col});
    ASSERT_EQ(run(args), 0) << errors;
    if (c.warning.empty())
      EXPECT_TRUE(errors.empty()) << errors;
    else
      EXPECT_NE(errors.find(c.warning), std::string::npos) << errors;
  }
}

TEST_F(SteloCli, NarrowSizeIsWidenedToTheMinimum) {
  ASSERT_EQ(run({"render", "--size", "1000x1500", "-o", path("n.png")}), 0) << errors;
  const host::Picture p = readPNG(path("n.png"));
  // 1000 twips would be only 66 pixels. The width is raised to 160 pixels, or 2400 twips, while
  // the height keeps its 1500 / 15 = 100.
  EXPECT_EQ(p.width(), 160);
  EXPECT_EQ(p.height(), 100);
}

}  // namespace

namespace {

TEST_F(SteloCli, MonoWritesOneBitCharts) {
  for (const char* type : {"bar", "pie"}) {
    const std::string out = path(std::string("mono-") + type + ".png");
    ASSERT_EQ(run({"render", "--mono", "--type", type, "--column", "1:10:#FF0000:Red", "--column", "2:25:#00A000:Green",
                   "-o", out}),
              0)
        << errors;
    const std::string bytes = testsupport::slurp(out);
    // ASSERT ends the test here on a short file, before the fixed offsets below are indexed.
    ASSERT_GT(bytes.size(), 30u);
    // A PNG starts with 8 signature bytes, then the header chunk's length and name (4 + 4) and the
    // width and height (4 + 4). The bit depth is therefore byte 24 and the colour type byte 25.
    EXPECT_EQ(bytes[24], 1) << type << ": bits per pixel";
    EXPECT_EQ(bytes[25], 3) << type << ": a palette";
    const host::Picture p = readPNG(out);
    // Comparing whole sets demands that black and white both occur and that nothing of the red and
    // green is left.
    EXPECT_EQ(std::set<std::uint32_t>(p.pixels().begin(), p.pixels().end()), (std::set<std::uint32_t>{0, kWhite}));
  }
}

}  // namespace
