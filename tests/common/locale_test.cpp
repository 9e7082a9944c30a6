// Numbers read and written under a German locale, as a Qt host runs: Qt sets
// the C library's locale from the environment (setlocale(LC_ALL, "")), and in
// de_DE the decimal separator is a comma.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/error.h"
#include "common/font.h"
#include "common/text.h"
#include "common/variant.h"
#include "host/json_store.h"

namespace {

using common::Variant;

class GermanLocale : public testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::setlocale(LC_ALL, nullptr);
    saved_ = before ? before : "C";
    const char* env = std::getenv("LC_ALL");
    savedEnv_ = env ? std::make_unique<std::string>(env) : nullptr;
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    if (!std::setlocale(LC_ALL, "")) {
      restore();
      GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed here (scripts/deps generates it when run as root)";
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale in force uses a decimal comma";
  }
  void TearDown() override { restore(); }
  void restore() {
    std::setlocale(LC_ALL, saved_.c_str());
    if (savedEnv_)
      ::setenv("LC_ALL", savedEnv_->c_str(), 1);
    else
      ::unsetenv("LC_ALL");
  }

  std::string saved_;
  std::unique_ptr<std::string> savedEnv_;
};

TEST_F(GermanLocale, NumbersAreReadAndWrittenWithADecimalPoint) {
  struct Case {
    const char16_t* text;
    double value;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"0.45", 0.45, u"0.45"},         {u"-2.5E-07", -2.5e-7, u"-2.5E-07"}, {u"1234.5", 1234.5, u"1234.5"},
      {u"1E+20", 1e20, u"1E+20"},       {u"8.25", 8.25, u"8.25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::parseNumber(c.text), c.value) << common::toUtf8(c.text);
    EXPECT_EQ(common::formatNumber(c.value), c.shown) << c.value;
    EXPECT_EQ(Variant(c.value).toText(), c.shown);
  }
  // A comma is not this system's decimal separator in any locale.
  EXPECT_THROW(common::parseNumber(u"0,45"), common::RuntimeError);
  EXPECT_EQ(Variant(u"2.5").toI16(), 2) << "half to even, not 2 read from \"2\"";

  // Fonts as text and property stores carry their numbers the same way.
  EXPECT_EQ(common::parseFont("Arial:10.5")->size, 10.5);
  EXPECT_EQ(common::fontText(*common::parseFont("Arial:10.5")), "Arial:10.5");
  host::JsonStore store = host::JsonStore::parse(R"({"Hsize": 0.45, "Text": "0.3"})");
  EXPECT_EQ(store.read("Hsize", {}).toF64(), 0.45);
  EXPECT_EQ(store.read("Text", {}).toF64(), 0.3);
  store.write("Hsize", Variant(0.3));
  EXPECT_NE(store.dump().find("\"Hsize\": 0.3"), std::string::npos) << store.dump();
}

}  // namespace
