// linovarx render with property stores, the gallery, and the help texts.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "barcode/core/dispatch.h"
#include "common/text.h"
#include "host/picture.h"
#include "tests/apps/linovarx/cli_fixture.h"

namespace {

using clitest::CliTest;
using testsupport::slurp;
using Strings = std::vector<std::string>;

// Drives the command line through the fixture's run() and judges it by exit status, error text,
// printed state and the files left behind. The store tests hand a JSON file to a later command,
// which shows how settings layer: built-in values first, then the store, then --set. The gallery
// tests read the written index.html as plain text and hold it against the files beside it and the
// library's own table of members, so the expected symbologies are not listed here by hand. A
// failed run ends with status 1, an unknown command with 2.
class RenderStore : public CliTest {};

TEST_F(RenderStore, SaveWritesTheSettingsAsPaintedAndLoadComesBeforeEverySet) {
  // Twelve digits go in without a check digit. The weighted sum is 17 + 3 * 22 = 83, so the paint
  // appends 7, and the store must hold that completed number rather than the typed one.
  const auto saved = run({"render", "--type", "EAN13", "--text", "590123412345", "--set", "Xsize=2", "--save",
                          path("s.json"), "-o", path("a.png")});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const auto store = nlohmann::ordered_json::parse(slurp(path("s.json")));
  EXPECT_EQ(store.size(), 29u);
  EXPECT_EQ(store["barCode"], "5901234123457") << "the number completed by the paint";
  EXPECT_EQ(store["barType"], 10);
  EXPECT_TRUE(store["barFont"].is_object());

  // --load is read first wherever it stands; the --set after it wins.
  const auto loaded = run({"render", "--set", "Xsize=3", "--load", path("s.json"), "--state", "-o", path("b.png")});
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  // The printed state spells the key "barcode" while the store spells it "barCode", so the two
  // cannot be read with the same key.
  const auto state = nlohmann::ordered_json::parse(loaded.out);
  // The store holds Xsize 2 from the first run. Reading options strictly left to right would end
  // at 2 here, since --set stands before --load; 3 proves the order is fixed.
  EXPECT_EQ(state["Xsize"], 3);
  EXPECT_EQ(state["barType"], 10);
  EXPECT_EQ(state["barcode"], "5901234123457");
}

TEST_F(RenderStore, ABadStoreEndsTheCommandWithItsPathAndWritesNothing) {
  spit(path("bad.json"), "{\n  \"Xsize\": 2,\n  \"barType\" 10\n}\n");
  const auto r = run({"render", "--load", path("bad.json"), "--save", path("out.json"), "-o", path("a.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("linovarx: error 321: " + path("bad.json") + ": line 3, column 14: not valid JSON"),
            std::string::npos)
      << r.err;
  // The bad store must stop the command before both outputs, so neither out.json nor a.png may
  // appear next to the input.
  EXPECT_EQ(files(), Strings{"bad.json"});

  // Wrong types inside a valid store skip their keys only.
  spit(path("types.json"), R"({"Xsize": "two", "barType": "BAR39", "barCode": "KEPT"})");
  const auto t = run({"render", "--load", path("types.json"), "--state", "-o", path("t.png")});
  ASSERT_EQ(t.status, 0) << t.err;
  const auto state = nlohmann::ordered_json::parse(t.out);
  // Xsize and barType fall back to their defaults, 1 and 13, because a string is not taken for a
  // number, not even one that --type would accept as a name. KEPT shows that the remaining key
  // still applies.
  EXPECT_EQ(state["Xsize"], 1);
  EXPECT_EQ(state["barType"], 13);
  EXPECT_EQ(state["barcode"], "KEPT");

  // Here the store's target folder does not exist, so saving fails with a path error although the
  // picture's own folder is fine.
  const auto unsaved = run({"render", "--save", path("no/such/dir/s.json"), "-o", path("c.png")});
  EXPECT_EQ(unsaved.status, 1);
  EXPECT_NE(unsaved.err.find("error 76"), std::string::npos) << unsaved.err;
}

// A store may hold what --set refuses (a value that can only draw nothing):
// it is read as it stands, and the command says what is wrong with it.
TEST_F(RenderStore, LoadedValuesThatDrawNothingAreWarnedAbout) {
  struct Case {
    const char* store;
    const char* warning;  // after "--load FILE: "
  };
  // One value lies above the enumeration's top of 19; the other two take Xsize below its minimum
  // of 1, with 0 as the nearest failing value.
  const Case cases[] = {
      {R"({"barType": 99})", "barType 99 is outside the enumeration (0 to 19): it draws no symbol"},
      {R"({"Xsize": -3})", "Xsize -3 is below 1: the bars would have no width"},
      {R"({"Xsize": 0})", "Xsize 0 is below 1: the bars would have no width"},
  };
  for (const auto& c : cases) {
    spit(path("s.json"), c.store);
    const std::string warning = "--load " + path("s.json") + ": " + c.warning;
    // Comparing the whole error text, not a part of it, also proves that nothing else is printed.
    const auto r = run({"render", "--load", path("s.json"), "-o", path("a.png")});
    EXPECT_EQ(r.status, 0) << c.store;
    EXPECT_EQ(r.err, "linovarx: warning: " + warning + "\n") << c.store;
    // The strict run writes to b.png, a name no other run in this test uses, because a.png already
    // exists from the lenient run and would make the check for a missing file meaningless.
    const auto strict = run({"render", "--strict", "--load", path("s.json"), "-o", path("b.png")});
    EXPECT_EQ(strict.status, 1) << c.store;
    EXPECT_EQ(strict.err, "linovarx: error: " + warning + " (--strict)\n") << c.store;
    EXPECT_FALSE(std::filesystem::exists(path("b.png"))) << c.store;
    // A batch says it once, not once a line.
    spit(path("in.txt"), "A1\nA2\nA3\n");
    const auto batch = run({"batch", "--load", path("s.json"), "-i", path("in.txt"), "-o", path("out/{n}.png")});
    EXPECT_EQ(batch.err, "linovarx: warning: " + warning + "\n") << c.store;
  }
  // A --set after the store mends it: nothing to say.
  const auto mended = run({"render", "--load", path("s.json"), "--set", "Xsize=2", "-o", path("c.png")});
  // s.json still holds the last case, Xsize 0, so the warning has to depend on the final value
  // after --set and not on what the store contained.
  EXPECT_EQ(mended.status, 0);
  EXPECT_EQ(mended.err, "");
}

TEST_F(RenderStore, LoadTakesABarcodeControlFromADesignFile) {
  // A Stelo control comes first on purpose: a bare path must pass over it and take the first
  // LinovarX control, while "#NAME" picks one by name. Naming a control of another class fails
  // just as an unknown name does.
  spit(path("form.json"), R"({"controls": {
    "Stelo1": {"class": "Stelo", "properties": {"Columns": 3}},
    "LinovarX1": {"class": "LinovarX", "properties": {"barCode": "FIRST", "barType": 0}},
    "LinovarX2": {"class": "LinovarX", "properties": {"barCode": "SECOND", "barType": 0}}}})");
  struct Case {
    std::string load;
    int status;
    const char* expected;  // the barcode, or part of the error
  };
  const Case cases[] = {
      {path("form.json"), 0, "FIRST"},
      {path("form.json") + "#LinovarX2", 0, "SECOND"},
      {path("form.json") + "#Stelo1", 1, "no LinovarX control named \"Stelo1\""},
      {path("form.json") + "#Nobody", 1, "no LinovarX control named \"Nobody\""},
  };
  for (const auto& c : cases) {
    const auto r = run({"render", "--load", c.load, "--state", "-o", path("a.png")});
    EXPECT_EQ(r.status, c.status) << c.load << r.err;
    // Only a successful run prints a state that can be parsed; on failure the expected text is
    // searched for in the error output instead.
    if (c.status == 0)
      EXPECT_EQ(nlohmann::ordered_json::parse(r.out)["barcode"], c.expected) << c.load;
    else
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
  }
}

TEST_F(RenderStore, GalleryDrawsEverySymbologyWithItsCheckOnAndOff) {
  const auto r = run({"gallery", "-o", path("gallery")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string index = slurp(path("gallery/index.html"));
  // The binary searches below rely on this list being sorted.
  const auto names = files("gallery");
  // Walking the library's enumeration means a newly added symbology is expected in the gallery
  // without a change here.
  for (const auto& e : barcode::findMember("barType")->enums) {
    std::string stem = common::toUtf8(e.name);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool twoD = barcode::isTwoDimensional(e.value);  // no check character: one row
    EXPECT_FALSE(twoD && std::binary_search(names.begin(), names.end(), stem + "-nocheck.png")) << stem;
    for (const std::string& s : twoD ? std::vector<std::string>{stem} : std::vector<std::string>{stem, stem + "-nocheck"}) {
      for (const char* ext : {".bmp", ".png", ".svg"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), s + ext)) << s + ext;
      EXPECT_NE(index.find("src=\"" + s + ".png\""), std::string::npos) << s;
    }
  }
  for (const char* shown : {"barUPCEANSupplement5=True", "bartextOnTop=True", "barForeColor=", "Xsize=4"})
    EXPECT_NE(index.find(shown), std::string::npos) << shown;
  // No command shown sets an option twice.
  for (std::size_t at = index.find("<code>linovarx render"); at != std::string::npos;
       at = index.find("<code>linovarx render", at + 1)) {
    const std::string command = index.substr(at, index.find("</code>", at) - at);
    std::vector<std::string> seen;
    // k stands on the space before an option, so the name starts at k + 1 and its value after the
    // next space.
    for (std::size_t k = command.find(" --"); k != std::string::npos; k = command.find(" --", k + 1)) {
      const std::size_t valueAt = command.find(' ', k + 1) + 1;
      std::string option = command.substr(k + 1, command.find(' ', k + 1) - k - 1);
      // --set may be repeated for different properties, so the property name joins the key: "--set
      // Xsize=4" is remembered as "--set Xsize", and only a second Xsize counts as a repeat.
      if (option == "--set") option += " " + command.substr(valueAt, command.find('=', valueAt) - valueAt);
      EXPECT_EQ(std::count(seen.begin(), seen.end(), option), 0) << option << " twice in " << command;
      seen.push_back(option);
    }
  }
  // Text on top keeps clear of the bars: a white row between the text and
  // the bars' top.
  for (const char* name : {"code39-text-on-top.bmp", "code128-text-on-top.bmp"}) {
    const host::Picture p = host::readBMP(path(std::string("gallery/") + name));
    auto inkIn = [&](int y) {
      for (int x = 0; x < p.width(); ++x)
        if (p.pixel(x, y) != 0xFFFFFF) return true;
      return false;
    };
    int firstBarRow = -1;  // the first row where a bar runs on into the next rows
    // Samples column 10 at two rows 15 apart; the loop bound keeps the lower sample inside the
    // picture.
    for (int y = 0; y + 15 < p.height() && firstBarRow < 0; ++y)
      if (p.pixel(10, y) != 0xFFFFFF && p.pixel(10, y + 15) != 0xFFFFFF) firstBarRow = y;  // taller than text
    // -1 would mean no bar was found, and 0 would leave no row above the bars for the text.
    ASSERT_GT(firstBarRow, 0) << name;
    bool textAbove = false, gap = false;
    // The order matters: a white row counts as the gap only after a row with ink, so the blank
    // margin above the text cannot pass for it.
    for (int y = 0; y < firstBarRow; ++y) {
      if (inkIn(y)) textAbove = true;
      else if (textAbove) gap = true;
    }
    EXPECT_TRUE(textAbove && gap) << name << ": text touching the bars";
  }
  // The chart samples scripts/demo draws beside the gallery are linked.
  for (const char* chart : {"chart-bar.png", "chart-bar.svg", "chart-pie.png", "chart-pie.svg"})
    EXPECT_NE(index.find(std::string("href=\"") + chart + "\""), std::string::npos) << chart;
  // Every file the page names is there.
  for (std::size_t at = index.find("src=\""); at != std::string::npos; at = index.find("src=\"", at + 1)) {
    // The 5 skips src=" itself, leaving the file name up to the closing quote.
    const std::string file = index.substr(at + 5, index.find('"', at + 5) - at - 5);
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), file)) << file;
  }
}

TEST_F(RenderStore, HelpListsEveryPropertyAndEnumerator) {
  for (const Strings& args : {Strings{"--help"}, Strings{"help", "render"}, Strings{"batch", "--help"}}) {
    const auto r = run(args);
    EXPECT_EQ(r.status, 0) << args[0];
    for (const auto& m : barcode::members()) {
      if (m.kind != barcode::Member::Kind::Property) continue;
      // The spaces around the name keep a longer property name from standing in for a missing
      // shorter one.
      EXPECT_NE(r.out.find("  " + std::string(m.name) + " "), std::string::npos) << m.name;
      for (const auto& e : m.enums)
        EXPECT_NE(r.out.find(" " + common::toUtf8(e.name) + "=" + std::to_string(e.value)), std::string::npos)
            << common::toUtf8(e.name);
    }
  }
  EXPECT_NE(run({"gallery", "--help"}).out.find("usage: linovarx gallery -o DIR"), std::string::npos);
  const auto unknown = run({"paint"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown command \"paint\""), std::string::npos);
}

TEST_F(RenderStore, GalleryShowsTheChartSamplesDrawnBeforeIt) {
  // The charts must be in place before the gallery runs, since the page is written then. With them
  // present it embeds images, where the test without them expects links.
  std::filesystem::create_directories(path("with-charts"));
  for (const char* chart : {"chart-bar.png", "chart-bar.svg", "chart-pie.png", "chart-pie.svg"})
    testsupport::writeBytes(path(std::string("with-charts/") + chart), "x");
  ASSERT_EQ(run({"gallery", "-o", path("with-charts")}).status, 0);
  const std::string index = slurp(path("with-charts/index.html"));
  for (const char* chart : {"chart-bar.png", "chart-bar.svg", "chart-pie.png", "chart-pie.svg"})
    EXPECT_NE(index.find(std::string("<img src=\"") + chart + "\""), std::string::npos) << chart;
}

TEST_F(RenderStore, APaintErrorOnTheDefaultTextSaysSo) {
  const auto r = run({"render", "--type", "UPCA", "-o", path("a.png")});
  EXPECT_EQ(r.status, 1);
  // The message names the default text, which the user never typed, and counts positions from 1,
  // so the leading 'q' is position 1.
  EXPECT_EQ(r.err,
            "linovarx: error 9: Subscript out of range: the default text 'qwwhkm1234sdgk' is not valid for UPCA; "
            "give --text ('q' at position 1 is not a digit)\n");
  // A text the user gave is reported as it is.
  for (const Strings& text : {Strings{"--text", "q"}, Strings{"--set", "barcode=q"}}) {
    Strings args{"render", "--type", "UPCA", "-o", path("b.png")};
    args.insert(args.end(), text.begin(), text.end());
    EXPECT_EQ(run(args).err, "linovarx: error 9: Subscript out of range: 'q' at position 1 is not a digit\n");
  }
}

}  // namespace
