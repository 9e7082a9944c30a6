/*
 * Checks the 16-bit and 32-bit integer helpers at the edges of their ranges, where a result is
 * either exact or raises an overflow error, and their rounding of doubles.
 */
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/int16.h"
#include "tests/support/errors.h"

namespace {

using testsupport::errorOf;

TEST(Int16Test, InRangeResultsAreExact) {
  EXPECT_EQ(common::add16(32766, 1), 32767);
  EXPECT_EQ(common::sub16(-32767, 1), -32768);
  EXPECT_EQ(common::mul16(-128, 256), -32768);
  EXPECT_EQ(common::to16(-32768), -32768);
}

TEST(Int16Test, OutOfRangeRaisesOverflowInsteadOfWrapping) {
  EXPECT_EQ(errorOf([] { (void)common::add16(32767, 1); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)common::sub16(-32768, 1); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)common::mul16(256, 128); }), common::kOverflow);
  // Both factors fit in 16 bits, but the product is 32768, one above the largest value.
  EXPECT_EQ(errorOf([] { (void)common::mul16(-1, -32768); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)common::to32(std::int64_t{1} << 31); }), common::kOverflow);
}

TEST(Int16Test, RoundingIsHalfToEven) {
  struct Case {
    double in;
    int out;
  };
  // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range applies after
  // rounding: -32768.4 becomes -32768 and fits.
  for (const Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0}, Case{-1.5, -2},
                       Case{117.5, 118}, Case{53.1, 53}, Case{2.4999, 2}, Case{-32768.4, -32768}}) {
    EXPECT_EQ(common::round16(c.in), c.out) << c.in;
    EXPECT_EQ(common::round32(c.in), c.out) << c.in;
  }
  // The tie goes to the even 32768, just past the range.
  EXPECT_EQ(errorOf([] { (void)common::round16(32767.5); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)common::round16(-32768.6); }), common::kOverflow);
  EXPECT_EQ(errorOf([] { (void)common::round32(3e9); }), common::kOverflow);
}

}  // namespace
