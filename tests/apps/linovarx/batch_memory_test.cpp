// A long batch keeps its memory flat: 100,000 lines need no more memory than
// 1,000 do.

#include <string>

#include "tests/apps/linovarx/cli_fixture.h"

namespace {

using clitest::CliTest;

class BatchMemory : public CliTest {};

TEST_F(BatchMemory, PeakMemoryDoesNotGrowWithTheNumberOfLines) {
  auto input = [&](int lines) {
    // A hundred different texts over and over, so the folder keeps a hundred
    // files however long the input is.
    std::string text;
    for (int i = 0; i < lines; ++i) text += "L" + std::to_string(i % 100) + "\n";
    const std::string name = path("in" + std::to_string(lines) + ".txt");
    spit(name, text);
    return name;
  };
  const std::string small = input(1000), large = input(100000);
  for (const char* jobs : {"1", "4"}) {
    const auto b = exec({"batch", "--jobs", jobs, "--overwrite", "--type", "BAR39", "-i", small, "-o",
                         path("out/{text}.bmp")});
    ASSERT_EQ(b.status, 0) << b.err;
    const auto c = exec({"batch", "--jobs", jobs, "--overwrite", "--type", "BAR39", "-i", large, "-o",
                         path("out/{text}.bmp")});
    ASSERT_EQ(c.status, 0) << c.err.substr(0, 2000);
    EXPECT_EQ(files("out").size(), 100u);
    // A few pages of slack for allocator noise; a leak of even 40 bytes a
    // line would add 4 MiB.
    EXPECT_LT(c.maxRssKiB, b.maxRssKiB + 2048)
        << jobs << " jobs: 1,000 lines: " << b.maxRssKiB << " KiB, 100,000 lines: " << c.maxRssKiB << " KiB";
    // A failing line costs no memory either: without --overwrite all but the
    // first hundred lines fail, their names taken.
    const auto a = exec({"batch", "--jobs", jobs, "--type", "BAR39", "-i", large, "-o", path("fail/{text}.bmp")});
    ASSERT_EQ(a.status, 1);
    EXPECT_LT(a.maxRssKiB, b.maxRssKiB + 2048) << jobs << " jobs";
  }
}

}  // namespace
