/*
 * Converts variants that hold text, numbers, booleans, fonts or nothing, and checks the value or
 * the error number that comes back. For an integer target, text is read as a number, rounded and
 * then held against the target's range, so unreadable text is a type mismatch and a number too
 * large is an overflow. The tables build a fresh Variant for each conversion, so no case depends
 * on an earlier one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/error.h"
#include "common/variant.h"
#include "tests/support/errors.h"

namespace {

using common::Variant;

using testsupport::errorOf;

TEST(VariantTest, TextToIntegerRoundsHalfToEven) {
  struct Case {
    const char16_t* text;
    int expected;
  };
  // Rounding comes before the range check: 32767.4 becomes 32767, and the tie -32768.5 goes to the
  // even -32768, so both fit in 16 bits. The letter d marks an exponent as E does, which makes 1d2
  // equal 100.
  const Case cases[] = {
      {u"2.5", 2},     {u"3.5", 4},       {u"-2.5", -2},  {u"0.5", 0},      {u"1.5", 2},
      {u" 42 ", 42},   {u"+7", 7},        {u"1E3", 1000}, {u"&HFFFF", -1},  {u"&H7FFF", 32767},
      {u"&O17", 15},   {u"32767.4", 32767}, {u"-32768.5", -32768}, {u"1d2", 100},
      {u"1e-400", 0},  // below the smallest double: zero, not an overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Variant(c.text).toI16(), c.expected) << "text " << Variant(c.text).display();
    EXPECT_EQ(Variant(c.text).toI32(), c.expected) << "text " << Variant(c.text).display();
  }
  EXPECT_EQ(Variant(2.5).toI16(), 2);
  EXPECT_EQ(Variant(3.5).toI32(), 4);
  // True converts to -1, not to the 1 that a C++ bool would give.
  EXPECT_EQ(Variant(true).toI16(), -1);
  EXPECT_EQ(Variant().toI16(), 0);
}

TEST(VariantTest, TextThatIsNoNumberIsTypeMismatch) {
  // The C library's strtod accepts inf, nan and 0x10, so a parser that relied on it alone would
  // let these through.
  for (const char16_t* t : {u"", u"  ", u"abc", u"1x", u"--1", u"1e", u"inf", u"nan", u"0x10", u"&H", u"&H-1",
                            u"1.2.3", u".", u"\u00BD"}) {
    EXPECT_EQ(errorOf([&] { (void)Variant(t).toI16(); }), common::kTypeMismatch) << Variant(t).display();
    EXPECT_EQ(errorOf([&] { (void)Variant(t).toF64(); }), common::kTypeMismatch) << Variant(t).display();
  }
  // A font is no number, no text and no boolean.
  const Variant font(std::make_shared<common::Font>());
  EXPECT_EQ(errorOf([&] { (void)font.toI16(); }), common::kTypeMismatch);
  EXPECT_EQ(errorOf([&] { (void)font.toBool(); }), common::kTypeMismatch);
  EXPECT_EQ(errorOf([&] { (void)Variant(u"Arial").toFont(); }), common::kTypeMismatch);
  // A null reference still makes a font variant, so the error is a missing object and not a wrong
  // type.
  EXPECT_EQ(errorOf([&] { (void)Variant(common::FontRef()).toFont(); }), common::kObjectNotSet);
}

TEST(VariantTest, OutOfRangeIsOverflow) {
  EXPECT_EQ(errorOf([] { (void)Variant(u"32768").toI16(); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)Variant(u"32767.5").toI16(); }), common::kOverflow);  // rounds to 32768
  EXPECT_EQ(errorOf([] { (void)Variant(u"-32769").toI16(); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)Variant(std::int32_t{40000}).toI16(); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)Variant(1e10).toI32(); }), common::kOverflow);
  // NaN held as a double counts as out of range, whereas the text "nan" is a type mismatch.
  EXPECT_EQ(errorOf([] { (void)Variant(std::nan("")).toI16(); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)Variant(u"1E999").toF64(); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)Variant(u"&H10000").toI16(); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)Variant(u"&H1FFFFFFFFFFFFFFFF").toF64(); }), common::kOverflow);
}

TEST(VariantTest, HexAndOctalLiteralsAreTwosComplement) {
  struct Case {
    const char16_t* text;
    std::int32_t value;
  };
  // The width of the value decides the sign. &HFFFF fits in 16 bits and reads as -1; &H10000 needs
  // 17 bits, so it is taken as a 32-bit value and stays 65536. &H8000000F is 2147483663 -
  // 4294967296 = -2147483633.
  const Case cases[] = {
      {u"&HFFFF", -1},        {u"&H8000", -32768},     {u"&H10000", 65536}, {u"&HFFFFFFFF", -1},
      {u"&H8000000F", -2147483633},  // a system colour reference
      {u"&H7FFFFFFF", 2147483647}, {u"&O177777", -1}, {u"&O37777777777", -1}, {u"&hff", 255},
  };
  for (const auto& c : cases) EXPECT_EQ(Variant(c.text).toI32(), c.value) << Variant(c.text).display();
  EXPECT_EQ(errorOf([] { (void)Variant(u"&H10000").toI16(); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)Variant(u"&H100000000").toI32(); }), common::kOverflow);
}

TEST(VariantTest, TextToBool) {
  struct Case {
    const char16_t* text;
    bool expected;
  };
  const Case cases[] = {{u"True", true}, {u"true", true}, {u"TRUE", true}, {u"false", false}, {u"False", false},
                        {u" False ", false}, {u"0", false}, {u"1", true}, {u"-1", true}, {u"0.0", false},
                        {u"2.5", true}};
  for (const auto& c : cases) EXPECT_EQ(Variant(c.text).toBool(), c.expected) << Variant(c.text).display();
  EXPECT_EQ(errorOf([] { (void)Variant(u"yes").toBool(); }), common::kTypeMismatch);
  EXPECT_EQ(errorOf([] { (void)Variant(u"").toBool(); }), common::kTypeMismatch);
  EXPECT_FALSE(Variant(std::int16_t{0}).toBool());
  // Any fraction counts as true; rounding to an integer first would give 0 and so False.
  EXPECT_TRUE(Variant(0.25).toBool());
}

TEST(VariantTest, ToTextAsThePlatformShowsValues) {
  EXPECT_EQ(Variant(true).toText(), u"True");
  EXPECT_EQ(Variant(false).toText(), u"False");
  EXPECT_EQ(Variant(std::int16_t{-5}).toText(), u"-5");
  EXPECT_EQ(Variant(0.45).toText(), u"0.45");
  EXPECT_EQ(Variant(118.0).toText(), u"118");
  EXPECT_EQ(Variant(1e20).toText(), u"1E+20");
  EXPECT_EQ(Variant(-2.5e-7).toText(), u"-2.5E-07");
  // The sum as a double is about 0.30000000000000004, and the stray digit lies past the fifteenth.
  EXPECT_EQ(Variant(0.1 + 0.2).toText(), u"0.3");  // 15 significant digits
  // Text survives a round trip through a number.
  EXPECT_EQ(Variant(Variant(0.45).toText()).toF64(), 0.45);
}

}  // namespace
