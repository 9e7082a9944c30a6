// A merge of thousands of rows: the headless export draws and writes one
// page at a time, so its peak memory is that of a short merge, for PDF and
// for PNG pages alike.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

// Two barcodes a label, 24 labels an A4 page.
const char* const kDesign = R"({
  "form": {"unit": "mm", "width": 70, "height": 37, "sheet": "A4-3x8", "page": "A4", "pageWidth": 210,
           "pageHeight": 297, "columns": 3, "rows": 8, "marginLeft": 0, "marginTop": 0.5, "pitchX": 70, "pitchY": 37},
  "controls": {
    "LinovarX1": {"class": "LinovarX", "properties": {"barCode": "{sku}", "barType": 13, "Xsize": 1,
                  "barHeight": 60, "Left": 12, "Top": 10, "Width": 230, "Height": 110}},
    "LinovarX2": {"class": "LinovarX", "properties": {"barCode": "{code}", "barType": 2, "Xsize": 1,
                  "barHeight": 20, "Left": 12, "Top": 80, "Width": 200, "Height": 50}}
  }
})";

struct Child {
  int status = -1;
  long peakKb = 0;  // the child's peak resident memory
};

// Runs the designer's export in a child and reads its peak resident set.
Child exportIn(const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(std::getenv("LSK_BIN_DIR")) + "/designer"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> c;
  for (auto& a : argv) c.push_back(a.data());
  c.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execv(c[0], c.data());
    ::_exit(127);
  }
  Child r;
  int status = 0;
  rusage use{};
  if (pid > 0 && ::wait4(pid, &status, 0, &use) == pid) {
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKb = use.ru_maxrss;
  }
  return r;
}

std::string rows(int n) {
  std::string csv = "sku,code\n";
  char line[64];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(line, sizeof line, "ITEM-%05d,%012d\n", i, 100000000 + i);
    csv += line;
  }
  return csv;
}

TEST(ExportMemory, PeakMemoryDoesNotGrowWithTheNumberOfPages) {
  TempDir dir{"designer-export-memory"};
  testsupport::writeBytes(dir.file("label.json"), kDesign);
  testsupport::writeBytes(dir.file("30.csv"), rows(30));
  testsupport::writeBytes(dir.file("3000.csv"), rows(3000));  // 125 pages
  // Held in memory, 125 pages grew the peak by some 10 MB as PDF and 13 MB
  // as PNG at 200 dpi; drawn and written in turn, by under 1 MB.
  constexpr long kBoundKb = 5 * 1024;
  for (const char* ext : {"pdf", "png"}) {
    std::vector<Child> runs;
    for (const char* n : {"30", "3000"}) {
      const std::string out = dir.file(std::string(n) + "/labels." + ext);
      std::filesystem::create_directory(dir.file(n));
      runs.push_back(exportIn({"--export", dir.file("label.json"), "-o", out, "--data",
                               dir.file(std::string(n) + ".csv"), "--dpi", "200"}));
      ASSERT_EQ(runs.back().status, 0) << ext << " " << n;
    }
    EXPECT_LT(runs[1].peakKb - runs[0].peakKb, kBoundKb)
        << ext << ": peak " << runs[0].peakKb << " KB for 30 rows, " << runs[1].peakKb << " KB for 3000";
  }
  // Every page is there.
  EXPECT_TRUE(std::filesystem::exists(dir.file("3000/labels-125.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("3000/labels-126.png")));
  const std::string info = dir.file("info.txt");
  ASSERT_EQ(std::system(("pdfinfo '" + dir.file("3000/labels.pdf") + "' > '" + info + "'").c_str()), 0);
  EXPECT_NE(testsupport::slurp(info).find("Pages:           125"), std::string::npos) << testsupport::slurp(info);
}

}  // namespace
