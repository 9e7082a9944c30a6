// The installed-style stelo program run as a process: exit statuses, and its
// SVG and PDF output rasterised by rsvg-convert and pdftoppm to the same
// picture as its PNG at sampled points.

#include <gtest/gtest.h>
#include <cairo.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own temporary directory holding a three-row d.csv. If SetUp
// fails an assertion, the test body is skipped but TearDown still runs. dir_ may then be empty,
// and removing an empty path deletes nothing.
class SteloBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("LSK_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    stelo_ = std::string(bin) + "/stelo";
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and tmpl holds the
    // real directory name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "stelo_bin_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // The unnamed stream closes at the end of this statement, so the rows are on disk before a
    // child process reads them. 42 is the largest value.
    std::ofstream(path("d.csv")) << "10,#ff0000,North\n20,#00ff00,South\n42,#0000ff,West\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // In a pipeline the redirection and the returned status belong to the last command. The result
  // is -1 if the shell was killed by a signal or could not be started; a program that is not found
  // gives the shell's 127 instead.
  static int shell(const std::string& command) {
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string stelo_;
  fs::path dir_;
};

// Owns one cairo surface and releases it on destruction, so it must not be copied. A failed load
// gives an error surface rather than null, so ok() and the destructor still work; check ok()
// before reading pixels.
struct Png {
  explicit Png(const std::string& file) : s(cairo_image_surface_create_from_png(file.c_str())) {}
  ~Png() { cairo_surface_destroy(s); }
  bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(s); }
  // Steps by the stride because rows may be padded. The mask drops the top byte, which is alpha or
  // unused depending on the PNG, so that files from different writers compare by colour alone. x
  // and y are not range checked.
  std::uint32_t at(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  cairo_surface_t* s;
};

TEST_F(SteloBinary, ExitStatuses) {
  EXPECT_EQ(shell(stelo_ + " render --data " + path("d.csv") + " -o " + path("a.bmp")), 0);
  EXPECT_TRUE(fs::exists(path("a.bmp")));
  EXPECT_EQ(shell(stelo_ + " render --data " + path("none.csv") + " -o " + path("b.bmp")), 1);
  EXPECT_EQ(shell(stelo_ + " render --bogus -o " + path("b.bmp")), 2);
  // A lone value with no colour or label, read from standard input through "-", is enough for a
  // chart.
  EXPECT_EQ(shell("printf '5\\n' | " + stelo_ + " render --data - -o " + path("c.png")), 0);
}

TEST_F(SteloBinary, VectorOutputMatchesTheRasterAtSampledPoints) {
  for (const char* type : {"bar", "pie"}) {
    const std::string base = std::string(type);
    const std::string common = stelo_ + " render --type " + type + " --data " + path("d.csv") + " -o ";
    ASSERT_EQ(shell(common + path(base + ".png")), 0);
    ASSERT_EQ(shell(common + path(base + ".svg")), 0);
    ASSERT_EQ(shell(common + path(base + ".pdf")), 0);
    ASSERT_EQ(shell("rsvg-convert -o " + path(base + "_svg.png") + " " + path(base + ".svg")), 0);
    // pdftoppm adds .png to the name it is given, hence the bare "_pdf". At 96 dots per inch a
    // pixel is 15 twips, which brings the page to the raster's width.
    ASSERT_EQ(shell("pdftoppm -png -r 96 -singlefile " + path(base + ".pdf") + " " + path(base + "_pdf")), 0);
    const Png raster(path(base + ".png")), svg(path(base + "_svg.png")), pdf(path(base + "_pdf.png"));
    ASSERT_TRUE(raster.ok() && svg.ok() && pdf.ok()) << type;
    // Equal widths come first, because at another scale the same coordinates would hit other parts
    // of the picture.
    ASSERT_EQ(svg.width(), raster.width()) << type;
    ASSERT_EQ(pdf.width(), raster.width()) << type;
    // Inside bars, wedges and legend squares, away from any edge.
    const std::pair<int, int> points[] = {{80, 200}, {160, 150}, {250, 60}, {190, 170}, {355, 20}, {355, 108},
                                          {355, 196}, {460, 250}};
    std::set<std::uint32_t> seen;
    for (const auto& [x, y] : points) {
      seen.insert(raster.at(x, y));
      EXPECT_EQ(svg.at(x, y), raster.at(x, y)) << type << " svg at " << x << "," << y;
      EXPECT_EQ(pdf.at(x, y), raster.at(x, y)) << type << " pdf at " << x << "," << y;
    }
    // Guards against a hollow pass: three blank pictures would agree at every point but give one
    // colour here.
    EXPECT_EQ(seen.size(), 4u) << type << ": the points see red, green, blue and white";
  }
}

}  // namespace
