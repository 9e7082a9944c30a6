// The batch's set of used names against a plain map: the same answers through
// inserts, repeats and removals (the backward shift keeps every run whole),
// in about 12 bytes a slot.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

#include "apps/linovarx/name_set.h"

namespace {

TEST(NameSet, AnswersAsAMapDoesInAFewBytesAName) {
  linovarx_cli::NameSet set;
  std::unordered_map<std::uint64_t, std::uint64_t> map;
  std::mt19937_64 random(31);
  const auto digest = [](std::uint64_t k) { return linovarx_cli::NameSet::digest("out/" + std::to_string(k) + ".png"); };
  for (std::uint64_t line = 1; line <= 200000; ++line) {
    const std::uint64_t k = random() % 150000, d = digest(k);
    const auto it = map.find(d);
    ASSERT_EQ(set.insert(d, line), it == map.end() ? 0 : it->second) << line;
    if (it == map.end()) map.emplace(d, line);
    if (line % 3 == 0) {  // forget a name, as --overwrite does once a line is reported
      const std::uint64_t gone = digest(random() % 150000);
      set.erase(gone);
      map.erase(gone);
    }
    if (line % 1000 == 0) {
      for (std::uint64_t probe = 0; probe < 50; ++probe) {
        const std::uint64_t p = digest(random() % 150000);
        const auto m = map.find(p);
        ASSERT_EQ(set.find(p), m == map.end() ? 0 : m->second);
      }
      ASSERT_EQ(set.size(), map.size());
    }
  }
  EXPECT_NE(linovarx_cli::NameSet::digest(""), 0u);
  // 7/8 full at most and grown by half: 13.7 to 20.6 bytes a name.
  EXPECT_LE(static_cast<double>(set.bytes()) / static_cast<double>(set.size()), 21.0);
}

}  // namespace
