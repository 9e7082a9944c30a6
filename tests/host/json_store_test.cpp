// The JSON property store and design files, and the barcode control's saved
// settings read and written through them.

#include "host/json_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "barcode/core/dispatch.h"
#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "common/text.h"
#include "host/cairo/cairo_surface.h"
#include "tests/support/errors.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using common::Variant;

// The twenty-nine keys in the order the control writes them.
const std::vector<std::string> kKeys = {
    "barCode",        "barHeight",          "barleftMargin",        "bartopMargin",
    "barbackColor",   "barForeColor",       "barFontColor",         "barFont",
    "barguardBars",   "barCODABARStopChar", "barCODABARStartChar",  "barcheckCharacter",
    "barsupHeight",   "barCode128Set",      "bardrawText",          "barsuplementTopMargin",
    "barextraHeight", "Xsize",              "Hsize",                "Isize",
    "Nsize",          "barsupSeparation",   "bartextOnTop",         "barType",
    "barUPCEANSupplement2", "barUPCEANSupplement5", "barUPCESytem", "barpostnetHeightShortBar",
    "barpostnetHeightTallBar",
};

using testsupport::errorOf;
using testsupport::slurp;

// Complements errorOf, which gives the error's number. The result is empty when f raises nothing,
// and an exception of another type passes through and fails the test.
std::string messageOf(auto&& f) {
  try {
    f();
  } catch (const common::RuntimeError& e) {
    return e.description();
  }
  return {};
}

// The control is constructed on the surface and container, so both are declared before it: they
// exist when it is built and are destroyed after it.
struct Control {
  host::CairoSurface surface{200, 100};
  host::RecordingContainer container{false};
  barcode::LinovarX control{surface, container};
};

std::string prop(barcode::LinovarX& c, std::string_view name) { return barcode::getProperty(c, name).display(); }

class JsonStoreFiles : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when a test loads it. Binary mode keeps the bytes, and with them the reported columns, as
  // given.
  static void spit(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // dir_ refers into tmp_, so tmp_ must be declared first.
  testsupport::TempDir tmp_{"json-store"};
  const fs::path& dir_ = tmp_.path();
};

// ---- the control's settings through the store

TEST(JsonStorePersistence, EmptyStoreKeepsInitialValuesExceptTheFourReadDirectly) {
  // fresh never reads a store and serves as the reference for the initial values.
  Control fresh, loaded;
  host::JsonStore empty;
  loaded.control.readProperties(empty);
  EXPECT_EQ(prop(loaded.control, "barcode"), "012345678912");
  EXPECT_EQ(prop(loaded.control, "barHeight"), "0");
  EXPECT_EQ(prop(loaded.control, "barleftMargin"), "10");
  EXPECT_EQ(prop(loaded.control, "bartopMargin"), "10");
  for (const auto& m : barcode::members()) {
    // Only barcode is left out, so barHeight and the two margins, checked by literal above, must
    // equal the fresh control's values as well.
    if (m.kind != barcode::Member::Kind::Property || m.name == "barcode") continue;
    EXPECT_EQ(m.get(loaded.control).display(), m.get(fresh.control).display()) << m.name;
  }
  EXPECT_EQ(*loaded.control.barFont(), *fresh.control.barFont());
  EXPECT_EQ(empty.size(), 0u) << "reading writes nothing";
  EXPECT_FALSE(loaded.control.state().readingProperties);
}

TEST(JsonStorePersistence, RoundTripThroughAFileRestoresEveryStoredPropertyAndTheFont) {
  Control a;
  auto& c = a.control;
  // Values are given as text and converted by setProperty, which takes enumeration names such as
  // EAN13; a store read does not, as the conversion test below shows. barsupplement and standAlone
  // have no key in kKeys and are set here so that their absence from the file can be seen.
  const std::vector<std::pair<const char*, const char16_t*>> settings = {
      {"barcode", u"4006381333931"}, {"barType", u"EAN13"},        {"barHeight", u"33"},
      {"barleftMargin", u"12"},      {"bartopMargin", u"7"},       {"barBackColor", u"65535"},
      {"barForeColor", u"128"},      {"barFontColor", u"16711680"}, {"barguardBars", u"False"},
      {"barCODABARStopChar", u"D"},  {"barCODABARStartChar", u"C"}, {"barcheckCharacter", u"False"},
      {"barsupHeight", u"2"},        {"barCode128Set", u"Code128C"}, {"bardrawText", u"False"},
      {"barsuplementTopMargin", u"-3"}, {"barextraHeight", u"6"},  {"Xsize", u"3"},
      {"Hsize", u"0.3"},             {"Isize", u"2"},              {"Nsize", u"3"},
      {"barsupSeparation", u"14"},   {"bartextOnTop", u"True"},    {"barUPCEANSupplement2", u"True"},
      {"barUPCEANSupplement5", u"1"}, {"barUPCESytem", u"cSystem0"}, {"barpostnetHeightShortBar", u"9"},
      {"barpostnetHeightTallBar", u"21"}, {"barsupplement", u"12"}, {"standAlone", u"True"},
  };
  for (const auto& [name, value] : settings) barcode::setProperty(c, name, Variant(value));
  auto font = std::make_shared<common::Font>();
  font->name = "Times New Roman";
  font->size = 12.75;
  font->bold = true;
  font->weight = 700;
  font->italic = true;
  font->underline = true;
  font->charset = 1;
  c.barFont(font);

  host::JsonStore store;
  c.writeProperties(store);
  // Compares the order as well as the names, so a key moved, added or dropped in writeProperties
  // fails here.
  EXPECT_EQ(store.keys(), kKeys);

  const testsupport::TempDir tmp("json-store-rt");
  const std::string file = tmp.file("store.json");
  store.save(file);
  host::JsonStore back = host::JsonStore::load(file);

  Control b, fresh;
  b.control.readProperties(back);
  for (const auto& m : barcode::members()) {
    // Lsize has no key in kKeys, and barFont is compared by its contents after the loop.
    if (m.kind != barcode::Member::Kind::Property || m.name == "Lsize" || m.name == "barFont") continue;
    if (m.name == "barsupplement" || m.name == "standAlone") {
      // The writing control had "12" and True here; the reader must still show what a fresh
      // control shows.
      EXPECT_EQ(m.get(b.control).display(), m.get(fresh.control).display()) << m.name << " is not stored";
      continue;
    }
    EXPECT_EQ(m.get(b.control).display(), m.get(c).display()) << m.name;
  }
  // The first check compares font contents, since the file yields a new object. The next one
  // compares pointers: control and surface must share that one object.
  EXPECT_EQ(*b.control.barFont(), *font);
  EXPECT_EQ(b.control.barFont(), b.surface.font()) << "the font is assigned to the surface";
  EXPECT_EQ(b.surface.backColour(), 65535u);
}

// Keys are matched by exact case. The first store puts the near misses before the right spellings
// and gives them other values, so a lookup that ignored case would yield 255 instead of 65280. The
// second store has only the near misses, which must act like an empty store.
TEST(JsonStorePersistence, KeysAreSpelledAsTheControlStoresThem) {
  Control a;
  auto both = host::JsonStore::parse(
      R"({"barBackColor": 255, "barcode": "NOT READ", "barbackColor": 65280, "barCode": "READ"})");
  a.control.readProperties(both);
  EXPECT_EQ(a.control.barBackColor(), 65280);
  EXPECT_EQ(prop(a.control, "barcode"), "READ");

  Control b, fresh;
  auto store = host::JsonStore::parse(R"({"barBackColor": 255, "barcode": "NOT READ"})");
  b.control.readProperties(store);
  EXPECT_EQ(b.control.barBackColor(), fresh.control.barBackColor());
  EXPECT_EQ(prop(b.control, "barcode"), "012345678912");
}

TEST(JsonStorePersistence, AValueThatDoesNotConvertSkipsOnlyItsOwnKey) {
  struct Case {
    const char* json;  // one key's stored value
    const char* property;
    const char* expected;  // the property afterwards; the initial value when skipped
  };
  // A skipped value shows as the initial one: Xsize 1, Hsize 0.45, barType 13. That 13 is the
  // number of CODE128, the type a control starts with, and not a sign that "EAN13" was read. Null
  // is not skipped: barleftMargin becomes 0, where its initial value is 10.
  const Case cases[] = {
      {R"("barUPCEANSupplement5": "True")", "barUPCEANSupplement5", "True"},
      {R"("barUPCEANSupplement5": "1")", "barUPCEANSupplement5", "True"},
      {R"("barUPCEANSupplement5": true)", "barUPCEANSupplement5", "True"},
      {R"("barUPCEANSupplement5": "maybe")", "barUPCEANSupplement5", "False"},
      {R"("barUPCEANSupplement2": [1])", "barUPCEANSupplement2", "False"},
      {R"("barType": "EAN13")", "barType", "13"},  // text under an enumeration: skipped
      {R"("barType": 10)", "barType", "10"},
      {R"("Xsize": 70000)", "Xsize", "1"},          // overflow: skipped
      {R"("Xsize": 2.5)", "Xsize", "2"},            // rounds half to even
      {R"("Xsize": "3")", "Xsize", "3"},            // text that is a number converts
      {R"("Hsize": "x")", "Hsize", "0.45"},
      {R"("barCode": 12345)", "barcode", "12345"},
      {R"("barleftMargin": null)", "barleftMargin", "0"},  // the empty value converts to 0
      {R"("barFont": "Arial")", "barFont", "Arial"},        // not a font object: skipped
      {R"("barFont": {"size": 9})", "barFont", "Arial"},    // no name: skipped
      {R"("barFont": {"name": "Courier", "size": -4})", "barFont", "Arial"},
      {R"("barFont": {"name": "Courier", "bold": "yes"})", "barFont", "Arial"},
      {R"("barFont": {"name": "Courier"})", "barFont", "Courier"},
  };
  for (const auto& c : cases) {
    Control a;
    // The key under test sits between two good ones: reading goes on past it.
    auto store = host::JsonStore::parse(std::string(R"({"barsupSeparation": 3, )") + c.json +
                                        R"(, "barpostnetHeightTallBar": 30})");
    a.control.readProperties(store);
    // The neighbours 3 and 30 show that a bad value neither stops the reading nor disturbs other
    // keys.
    EXPECT_EQ(prop(a.control, c.property), c.expected) << c.json;
    EXPECT_EQ(a.control.barsupSeparation(), 3) << c.json;
    EXPECT_EQ(a.control.barpostnetHeightTallBar(), 30) << c.json;
  }
}

TEST(JsonStorePersistence, HsizeSetsTheAutomaticBarHeight) {
  Control a;
  // No barHeight is stored, so it reads as 0 and the height follows from Hsize. With an Lsize of
  // 121, for example, 0.3 * 121 = 36.3 gives a bar height of 36.
  auto store = host::JsonStore::parse(R"({"barCode": "ABC", "barType": 0, "Hsize": 0.3})");
  a.control.readProperties(store);
  a.control.paintBarcode();
  const auto& s = a.control.state();
  // With an Lsize of 0 the comparison below would be 0 against 0 and prove nothing.
  ASSERT_GT(s.Lsize, 0);
  EXPECT_EQ(s.barDrawHeight, static_cast<int>(std::nearbyint(0.3 * s.Lsize)));
}

// A store that fails on one key, to show how reading and writing react.
class FailingStore final : public host::PropertyStore {
 public:
  explicit FailingStore(std::string failKey) : failKey_(std::move(failKey)) {}
  // Raises before inner is asked, even if inner holds the key; other keys pass straight through.
  Variant read(std::string_view key, const Variant& def) override {
    if (key == failKey_) common::raise(common::kDeviceIO);
    return inner.read(key, def);
  }
  // Raises before anything is stored, so inner ends up with exactly the keys written ahead of the
  // failing one.
  void write(std::string_view key, const Variant& value) override {
    if (key == failKey_) common::raise(common::kDiskFull);
    inner.write(key, value);
  }
  // Public so that a test can fill it without meeting the failure and look at what arrived.
  host::JsonStore inner;

 private:
  std::string failKey_;
};

// Writing and reading treat errors differently: writeProperties lets the error out to its caller
// and stops, while readProperties swallows it and leaves that property as it was.
TEST(JsonStorePersistence, TheFirstFailingWriteEndsWritingAndAFailingReadIsSkipped) {
  Control a;
  FailingStore store("barFont");
  EXPECT_EQ(errorOf([&] { a.control.writeProperties(store); }), common::kDiskFull);
  // barFont is the eighth key, so the seven before it, barCode to barFontColor, have been written
  // and nothing after it.
  EXPECT_EQ(store.inner.keys(), std::vector<std::string>(kKeys.begin(), kKeys.begin() + 7));

  Control b;
  FailingStore reading("barType");
  // Stored directly in inner: if the read did not fail, the type would change to 0, so CODE128
  // below proves the skip.
  reading.inner.write("barType", Variant(std::int32_t{0}));
  reading.inner.write("Xsize", Variant(std::int16_t{4}));
  b.control.readProperties(reading);
  EXPECT_EQ(b.control.barType(), barcode::CODE128);
  EXPECT_EQ(b.control.Xsize(), 4);
}

// ---- files

TEST_F(JsonStoreFiles, AFileThatIsNotAStoreIsReportedWithItsPathAndPosition) {
  struct Case {
    const char* content;
    const char* expected;  // part of the message after the path
  };
  const Case cases[] = {
      {"{\n  \"barCode\": \"12", "line 2, column 17: not valid JSON"},  // truncated
      {"barCode = 12\n", "line 1, column 1: not valid JSON"},
      {"", "line 1, column 1: not valid JSON"},
      {"{\"a\": 1,}", "line 1, column 9: not valid JSON"},
      {"[1, 2]", "not a property store"},
      {"\"text\"", "not a property store"},
  };
  const std::string file = path("bad.json");
  for (const auto& c : cases) {
    spit(file, c.content);
    const auto f = [&] { host::JsonStore::load(file); };
    EXPECT_EQ(errorOf(f), host::kInvalidFileFormat) << c.content;
    const std::string msg = messageOf(f);
    // rfind with position 0 can match only at the start, which makes this a test that the message
    // begins with the path.
    EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
  // Three failures are told apart: no such file in an existing folder, no such folder, and a path
  // that is itself a folder.
  EXPECT_EQ(errorOf([&] { host::JsonStore::load(path("missing.json")); }), common::kFileNotFound);
  EXPECT_EQ(errorOf([&] { host::JsonStore::load(path("no/such/dir.json")); }), common::kPathNotFound);
  EXPECT_EQ(errorOf([&] { host::JsonStore::load(dir_.string()); }), common::kPathFileAccess);
}

// Numbers beyond a double and very deep nesting used to escape as the JSON
// library's exceptions (the process aborted) or overflow the stack.
TEST_F(JsonStoreFiles, HugeNumbersAndDeepNestingAreInvalidFilesWithTheirPosition) {
  const std::string deep = std::string(60000, '[') + std::string(60000, ']');
  const std::string deepObjects = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "{\"k\":";
    return s + "1" + std::string(300, '}');
  }();
  struct Case {
    std::string content;
    const char* expected;
  };
  // An overflow is placed at the number's last character: 1e400 fills columns 12 to 16. Excess
  // nesting is placed at the bracket opening level 257. In the LinovarX case four objects are open
  // when the arrays start at column 68, so the 253rd bracket, column 320, is one too many. In the
  // next, each {"k": takes five columns after the first 19, and the 256th of them opens at 19 +
  // 255 * 5 + 1 = 1295; the brackets inside the string do not count.
  const Case cases[] = {
      {"{\"barCode\": \"1\",\n \"Columns\":1e400}", "line 2, column 16: not valid JSON (number overflow parsing '1e400')"},
      {"{\"x\": [-1e999]}", "line 1, column 13: not valid JSON (number overflow"},
      {"{\"x\": 1" + std::string(400, '0') + "}", "not valid JSON (number overflow"},
      {"{\"controls\": {\"A\": {\"class\": \"LinovarX\", \"properties\": {\"barCode\": " + deep + "}}}}",
       "line 1, column 320: nested deeper than 256 levels"},
      {"{\"s\": \"[[[[\", \"o\": " + deepObjects + "}", "line 1, column 1295: nested deeper than 256 levels"},
      {deep, "line 1, column 257: nested deeper than 256 levels"},
  };
  const std::string file = path("hostile.json");
  for (const auto& c : cases) {
    spit(file, c.content);
    for (const bool design : {false, true}) {
      // The casts to void give both branches one type, as the conditional operator needs, and drop
      // the loaded object.
      const auto f = [&] { design ? (void)host::DesignFile::load(file) : (void)host::JsonStore::load(file); };
      // Only the first 80 characters are printed, because one case holds 120000 brackets.
      EXPECT_EQ(errorOf(f), host::kInvalidFileFormat) << c.content.substr(0, 80);
      const std::string msg = messageOf(f);
      EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
  }

  // Exactly the limit is a file like any other: the deep value is a kind no
  // property has (13), and the store prints and copies.
  const std::string limit = std::string(255, '[') + std::string(255, ']');
  // The enclosing object is one level and the arrays 255, which makes exactly 256.
  host::JsonStore store = host::JsonStore::parse("{\"barType\": " + limit + ", \"Xsize\": 3}");
  host::JsonStore copy = store;
  // The unsuitable value is kept by parse and raises only when it is read.
  EXPECT_EQ(errorOf([&] { store.read("barType", Variant()); }), common::kTypeMismatch);
  EXPECT_EQ(copy.read("Xsize", Variant()), Variant(std::int32_t{3}));
  EXPECT_NE(copy.dump().find("\"Xsize\": 3"), std::string::npos);

  // A control reading such a file changes nothing: the host never gets a store.
  Control c;
  c.control.Xsize(4);
  // Xsize is valid and comes before the bad number, yet must not arrive: load raises before
  // readProperties is reached, so the control keeps its 4.
  spit(file, "{\"Xsize\": 2, \"Hsize\": 1e400}");
  EXPECT_EQ(errorOf([&] { host::JsonStore s = host::JsonStore::load(file); c.control.readProperties(s); }),
            host::kInvalidFileFormat);
  EXPECT_EQ(c.control.Xsize(), 4);
}

TEST_F(JsonStoreFiles, DesignFileHoldsOneStorePerControlByNameAndClass) {
  host::DesignFile design;
  Control bar;
  bar.control.barcode(u"CODE39");
  // store() adds the named control on first use and hands back its store to write into. Asking
  // again for the same name needs the same class, as the Stelo1 line below shows.
  bar.control.writeProperties(design.store("LinovarX1", "LinovarX"));
  design.store("Stelo1", "Stelo").write("Columns", Variant(std::int16_t{3}));
  EXPECT_EQ(errorOf([&] { design.store("Stelo1", "LinovarX"); }), common::kInvalidArgument);

  const std::string file = path("form.json");
  design.save(file);
  host::DesignFile back = host::DesignFile::load(file);
  ASSERT_EQ(back.controls().size(), 2u);
  EXPECT_EQ(back.controls()[0].name, "LinovarX1");
  EXPECT_EQ(back.controls()[0].controlClass, "LinovarX");
  EXPECT_EQ(back.controls()[1].controlClass, "Stelo");
  EXPECT_EQ(back.find("Stelo1")->store.size(), 1u);

  Control loaded;
  loaded.control.readProperties(back.store("LinovarX1", "LinovarX"));
  EXPECT_EQ(prop(loaded.control, "barcode"), "CODE39");
  EXPECT_EQ(slurp(file), back.dump()) << "a design saved again is the same file";

  // These parse as JSON but have the wrong shape: controls as an array, no controls at all, a
  // control without properties, and a class that is not text.
  const char* badShapes[] = {R"({"controls": []})", R"({"forms": {}})",
                             R"({"controls": {"A": {"class": "LinovarX"}}})",
                             R"({"controls": {"A": {"class": 1, "properties": {}}}})"};
  for (const char* text : badShapes) EXPECT_EQ(errorOf([&] { host::DesignFile::parse(text); }), host::kInvalidFileFormat) << text;
}

TEST_F(JsonStoreFiles, AFailedSaveLeavesThePreviousFileWhole) {
  host::DesignFile design;
  Control bar;
  bar.control.writeProperties(design.store("LinovarX1", "LinovarX"));
  const std::string file = path("form.json");
  design.save(file);
  const std::string before = slurp(file);
  // An empty file would make the later comparisons with before nearly worthless.
  ASSERT_FALSE(before.empty());

  // A much larger design, written while files may not grow past 100 bytes:
  // the write fails part way (as on a full disk).
  for (int i = 2; i < 40; ++i) design.store("LinovarX" + std::to_string(i), "LinovarX").write("barCode", Variant(u"X"));
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays, so the old value can be put back without
  // privileges.
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later because the limit holds for the whole process: it must be
  // lifted before the test writes anything else, such as a failure message to a log file.
  const int err = errorOf([&] { design.save(file); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(err, common::kDiskFull);
  EXPECT_EQ(slurp(file), before);
  EXPECT_EQ(entries(), std::vector<std::string>{"form.json"}) << "no temporary file is left behind";

  EXPECT_EQ(errorOf([&] { design.save(path("missing/form.json")); }), common::kPathNotFound);

  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    // Without write permission no entry can be created in the folder. The permissions are put back
    // at once, as the final save needs to write there again.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(errorOf([&] { design.save(file); }), common::kPermissionDenied);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(slurp(file), before);
  }

  // The same design now saves, so the earlier failures came from the conditions set up and not
  // from its contents.
  design.save(file);  // and a save that works replaces it
  EXPECT_EQ(slurp(file), design.dump());
}

TEST(JsonStore, ValuesKeepTheirKindAndKeysTheirPlace) {
  host::JsonStore s;
  s.write("i", Variant(std::int16_t{-5}));
  s.write("d", Variant(0.45));
  s.write("b", Variant(true));
  s.write("t", Variant(u"\u00e9\u20ac"));
  s.write("e", Variant());
  // A second write changes the value and its kind, here from 16 to 32 bits since 70000 does not
  // fit in 16, while "i" remains the first key.
  s.write("i", Variant(std::int32_t{70000}));  // replaced in its place
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"i", "d", "b", "t", "e"}));
  host::JsonStore back = host::JsonStore::parse(s.dump());
  EXPECT_EQ(back.read("i", {}), Variant(std::int32_t{70000}));
  EXPECT_EQ(back.read("d", {}), Variant(0.45));
  EXPECT_EQ(back.read("b", {}), Variant(true));
  EXPECT_EQ(back.read("t", {}), Variant(u"\u00e9\u20ac"));
  // A stored empty value counts as present, so the default is not used; only the key that is
  // absent yields the default.
  EXPECT_TRUE(back.read("e", Variant(u"default")).isEmpty());
  EXPECT_EQ(back.read("absent", Variant(u"default")), Variant(u"default"));
  EXPECT_NE(s.dump().find("\"t\": \"\u00e9\u20ac\""), std::string::npos) << "UTF-8, not escaped";
  // JSON has no way to write infinity, so the value is refused on write and not when the store is
  // dumped.
  EXPECT_EQ(errorOf([&] { s.write("inf", Variant(1.0 / 0.0)); }), common::kOverflow);
}

}  // namespace
