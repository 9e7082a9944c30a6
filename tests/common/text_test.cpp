#include <gtest/gtest.h>

#include <vector>

#include "common/text.h"

namespace {

TEST(TextTest, Utf8AndUtf16RoundTrip) {
  // ASCII, Latin-1 (the table separator), a 3-byte BMP character and a
  // supplementary character that needs a surrogate pair.
  const std::string utf8 = "A\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80z";
  const std::u16string utf16 = u"A\u00FC\u20AC\U0001F600z";
  EXPECT_EQ(common::toUtf16(utf8), utf16);
  EXPECT_EQ(common::toUtf16(utf8).size(), 6u);  // the emoji counts as two UTF-16 characters
  EXPECT_EQ(common::toUtf8(utf16), utf8);
  EXPECT_EQ(common::toUtf8(u""), "");
}

TEST(TextTest, InvalidInputBecomesReplacementCharacter) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},               // never valid
      {"a\xC3", u"a\uFFFD"},             // truncated sequence at the end
      {"\xC0\xAF", u"\uFFFD"},           // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD"},       // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},   // beyond U+10FFFF
      {"\x80x", u"\uFFFDx"},             // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(common::toUtf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
  // Unpaired surrogates in UTF-16.
  EXPECT_EQ(common::toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  EXPECT_EQ(common::toUtf8(std::u16string{u'\xDC00', u'a'}), "\xEF\xBF\xBD" "a");
}

TEST(TextTest, SplitKeepsEveryPiece) {
  std::vector<std::u16string> out;
  common::splitInto(u"a\u00FCbc\u00FC\u00FCd\u00FC", u'\u00FC', out);
  EXPECT_EQ(out, (std::vector<std::u16string>{u"a", u"bc", u"", u"d", u""}));
  out.clear();
  common::splitInto(u"", u'\u00FC', out);
  EXPECT_EQ(out, std::vector<std::u16string>{u""});
}

TEST(TextTest, CaseInsensitiveAndTrim) {
  EXPECT_TRUE(common::equalsIgnoreCase(u"TrUe", u"true"));
  EXPECT_FALSE(common::equalsIgnoreCase(u"true", u"tru"));
  EXPECT_FALSE(common::equalsIgnoreCase(u"\u00FC", u"\u00DC"));  // ASCII letters only
  EXPECT_EQ(common::trim(u" \t x y \t"), u"x y");
  EXPECT_EQ(common::widen("\xFC"), u"\u00FC");
}

}  // namespace
