// The installed-style stelo program run as a process: exit statuses, and its
// SVG and PDF output rasterised by rsvg-convert and pdftoppm to the same
// picture as its PNG, over a table of charts; the vector path under valgrind.

#include <gtest/gtest.h>
#include <cairo.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class SteloBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("LSK_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    stelo_ = std::string(bin) + "/stelo";
    std::ofstream(path("d.csv")) << "10,#ff0000,North\n20,#00ff00,South\n42,#0000ff,West\n";
  }

 public:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 protected:
  // Runs `command` in the shell; its output is kept for the failure message.
  int shell(const std::string& command) {
    const std::string log = path("shell.log");
    const int rc = std::system(("{ " + command + "; } >" + log + " 2>&1").c_str());
    std::ifstream in(log);
    output = "$ " + command + "\n" + std::string((std::istreambuf_iterator<char>(in)), {});
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string output;
  std::string stelo_;
  testsupport::TempDir tmp_{"stelo-bin"};
  const fs::path& dir_ = tmp_.path();
};

struct Png {
  explicit Png(const std::string& file) : s(cairo_image_surface_create_from_png(file.c_str())) {}
  ~Png() { cairo_surface_destroy(s); }
  bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(s); }
  int height() const { return cairo_image_surface_get_height(s); }
  std::uint32_t at(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  cairo_surface_t* s;
};

TEST_F(SteloBinary, ExitStatuses) {
  EXPECT_EQ(shell(stelo_ + " render --data " + path("d.csv") + " -o " + path("a.bmp")), 0) << output;
  EXPECT_TRUE(fs::exists(path("a.bmp")));
  EXPECT_EQ(shell(stelo_ + " render --data " + path("none.csv") + " -o " + path("b.bmp")), 1) << output;
  EXPECT_EQ(shell(stelo_ + " render --bogus -o " + path("b.bmp")), 2) << output;
  EXPECT_EQ(shell("printf '5\\n' | " + stelo_ + " render --data - -o " + path("c.png")), 0) << output;
  // Endless data stops with a usage error, well inside 512 MB of memory.
  EXPECT_EQ(shell("ulimit -v 524288; timeout 60 " + stelo_ + " render --data /dev/zero -o " + path("z.png")), 2) << output;
  EXPECT_EQ(shell("ulimit -v 524288; timeout 60 " + stelo_ + " render --data - -o " + path("z.png") + " </dev/zero"),
            2)
      << output;
  EXPECT_FALSE(fs::exists(path("z.png")));
  EXPECT_EQ(shell(stelo_ + " --help"), 0) << output;
  EXPECT_EQ(shell(stelo_ + " render --help"), 0) << output;
  EXPECT_EQ(shell(stelo_ + " --version"), 0) << output;
}

// What could abort the program or flood the terminal ends in a run-time
// error or a short message: a folder or an unreadable file as --data (an
// uncaught stream exception before), a NUL byte in a field (it cut the
// message short), a 5,000-digit field (echoed whole), a UTF-16 file (raw
// bytes, reported as a bad value), output lost on a full disk.
TEST_F(SteloBinary, HostileDataGivesShortClearMessages) {
  fs::create_directory(path("folder"));
  std::ofstream(path("nul.csv"), std::ios::binary) << std::string("1\0" "2,#ff0000,a\n", 13);
  std::ofstream(path("long.csv")) << std::string(5000, '9') << ",#ff0000,x\n";
  std::ofstream(path("u16.csv"), std::ios::binary) << std::string("\xFF\xFE" "1\0,\0#\0", 9);
  std::ofstream(path("esc.csv")) << "\x1b[31m,#ff0000,x\n";
  struct Case {
    std::string command;
    int status;
    std::string message;
  } cases[] = {
      {"render --data " + path("folder") + " -o x.png", 1, "stelo: error 75: Path/File access error: " + path("folder")},
      {"render --data /proc/self/mem -o x.png", 1, "stelo: error 57: Device I/O error: /proc/self/mem: Input/output error"},
      {"render --data " + path("nul.csv") + " -o x.png", 2,
       "stelo: " + path("nul.csv") + ":1: value \"1\\x002\" is not a 32-bit integer (error 13: Type mismatch)"},
      {"render --data " + path("long.csv") + " -o x.png", 2,
       "stelo: " + path("long.csv") + ":1: value \"" + std::string(80, '9') +
           "...\" is not a 32-bit integer (error 6: Overflow)"},
      {"render --data " + path("u16.csv") + " -o x.png", 2,
       "stelo: " + path("u16.csv") + ": UTF-16 is not read; save the file as UTF-8"},
      {"render --data " + path("esc.csv") + " -o x.png", 2,
       "stelo: " + path("esc.csv") + ":1: value \"\\x1b[31m\" is not a 32-bit integer (error 13: Type mismatch)"},
      {"render --load /dev/zero -o x.png", 1,
       "stelo: error 321: /dev/zero: larger than 64 MiB, the most a property store or design file may hold"},
      {"--help >/dev/full", 1, "stelo: error 61: Disk full: writing standard output: No space left on device"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell("cd " + path("") + " && " + stelo_ + " " + c.command), c.status) << output;
    EXPECT_EQ(output.substr(output.find('\n') + 1), c.message + "\n") << c.command;
  }
  EXPECT_FALSE(fs::exists(path("x.png")));
}

// Pixels of `a` with no pixel of `b` within one pixel of their place that is
// near their colour: rasterisers differ in antialiasing and by a pixel at
// edges, not in what they draw where.
int unmatchedPixels(const Png& a, const Png& b) {
  auto close = [](std::uint32_t p, std::uint32_t q) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 64) return false;
    return true;
  };
  int unmatched = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && close(a.at(x, y), b.at(u, v));
        }
      if (!found) ++unmatched;
    }
  return unmatched;
}

struct Dataset {
  const char* name;
  std::string options;
};

std::vector<Dataset> datasets(const SteloBinary& t) {
  std::string many = " --column 40:7:#123456:last";
  for (int k = 1; k < 40; ++k)
    many += " --column " + std::to_string(k) + ":" + std::to_string(k * 37 % 50 + 1) + ":" +
            std::to_string(k * 0x050A0F % 0xFFFFFF) + ":c" + std::to_string(k);
  return {
      {"bar", "--type bar --data " + t.path("d.csv")},
      {"pie", "--type pie --data " + t.path("d.csv")},
      {"pie_negative", "--type pie --column 1:5:#ff0000:five --column 2:-2:#00ff00:minus --column 3:3:#0000ff:three"},
      {"bar_40", "--type bar" + many},
      {"pie_40", "--type pie" + many},
      {"pie_whole", "--type pie --no-legend --column 1:1:#808000:one --size 600x400px"},
      {"bar_wide", "--type bar --data " + t.path("d.csv") + " --size 2600x300px"},
  };
}

TEST_F(SteloBinary, VectorOutputRasterisesToThePicture) {
  for (const Dataset& d : datasets(*this)) {
    const std::string base = path(d.name);
    const std::string command = stelo_ + " render " + d.options + " -o ";
    ASSERT_EQ(shell(command + base + ".png"), 0) << d.name << "\n" << output;
    ASSERT_EQ(shell(command + base + ".svg"), 0) << d.name << "\n" << output;
    ASSERT_EQ(shell(command + base + ".pdf"), 0) << d.name << "\n" << output;
    ASSERT_EQ(shell("rsvg-convert -o " + base + "_svg.png " + base + ".svg"), 0) << d.name << "\n" << output;
    ASSERT_EQ(shell("pdftoppm -png -r 96 -singlefile " + base + ".pdf " + base + "_pdf"), 0)
        << d.name << "\n" << output;
    const Png raster(base + ".png"), svg(base + "_svg.png"), pdf(base + "_pdf.png");
    ASSERT_TRUE(raster.ok() && svg.ok() && pdf.ok()) << d.name;
    for (const Png* vector : {&svg, &pdf}) {
      const char* kind = vector == &svg ? "svg" : "pdf";
      ASSERT_EQ(vector->width(), raster.width()) << d.name << " " << kind;
      ASSERT_EQ(vector->height(), raster.height()) << d.name << " " << kind;
      // Both ways round: nothing missing, nothing added (a wedge or square
      // thrown far off leaves its place empty).
      const int limit = raster.width() * raster.height() / 1000;
      EXPECT_LE(unmatchedPixels(raster, *vector), limit) << d.name << " " << kind;
      EXPECT_LE(unmatchedPixels(*vector, raster), limit) << d.name << " " << kind;
    }
  }
}

// The vector path replays recordings of the boxes into SVG and PDF: no read
// of uninitialised memory on the way.
TEST_F(SteloBinary, VectorOutputIsCleanUnderValgrind) {
  if (shell("valgrind --version") != 0) GTEST_SKIP() << "valgrind is not installed";
  const Dataset d = datasets(*this)[4];  // a pie and a legend of 40 rows
  for (const char* format : {"svg", "pdf"}) {
    const std::string log = path(std::string("valgrind_") + format + ".log");
    const int status = shell("valgrind -q --error-exitcode=99 --log-file=" + log + " " + stelo_ + " render " +
                             d.options + " -o " + path(std::string("v.") + format));
    std::ifstream in(log);
    const std::string report((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(status, 0) << format << "\n" << report.substr(0, 2000);
  }
}

}  // namespace
