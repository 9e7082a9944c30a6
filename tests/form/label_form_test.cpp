// The form's physical size and sheet, as a design file keeps them.

#include <gtest/gtest.h>

#include "common/error.h"
#include "form/label_form.h"
#include "host/json_store.h"

namespace {

using form::LabelForm;

// The tests compare dump() with this text byte for byte, so its indentation, key order and final
// line end are part of the expectation. It has no "form" key on purpose.
const char* const kOldDesign = R"({
  "controls": {
    "LinovarX1": {
      "class": "LinovarX",
      "properties": {
        "barCode": "12345",
        "Left": 16
      }
    }
  }
}
)";

TEST(LabelForm, ADesignWithoutFormIsTheOldSingleLabelAndSavesByteForByte) {
  host::DesignFile design = host::DesignFile::parse(kOldDesign);
  const LabelForm f = LabelForm::read(design.form());
  EXPECT_TRUE(f.isDefault());
  // The default label is 190.5 x 127 mm, which is 7.5 x 5 inches, and at 96 dpi that gives 720 x
  // 480 pixels.
  EXPECT_EQ(f.widthPx(), 720);
  EXPECT_EQ(f.heightPx(), 480);
  EXPECT_TRUE(f.sheet.roll());
  EXPECT_EQ(f.labelsPerPage(), 1);
  f.write(design.form());  // defaults write nothing
  EXPECT_EQ(design.dump(), kOldDesign);
}

TEST(LabelForm, SizeUnitAndSheetRoundTripThroughTheDesignFile) {
  for (const auto& preset : form::presets()) {
    for (form::Unit unit : {form::Unit::Millimetre, form::Unit::Inch}) {
      LabelForm f;
      // The unit is set before the preset, so applyPreset has to store the preset's millimetre
      // sizes in the unit already chosen.
      f.setUnit(unit);
      f.applyPreset(preset, true);
      host::DesignFile design = host::DesignFile::parse(kOldDesign);
      f.write(design.form());
      const std::string text = design.dump();
      // A roll in mm is the default: nothing is written.
      EXPECT_EQ(text.find("\"form\"") != std::string::npos, !f.isDefault()) << preset.name;
      host::DesignFile back = host::DesignFile::parse(text);
      std::vector<std::string> problems;
      const LabelForm g = LabelForm::read(back.form(), &problems);
      EXPECT_EQ(problems, std::vector<std::string>{}) << preset.name;
      // Equality is checked after a trip through text, so sizes converted to inches must be
      // written with enough digits to read back as the same form.
      EXPECT_EQ(g, f) << preset.name << " " << form::unitName(unit);
      EXPECT_EQ(back.dump(), text);
      EXPECT_EQ(g.fitProblem(), std::nullopt) << preset.name;
      if (std::string(preset.name) != "roll") {
        // Preset sizes are in millimetres. mm() converts back from the form's unit, and the
        // tolerance absorbs the rounding of the inch conversion.
        EXPECT_NEAR(g.mm(g.width), preset.labelWidth, 1e-9);
        EXPECT_NEAR(g.pageWidthMm(), preset.pageWidth, 1e-9);
      }
    }
  }
}

TEST(LabelForm, CellsAndPixelSizeOfASheet) {
  LabelForm f;
  f.applyPreset(*form::presetNamed("A4-3x8"), true);
  EXPECT_EQ(f.labelsPerPage(), 24);
  EXPECT_EQ(f.widthPx(), 265);  // 70 mm at 96 dpi is 264.57 px
  EXPECT_EQ(f.heightPx(), 140);
  // Cells count from 0, left to right and then down. With three columns, cell 4 is the second
  // column of the second row, and cell 23 is the last column of the last row, at x = 2 * 70 = 140.
  EXPECT_DOUBLE_EQ(f.cell(4).x, 70);
  EXPECT_DOUBLE_EQ(f.cell(4).y, 37.5);
  EXPECT_DOUBLE_EQ(f.cell(23).x, 140);
  f.setUnit(form::Unit::Inch);
  // Changing the unit converts the stored width, about 2.756 inches here, so the label keeps its
  // physical size.
  EXPECT_NEAR(f.width, 70 / 25.4, 1e-12);
  EXPECT_NEAR(f.cell(4).y, 37.5, 1e-9);  // still in mm
}

TEST(LabelForm, SheetsWhoseLabelsDoNotFitAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    double width, height, marginLeft, pitchX;
    int columns;
    const char* reason;
  } cases[] = {
      {"fits exactly", 70, 37, 0, 70, 3, nullptr},
      {"wider than the pitch", 71, 37, 0, 70, 3, "the labels overlap: they are 71 mm wide at a horizontal pitch of 70 mm"},
      {"past the right edge", 70, 37, 1, 70, 3, "the labels do not fit the page: 3 across need 211 mm, the page is 210 mm wide"},
      {"one column wider than the page", 211, 37, 0, 211, 1, "3 across"},
  };
  // The width needed is the left margin, plus the pitch for each column after the first, plus one
  // label: 1 + 2 * 70 + 70 = 211 mm against a 210 mm page. The 71 mm label would need 211 mm too,
  // but its overlap is the reason given.
  for (const Case& c : cases) {
    LabelForm f;
    // Each case starts from a fresh preset and then overrides it, so the values not listed, such
    // as the page size and rows, stay those of A4-3x8.
    f.applyPreset(*form::presetNamed("A4-3x8"), true);
    f.width = c.width, f.height = c.height;
    f.sheet.marginLeft = c.marginLeft, f.sheet.pitchX = c.pitchX, f.sheet.columns = c.columns;
    const auto why = f.fitProblem();
    if (!c.reason) {
      EXPECT_EQ(why, std::nullopt) << c.name;
    } else if (c.columns == 1) {
      // The optional must hold a reason before the next check dereferences it, so this one ends
      // the test on failure.
      ASSERT_TRUE(why) << c.name;
      EXPECT_NE(why->find("1 across need 211 mm"), std::string::npos) << *why;
    } else {
      EXPECT_EQ(why, std::string(c.reason)) << c.name;
    }
  }
}

TEST(LabelForm, BadValuesKeepTheirDefaultAndAreNamed) {
  // Each form value is unusable in its own way: an unknown unit, a negative width, text for a
  // number, a custom sheet without a page, and a fractional column count.
  host::DesignFile design = host::DesignFile::parse(
      R"({"form": {"unit": "cm", "width": -3, "height": "tall", "sheet": "custom", "columns": 2.5}, "controls": {}})");
  std::vector<std::string> problems;
  const LabelForm f = LabelForm::read(design.form(), &problems);
  EXPECT_EQ(f.unit, form::Unit::Millimetre);
  EXPECT_DOUBLE_EQ(f.width, 190.5);
  EXPECT_DOUBLE_EQ(f.height, 127);
  EXPECT_TRUE(f.sheet.roll());  // a custom sheet without a page
  // This stops the test before problems[0] is read from a list that may be empty. Further messages
  // are allowed, but the one about the unit must come first.
  ASSERT_GE(problems.size(), 5u);
  EXPECT_EQ(problems[0], "form: \"unit\" is neither \"mm\" nor \"in\"; the default is kept");
  // "form" that is not an object is no design file.
  EXPECT_THROW(host::DesignFile::parse(R"({"form": 3, "controls": {}})"), common::RuntimeError);
}

}  // namespace
