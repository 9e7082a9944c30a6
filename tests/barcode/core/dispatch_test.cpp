/*
 * Checks the table through which hosts reach a barcode control by name. The first tests walk the
 * rows themselves: their order, the data-bound property, and the type each property declares. The
 * others go through the table to a live control, setting and reading properties and calling
 * methods with loosely typed Variant arguments, and check both the converted values and the error
 * numbers when a conversion or a lookup fails.
 */
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "barcode/core/dispatch.h"
#include "tests/barcode/core/fixture.h"

namespace {

using barcode::Member;
using barcode_test::ControlTest;
using barcode_test::errorOf;
using common::Variant;

// Names and order are both compared, so a new member has to be added to the matching list at its
// exact position. All methods come before the first property.
TEST(DispatchTest, MembersInSlotOrder) {
  const std::vector<std::string> methods = {
      "addBar",        "setSize",       "saveToBMP",   "paintPostNetChar", "paintPOSTNET",   "findChar",
      "paintInterleaved25", "paintIND25", "UPCEANCheck", "paintUPCA",       "paintEAN13",     "findInArray",
      "paintCode128",  "paintEAN8",     "paintUPCE",   "paintSup2",        "paintSup5",      "paintMAT25",
      "paintBAR39",    "paintCODE11",   "paintCODABAR", "paintMSI",        "paintBAR39Ext",  "paintBAR93",
      "paintBAR93Ext", "paintChar",     "paintChar2",  "myMid",            "paintGuardChar", "calculateSizes",
      "paintBarcode"};
  const std::vector<std::string> properties = {
      "barBackColor", "barForeColor", "bartopMargin", "barleftMargin", "barcode", "barHeight", "barType",
      "barpostnetHeightTallBar", "barpostnetHeightShortBar", "barsuplementTopMargin", "barextraHeight", "Xsize",
      "Hsize", "Isize", "Nsize", "Lsize", "barsupSeparation", "barsupHeight", "barCode128Set",
      "barUPCEANSupplement2", "barUPCEANSupplement5", "barCODABARStopChar", "barCODABARStartChar", "barUPCESytem",
      "barsupplement", "bartextOnTop", "bardrawText", "barFontColor", "barFont", "barcheckCharacter", "standAlone",
      "barguardBars",
      // the 2-D symbols' settings, after the interface's own
      "barECLevel", "barSymbolSize", "barGS1"};
  std::vector<std::string> gotMethods, gotProperties;
  bool propertySeen = false;
  for (const Member& m : barcode::members()) {
    if (m.kind == Member::Kind::Method) {
      EXPECT_FALSE(propertySeen) << m.name << " after the properties";
      gotMethods.emplace_back(m.name);
      // A host calls through these pointers, so a method row needs call and a property row needs
      // both get and set.
      EXPECT_NE(m.call, nullptr) << m.name;
    } else {
      propertySeen = true;
      gotProperties.emplace_back(m.name);
      EXPECT_NE(m.get, nullptr) << m.name;
      EXPECT_NE(m.set, nullptr) << m.name;
    }
  }
  EXPECT_EQ(gotMethods, methods);
  EXPECT_EQ(gotProperties, properties);
}

// barcode is the one data-bound property: bindable, the default bound
// property, shown to binding tools and bound immediately; its help text is
// the interface's.
TEST(DispatchTest, BarcodeIsTheBoundPropertyWithItsHelpText) {
  for (const Member& m : barcode::members()) {
    const bool isBarcode = m.name == "barcode";
    EXPECT_EQ(m.bound, isBarcode) << m.name;
    EXPECT_EQ(m.description, isBarcode ? "value to encode" : "") << m.name;
  }
}

// Hosts take a property's type from its row: a colour picker and #RRGGBB for
// colours, names for enumerations, a bool in Python for the two add-on
// switches the interface carries as text. Each getter returns the kind its
// row's type promises.
TEST_F(ControlTest, PropertyTypesAreInTheRows) {
  using T = host::PropertyType;
  // Only properties with a special type are listed. Any other must be I16, Bool or Text, so a new
  // property of another type has to be entered here.
  const std::map<std::string_view, T> typed = {
      {"barBackColor", T::Colour}, {"barForeColor", T::Colour},        {"barFontColor", T::Colour},
      {"barFont", T::Font},        {"Hsize", T::F64},                  {"barType", T::Enum},
      {"barCode128Set", T::Enum},  {"barUPCESytem", T::Enum},          {"barUPCEANSupplement2", T::Flag},
      {"barUPCEANSupplement5", T::Flag}};
  for (const Member& m : barcode::members()) {
    if (!m.isProperty()) continue;
    const auto it = typed.find(m.name);
    if (it != typed.end())
      EXPECT_EQ(m.type, it->second) << m.name;
    else
      EXPECT_TRUE(m.type == T::I16 || m.type == T::Bool || m.type == T::Text) << m.name;
    // This holds in both directions: an enumeration must have names, and no other type may carry
    // any.
    EXPECT_EQ(m.type == T::Enum, !m.enums.empty()) << m.name;
    EXPECT_EQ(m.get(control).kind(), host::valueKind(m.type)) << m.name;
  }
}

TEST_F(ControlTest, SetPropertyByNameWithVariantRules) {
  // An enumeration accepts one of its names or a number as text, with spaces around the number
  // allowed.
  barcode::setProperty(control, "barType", Variant(u"EAN13"));
  EXPECT_EQ(control.barType(), barcode::EAN13);
  barcode::setProperty(control, "barType", Variant(u" 0 "));
  EXPECT_EQ(control.barType(), barcode::BAR39);
  barcode::setProperty(control, "barType", Variant(u"20"));  // not range-checked
  EXPECT_EQ(control.barType(), 20);
  barcode::setProperty(control, "barCode128Set", Variant(u"Code128C"));
  EXPECT_EQ(control.barCode128Set(), barcode::Code128C);
  barcode::setProperty(control, "barUPCESytem", Variant(u"cSystem0"));
  EXPECT_EQ(control.barUPCESytem(), 0);
  // Xsize holds whole numbers, so 2.5 ends as 2, while Hsize is a double and keeps its fraction.
  barcode::setProperty(control, "Xsize", Variant(u"2.5"));
  EXPECT_EQ(control.Xsize(), 2);
  barcode::setProperty(control, "Hsize", Variant(u"0.3"));
  EXPECT_EQ(control.Hsize(), 0.3);
  barcode::setProperty(control, "barcheckCharacter", Variant(u"False"));
  EXPECT_FALSE(control.barcheckCharacter());
  // The property is carried as text, so a Boolean is stored and read back as the word True.
  barcode::setProperty(control, "barUPCEANSupplement5", Variant(true));
  EXPECT_EQ(control.barUPCEANSupplement5(), u"True");
  EXPECT_EQ(barcode::getProperty(control, "barUPCEANSupplement5"), Variant(u"True"));
  EXPECT_EQ(barcode::getProperty(control, "barUPCESytem"), Variant(std::int32_t{0}));

  EXPECT_EQ(errorOf([&] { barcode::setProperty(control, "barType", Variant(u"EAN14")); }), common::kTypeMismatch);
  // Names are matched with their case: EAN13 was accepted above, ean13 is not.
  EXPECT_EQ(errorOf([&] { barcode::setProperty(control, "barType", Variant(u"ean13")); }), common::kTypeMismatch);
  // 40000 does not fit a signed 16-bit value, whose largest is 32767. The text is a valid number,
  // so the error is overflow and not a type mismatch.
  EXPECT_EQ(errorOf([&] { barcode::setProperty(control, "Xsize", Variant(u"40000")); }), common::kOverflow);
  EXPECT_EQ(errorOf([&] { barcode::setProperty(control, "bardrawText", Variant(u"perhaps")); }),
            common::kTypeMismatch);
  EXPECT_EQ(errorOf([&] { barcode::setProperty(control, "noSuchProperty", Variant(1.0)); }), common::kNotSupported);
  // A method's name is in the table, yet using it as a property gives the same error as an unknown
  // name.
  EXPECT_EQ(errorOf([&] { barcode::setProperty(control, "paintBarcode", Variant()); }), common::kNotSupported);
  EXPECT_EQ(errorOf([&] { (void)barcode::getProperty(control, "findChar"); }), common::kNotSupported);
  EXPECT_EQ(control.Xsize(), 2);  // failed conversions leave the value
}

TEST_F(ControlTest, MethodsCallThroughTheTable) {
  std::vector<Variant> args = {Variant(u"code39Table"), Variant(std::int16_t{44}), Variant(u"A")};
  // Positions count from zero: the digits 0 to 9 fill 0 to 9 in Code 39's order, so A is at 10.
  EXPECT_EQ(barcode::findMember("findChar")->call(control, args), Variant(std::int16_t{10}));
  // The numbers arrive as text and as a double and are still accepted. Start 3 counts from zero
  // and so points at the 4, and a length of 5 stops at the end of the text, leaving 45.
  args = {Variant(u"12345"), Variant(u"3"), Variant(5.0)};
  EXPECT_EQ(barcode::findMember("myMid")->call(control, args), Variant(u"45"));
  // Tables are passed by name, and an unknown name is reported as a type mismatch, not as a failed
  // search.
  args = {Variant(u"noSuchTable"), Variant(std::int16_t{1}), Variant(u"A")};
  EXPECT_EQ(errorOf([&] { barcode::findMember("findInArray")->call(control, args); }), common::kTypeMismatch);
}

}  // namespace
