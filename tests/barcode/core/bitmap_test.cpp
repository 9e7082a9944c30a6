/*
 * Saves a barcode control to BMP files in a temporary folder and holds the result against what
 * painting puts on the surface. The fixture sets a Code 39 symbol first, and tests then change
 * colours, text or bar width before saving. Control and surface are shared within a test, so the
 * state a save leaves on the surface is checked as well, after success and after failure.
 */
#include <unistd.h>

#include <filesystem>

#include "common/text.h"
#include "host/picture.h"
#include "tests/barcode/core/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class SaveToBmpTest : public barcode_test::ControlTest {
 protected:
  void SetUp() override {
    control.barType(barcode::BAR39);
    control.barcode(u"CODE39");
  }
  std::u16string name(const std::string& leaf) const { return common::toUtf16((dir_ / leaf).string()); }
  testsupport::TempDir tmp_{"lsk-save"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(SaveToBmpTest, WritesWhatThePaintDraws) {
  control.barBackColor(0x00E0E0E0);
  control.barForeColor(0x000000C0);  // dark red
  control.barFontColor(0x00FF0000);  // blue
  control.paintBarcode();
  const host::Picture screen = surface.image();

  EXPECT_EQ(control.saveToBMP(name("label")), 0);
  ASSERT_TRUE(fs::exists(dir_ / "label.bmp"));
  const host::Picture saved = host::readBMP((dir_ / "label.bmp").string());
  EXPECT_EQ(saved.width(), 200);
  EXPECT_EQ(saved.height(), 120);
  EXPECT_EQ(saved.pixels(), screen.pixels());
  EXPECT_EQ(saved.pixel(0, 0), 0xE0E0E0u);   // background
  // The control takes colours as 0x00BBGGRR and the picture gives 0x00RRGGBB, so 0x0000C0 reads
  // back as 0xC00000.
  EXPECT_EQ(saved.pixel(10, 20), 0xC00000u);  // the first bar of the start character
  bool blueText = false;
  for (int y = 0; y < saved.height(); ++y)
    for (int x = 0; x < saved.width(); ++x) {
      const std::uint32_t px = saved.pixel(x, y);
      // Blue above 0xE8 rules out the grey background (0xE0), and red below 0x40 rules out the
      // bars (0xC0).
      blueText |= (px & 0xFF) > 0xE8 && ((px >> 16) & 0xFF) < 0x40;
    }
  EXPECT_TRUE(blueText) << "no text pixel in the font colour";

  // Afterwards the surface is cleared and back in its normal mode.
  EXPECT_FALSE(surface.persistentImage());
  const host::Picture after = surface.image();
  for (const std::uint32_t px : after.pixels()) ASSERT_EQ(px, 0xE0E0E0u);
}

TEST_F(SaveToBmpTest, ExtensionIsAlwaysAppended) {
  EXPECT_EQ(control.saveToBMP(name("label.bmp")), 0);
  EXPECT_TRUE(fs::exists(dir_ / "label.bmp.bmp"));
  EXPECT_FALSE(fs::exists(dir_ / "label.bmp"));
  // An existing file is replaced.
  control.barcode(u"X");
  EXPECT_EQ(control.saveToBMP(name("label.bmp")), 0);
  surface.clear();
  control.paintBarcode();
  EXPECT_EQ(host::readBMP((dir_ / "label.bmp.bmp").string()).pixels(), surface.image().pixels());
}

TEST_F(SaveToBmpTest, RelativeNamesAreRelativeToTheCurrentFolder) {
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before any check can end
  // the test.
  fs::current_path(dir_);
  const int result = control.saveToBMP(u"relative");
  fs::current_path(before);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(fs::exists(dir_ / "relative.bmp"));
}

TEST_F(SaveToBmpTest, FailuresAreReturnedAndWriteNothing) {
  EXPECT_EQ(control.saveToBMP(name("missing/label")), common::kPathNotFound);
  EXPECT_TRUE(surface.persistentImage());  // left as the failing step left it
  // The folder must be empty, so a partly written file would fail too.
  EXPECT_TRUE(fs::is_empty(dir_));

  // A paint that fails (16-bit overflow) is reported the same way.
  control.barcode(std::u16string(100, u'A'));
  // Bars this wide over 100 characters push positions past 32767.
  control.Xsize(30);
  EXPECT_EQ(control.saveToBMP(name("big")), common::kOverflow);
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
