// The linovarx command line: options in order, sizes, --state, and how errors
// and bad usage end the command.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/linovarx/render.h"
#include "barcode/core/dispatch.h"
#include "host/picture.h"
#include "tests/support/decode.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::slurp;

// Holds what one in-process run leaves behind. The two streams are kept apart so that a test can
// demand silence on one while it checks the other. run() fills the struct by position, so the
// order of the fields matters.
struct Result {
  int status;
  std::string out, err;
};

// GoogleTest builds a new fixture object for each test, so each test has a temporary folder of its
// own. The tests that end with fs::is_empty(dir_) depend on this: whatever is found there came
// from their own runs.
class CliTest : public testing::Test {
 protected:
  std::string file(const std::string& leaf) const { return (dir_ / leaf).string(); }

  // Calls the entry point directly with string streams in place of the real ones. The arguments
  // begin with the subcommand; no program name goes in front.
  Result run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = linovarx_cli::run(args, out, err);
    return {status, out.str(), err.str()};
  }

  // Renders to a BMP and returns the --state object.
  Json state(std::vector<std::string> args) {
    // Callers pass just the options. The subcommand has to be the first argument, so it is
    // inserted in front of them.
    args.insert(args.begin(), "render");
    // Every call writes to the same s.bmp, so a test that reads this file back sees the picture of
    // its latest state() call.
    args.insert(args.end(), {"--state", "-o", file("s.bmp")});
    const Result r = run(args);
    // The ASSERT_ macros return without a value and cannot be used in a function that returns
    // Json. A failed run is therefore recorded here, and the parse is skipped, since the output of
    // such a run need not be JSON.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? Json::parse(r.out) : Json();
  }

  // dir_ is bound from tmp_ during construction, and members are initialised in the order they are
  // declared, so tmp_ has to stay above dir_.
  testsupport::TempDir tmp_{"lsk-cli"};
  const fs::path& dir_ = tmp_.path();
};

// Loads a PNG through cairo into the same form that host::readBMP gives, so that the two kinds of
// file can be compared pixel by pixel. A file that cannot be read gives a picture of 0 by 0.
host::Picture readPNG(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::vector<std::uint32_t> px;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    // Cairo may pad its rows, so a row starts at y times the stride in bytes, not at y * w * 4.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The mask drops the top byte of each 32-bit pixel, which holds alpha or is unused, and leaves
    // 0xRRGGBB as the tests compare it.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
  }
  // Cairo returns a surface object even when loading failed, so it is released on both paths.
  cairo_surface_destroy(s);
  return host::Picture(px.empty() ? 0 : w, px.empty() ? 0 : h, px);
}

// Restricts the reader to Code 39. Callers compare the whole vector with a single text, so a
// second symbol found in the picture fails the test just as a wrong text does.
std::vector<std::string> decoded(const host::Picture& p) {
  testsupport::DecodeOptions o;
  o.formats = "Code39";
  return testsupport::texts(testsupport::decodeZXing(p, o));
}

TEST_F(CliTest, RendersBmpThroughSaveToBmpAndPngAlike) {
  const Result bmp = run({"render", "--type", "BAR39", "--text", "CODE39", "-o", file("a.bmp")});
  ASSERT_EQ(bmp.status, 0) << bmp.err;
  EXPECT_TRUE(bmp.out.empty());
  EXPECT_TRUE(bmp.err.empty());
  EXPECT_FALSE(fs::exists(file("a.bmp.bmp")));  // the name is handed over without ".bmp"
  const host::Picture fromBmp = host::readBMP(file("a.bmp"));
  // The W is the modulo 43 check character: C, O, D, E, 3, 9 count 12 + 24 + 13 + 14 + 3 + 9 = 75,
  // and 75 mod 43 = 32, which is W.
  EXPECT_EQ(decoded(fromBmp), std::vector<std::string>{"CODE39W"});

  ASSERT_EQ(run({"render", "--type", "BAR39", "--text", "CODE39", "-o", file("a.png")}).status, 0);
  const host::Picture fromPng = readPNG(file("a.png"));
  // The width is compared as well as the pixels, because a flat list of equal pixels could also
  // come from a picture of another shape.
  EXPECT_EQ(fromPng.width(), fromBmp.width());
  EXPECT_EQ(fromPng.pixels(), fromBmp.pixels());
}

TEST_F(CliTest, TypeByNameOrNumberAndEnumeratorNames) {
  EXPECT_EQ(state({"--type", "BAR39EXT"})["barType"], 1);
  EXPECT_EQ(state({"--type", "10", "--text", "590123412345"})["barType"], 10);
  const Json s = state({"--set", "barCode128Set=Code128C", "--set", "barUPCESytem=cSystem0", "--set", "Xsize=2.5",
                        "--set", "barcheckCharacter=False", "--set", "barUPCEANSupplement2=1"});
  // Enumerators go in by name and come out of --state as numbers: Code128C is 2 and cSystem0 is 0.
  EXPECT_EQ(s["barCode128Set"], 2);
  EXPECT_EQ(s["barUPCESytem"], 0);
  EXPECT_EQ(s["Xsize"], 2);  // half to even
  EXPECT_EQ(s["barcheckCharacter"], false);
  // This property is reported as the text "True" even though 1 was given, while barcheckCharacter
  // above comes out as a JSON boolean. Code that reads the state has to allow for both forms.
  EXPECT_EQ(s["barUPCEANSupplement2"], "True");
}

TEST_F(CliTest, OptionsApplyInTheOrderGiven) {
  // --type and --set barType write the same property, as do --text and --set barcode. Each pair is
  // run in both orders, and the later option has to win; applying all --type options before all
  // --set options would fail the second line.
  EXPECT_EQ(state({"--type", "BAR39", "--set", "barType=CODE93"})["barType"], 9);
  EXPECT_EQ(state({"--set", "barType=CODE93", "--type", "BAR39"})["barType"], 0);
  EXPECT_EQ(state({"--text", "A", "--set", "barcode=B"})["barcode"], "B");
  EXPECT_EQ(state({"--set", "barcode=B", "--text", "A"})["barcode"], "A");
}

TEST_F(CliTest, LongOptionsTakeAnEqualsValueAndKeepTheirOrder) {
  // The option name ends at the first "=". From --set=barType=CODE93 the value is barType=CODE93,
  // which is then split again into property and value, giving type 9 over the earlier BAR39.
  EXPECT_EQ(state({"--type=BAR39", "--set=barType=CODE93", "--text=A=B"})["barType"], 9);
  EXPECT_EQ(state({"--set=barcode=B", "--text", "-A"})["barcode"], "-A");  // a value may start with "-"
  const Result v = run({"--version"});
  EXPECT_EQ(v.status, 0);
  // The version macro is a string literal that the compiler joins to its neighbours, so the output
  // has to match to the last character, line end included.
  EXPECT_EQ(v.out, "linovarx " LSK_PROJECT_VERSION "\n");
}

TEST_F(CliTest, StatePrintsEveryPropertyAndTheWorkingFields) {
  const Json s = state({"--type", "BAR39", "--text", "CODE39", "--set", "barHeight=30"});
  // The working fields are listed by hand; the properties are added below from the member table.
  std::set<std::string> expected = {"displayText",         "supplementText",    "barsymbolEnd",
                                    "barleftGuardBar",     "barcenterGuardStart", "barcenterGuardEnd",
                                    "barrightGuardStart",  "barsupStart",       "barsupEnd",
                                    "Lsize",               "barDrawHeight"};
  // Because the properties come from barcode::members(), a property added there is demanded from
  // --state without a change to this test.
  for (const auto& m : barcode::members())
    if (m.kind == barcode::Member::Kind::Property) expected.emplace(m.name);
  for (const std::string& key : expected) EXPECT_TRUE(s.contains(key)) << key;
  EXPECT_EQ(s["displayText"], "CODE39W");
  // The nine characters are the six of the text, the check character, and the start and stop
  // characters. At 12 units each, with 8 gaps between them, that is 108 + 8 = 116.
  EXPECT_EQ(s["Lsize"], 12 * 9 + 8);
  EXPECT_EQ(s["barDrawHeight"], 30);
  EXPECT_EQ(s["barsymbolEnd"], 10 + 9 * 12 + 8);  // 9 characters of 12 units, 8 gaps
  // Nothing in this run sets Hsize, barFont or barUPCEANSupplement5, so these lines pin their
  // default values.
  EXPECT_EQ(s["Hsize"], 0.45);
  EXPECT_EQ(s["barFont"]["size"], 8.25);
  EXPECT_EQ(s["barUPCEANSupplement5"], "False");
}

TEST_F(CliTest, SizeOrTheFittedSize) {
  ASSERT_EQ(run({"render", "--type", "BAR39", "--size", "300x90", "-o", file("sized.bmp")}).status, 0);
  const host::Picture sized = host::readBMP(file("sized.bmp"));
  EXPECT_EQ(sized.width(), 300);
  EXPECT_EQ(sized.height(), 90);

  // Fitted: the symbol plus a right margin of barleftMargin; the text plus a
  // bottom margin of bartopMargin.
  struct Case {
    std::vector<std::string> args;
  };
  // Each case makes another part decide the size: unequal margins would show if the two were
  // swapped, a narrow or a very wide text shifts the right edge between symbol and text, and text
  // on top or no text changes what lies lowest.
  const Case cases[] = {
      {{"--type", "BAR39", "--text", "CODE39"}},
      {{"--type", "BAR39", "--text", "CODE39", "--set", "barleftMargin=25", "--set", "bartopMargin=3"}},
      {{"--type", "BAR39", "--text", "I", "--set", "barcheckCharacter=False"}},  // text narrower than the symbol
      {{"--type", "BAR39", "--text", "wwwwwwwwwwwwwwwwwwww"}},                   // text far wider than the symbol
      {{"--type", "BAR39", "--text", "CODE39", "--set", "bartextOnTop=True", "--set", "bartopMargin=30"}},
      {{"--type", "BAR39", "--text", "CODE39", "--set", "bardrawText=False"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--state", "-o", file("fit.bmp")});
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json s = Json::parse(r.out);
    const host::Picture p = host::readBMP(file("fit.bmp"));
    const int left = s["barleftMargin"], top = s["bartopMargin"], end = s["barsymbolEnd"];
    // Finds the last column and the last row that hold anything but white. Starting from -1 means
    // that a blank picture gives -1, not a false hit at column 0.
    int inkRight = -1, inkBottom = -1;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (p.pixel(x, y) != 0xFFFFFF) {
          inkRight = std::max(inkRight, x);
          inkBottom = std::max(inkBottom, y);
        }
    const std::string what = testing::PrintToString(c.args);
    EXPECT_GE(p.width(), end + left) << what;
    // Columns count from 0, so the last one outside the right margin is width - left - 1. With
    // barsymbolEnd 126 and a margin of 10, a width of 136 allows ink up to column 125, the last
    // column of the symbol.
    EXPECT_GE(p.width() - left - 1, inkRight) << what << ": nothing drawn in the right margin";
    EXPECT_GE(p.height() - top - 1, inkBottom) << what << ": nothing drawn in the bottom margin";
    // Not larger than needed: the margins hold at most the few pixels by which
    // the measured text box exceeds the glyphs.
    EXPECT_LE(p.width() - left - 1, std::max(inkRight, end - 1) + 3) << what;
    // The upper bounds matter as much as the lower ones: without them a picture far too large
    // would pass every check above.
    EXPECT_LE(p.height() - top - 1, inkBottom + 4) << what;
  }
}

TEST_F(CliTest, RunTimeErrorsEndWithStatusOneAndNoFile) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // With start, stop and check character, 100 letters make 103 characters: 103 * 12 units and 102
  // gaps, or 1338 units, before Xsize=30 widens them. The second case shows that a small --size
  // does not avoid the overflow.
  const std::string longText(100, 'A');
  const Case cases[] = {
      {{"--type", "BAR39", "--text", longText, "--set", "Xsize=30", "-o", file("e.bmp")}, "linovarx: error 6: Overflow"},
      {{"--type", "BAR39", "--text", longText, "--set", "Xsize=30", "--size", "50x50", "-o", file("e.bmp")},
       "linovarx: error 6: Overflow"},
      {{"--type", "BAR39", "--text", longText, "--set", "Xsize=30", "-o", file("e.png")}, "linovarx: error 6: Overflow"},
      {{"--type", "BAR39", "-o", file("missing/e.bmp")}, "linovarx: error 76: Path not found"},
      {{"--type", "BAR39", "-o", file("missing/e.png")}, "linovarx: error 76: Path not found"},
      // The picture is written before the store: a failed --save takes it back.
      {{"--type", "BAR39", "-o", file("e.png"), "--save", file("missing/s.json")}, "linovarx: error 76: Path not found"},
      {{"--type", "BAR39", "-o", file("e.bmp"), "--save", file("missing/s.json")}, "linovarx: error 76: Path not found"},
  };
  for (const auto& c : cases) {
    // --state is asked for in every case so that the check for empty output below means something:
    // a failed run must not print the state.
    std::vector<std::string> args = {"render", "--state"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(args);
    const std::string what = testing::PrintToString(c.args);
    EXPECT_EQ(r.status, 1) << what;
    // rfind with position 0 looks for the message at the very start and nowhere else. It is a
    // prefix test, since details such as the path may follow.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << what << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": one line";
    EXPECT_TRUE(r.out.empty()) << what;
  }
  // Checked after all the cases, so one file left by any of them, finished or partial, fails the
  // test.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(CliTest, BadUsageEndsWithStatusTwoAndNoFile) {
  const std::string out = file("u.bmp");
  // Besides misspelt names and malformed values, these cover conflicts: --state and a picture
  // cannot both go to standard output, and standard input cannot supply two texts. 0x1FFFFFFFF
  // needs 33 bits, and "bar39" shows that type names are case-sensitive.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"draw", "-o", out},
      {"render"},
      {"render", "--type", "BAR39"},
      {"render", "--bogus", "-o", out},
      {"render", "-o", out, "--type"},
      {"render", "--type", "NOPE", "-o", out},
      {"render", "--type", "bar39", "-o", out},
      // Values that draw nothing: the setters take them, the command line does not.
      {"render", "--type", "20", "-o", out},
      {"render", "--type", "-1", "-o", out},
      {"render", "--set", "barType=99", "-o", out},
      {"render", "--set", "Xsize=0", "-o", out},
      {"render", "--set", "barHeight=-1", "-o", out},
      {"render", "--set", "Hsize=-0.5", "-o", out},
      {"render", "--set", "barForeColor=#12345", "-o", out},
      {"render", "--set", "barForeColor=#GG0000", "-o", out},
      {"render", "--set", "barBackColor=0x1FFFFFFFF", "-o", out},
      {"render", "--set", "Xsize=abc", "-o", out},
      {"render", "--set", "Xsize=40000", "-o", out},
      {"render", "--set", "noSuchProperty=1", "-o", out},
      {"render", "--set", "paintBarcode=1", "-o", out},
      {"render", "--set", "Xsize", "-o", out},
      {"render", "--set", "=2", "-o", out},
      {"render", "--set", "barUPCEANSupplement2=maybe", "-o", out},
      {"render", "--set", "barFont=Arial:huge", "-o", out},
      {"render", "--size", "300", "-o", out},
      {"render", "--size", "0x10", "-o", out},
      {"render", "--size", "10x40000", "-o", out},
      {"render", "-o", file("u.gif")},
      {"render", "--state=yes", "-o", out},
      {"render", "--type", "BAR39", "stray", "-o", out},
      {"render", "--s", "Xsize=2", "-o", out},  // --set, --size, --state or --save
      {"render", "-o", "-"},                     // standard output needs --format
      {"render", "--format", "gif", "-o", "-"},
      {"render", "--format", "png", "--state", "-o", "-"},
      {"render", "--text", "-", "--text", "-", "--format", "png", "-o", "-"},
  };
  for (const auto& args : cases) {
    const Result r = run(args);
    // Status 2 sets bad usage apart from the run-time errors, which end with 1, so a script can
    // tell the two. The usage text has to come with it.
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: linovarx render"), std::string::npos) << testing::PrintToString(args);
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

// What is drawn but most likely not meant is warned about, and --strict
// makes each warning an error with no file.
TEST_F(CliTest, WarningsAndStrict) {
  struct Case {
    std::vector<std::string> args;
    std::string warning;
  };
  // The expected digits follow the EAN weights of 1 and 3. For 590123412345 the digits in odd
  // places add up to 17 and those in even places to 22; 17 + 3 * 22 = 83, and 7 more reach 90, so
  // the check digit is 7.
  const Case cases[] = {
      {{"--type", "EAN13", "--text", "5901234123458"}, "check digit should be 7, not 8"},
      {{"--type", "UPCA", "--text", "036000291453"}, "check digit should be 2, not 3"},
      {{"--type", "EAN8", "--text", "73513530"}, "check digit should be 7, not 0"},
      {{"--type", "EAN13", "--text", "59012341234"}, "EAN-13 takes 12 digits, or 13 with the check digit; "
                                                     "\"59012341234\" has 11"},
      {{"--type", "EAN8", "--text", "735135"}, "EAN-8 takes 7 digits, or 8 with the check digit; "
                                               "\"735135\" has 6"},
      {{"--type", "EAN13", "--text", "HELLO-123"}, "EAN-13 takes 12 digits, or 13 with the check digit; "
                                                   "\"HELLO-123\" has 9 characters, 3 of them digits"},
      {{"--type", "UPCA", "--text", "03600029145", "--set", "barcheckCharacter=False"},
       "UPC-A needs a check digit after its 11 digits; \"03600029145\" has none and barcheckCharacter is off, so "
       "the symbol is one digit short"},
      {{"--type", "CODE128", "--size", "60x30"}, "the symbol is cut: --size 60x30 is smaller than the 199x80 pixels "
                                                 "it needs"},
  };
  for (const auto& c : cases) {
    const std::string what = testing::PrintToString(c.args);
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", file("w.png")});
    const Result r = run(args);
    EXPECT_EQ(r.status, 0) << what;
    // The whole error stream is compared, so a second warning, or any other output there, fails
    // the case too.
    EXPECT_EQ(r.err, "linovarx: warning: " + c.warning + "\n") << what;
    EXPECT_TRUE(fs::exists(file("w.png"))) << what;
    // The picture has to go before the strict run; otherwise the check that --strict writes no
    // file would find this one.
    fs::remove(file("w.png"));

    // Index 1 is the place just after "render", which has to stay the first argument.
    args.insert(args.begin() + 1, "--strict");
    const Result strict = run(args);
    EXPECT_EQ(strict.status, 1) << what;
    EXPECT_EQ(strict.err, "linovarx: error: " + c.warning + " (--strict)\n") << what;
    EXPECT_FALSE(fs::exists(file("w.png"))) << what;
  }
  // Nothing to warn about: --strict changes nothing.
  const Result fine = run({"render", "--strict", "--type", "EAN13", "--text", "5901234123457", "-o", file("ok.png")});
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.err, "");
}

// Control characters of the input are printed escaped in messages, and
// encoded as they are.
TEST_F(CliTest, ControlCharactersInMessagesAreShownEscaped) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // The literal is split before "C" because a hex escape takes every hex digit that follows:
  // "\x01C" would be the one character 0x1C. In the second case ESC [2J is the sequence that
  // clears a terminal, which a raw message would carry out.
  const Case cases[] = {
      {{"--type", "BAR39", "--text", "A\tB\x01" "C"}, 0,
       "linovarx: warning: 2 characters of \"A\\tB\\x01C\" cannot be encoded in BAR39 and were left out\n"},
      {{"--type", "NO\tPE\x1b[2J"}, 2, "linovarx: bad value \"NO\\tPE\\x1b[2J\" for barType"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render", "--state", "-o", file("c.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // A prefix test again, because the usage text follows the message when the status is 2.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
  }
  // A NUL comes only through standard input.
  std::istringstream in(std::string("A\0B", 3));
  std::ostringstream out, err;
  // This overload takes a stream as standard input, which "--text -" reads. The string above is
  // built with an explicit length of 3, as a plain literal would end at its NUL.
  EXPECT_EQ(linovarx_cli::run({"render", "--type", "BAR39", "--text", "-", "-o", file("n.png")}, in, out, err), 0);
  EXPECT_EQ(err.str(), "linovarx: warning: 1 character of \"A\\x00B\" cannot be encoded in BAR39 and was left out\n");
  // What is encoded is the text as given.
  const Json s = state({"--type", "CODE128", "--text", "A\tB"});
  EXPECT_EQ(s["barcode"], "A\tB");
}

TEST_F(CliTest, NotADigitNamesTheCharacterAndItsPosition) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Positions count from 1, so the X at index 11 is reported as 12. For the add-on the count
  // starts anew within its own text: Z is at position 2 of "1Z", whatever the length of the main
  // text.
  const Case cases[] = {
      {{"--type", "EAN13", "--text", "59012341234X"},
       "linovarx: error 9: Subscript out of range: 'X' at position 12 is not a digit\n"},
      {{"--type", "UPCA", "--text", "0360a0291452"},
       "linovarx: error 9: Subscript out of range: 'a' at position 5 is not a digit\n"},
      {{"--type", "EAN8", "--text", "7351353", "--set", "barUPCEANSupplement2=True", "--set", "barsupplement=1Z"},
       "linovarx: error 9: Subscript out of range: 'Z' at position 2 of the add-on \"1Z\" is not a digit\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", file("e.png")});
    const Result r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(CliTest, FontsAndColoursBySet) {
  // The font value is split at colons into name, size and style words, so the space in the name
  // needs no quoting. &HFF and 255 are two spellings of one colour.
  const Json s = state({"--type", "BAR39", "--set", "barFont=Liberation Serif:12:bold:italic", "--set",
                        "barForeColor=&HFF", "--set", "barFontColor=255"});
  EXPECT_EQ(s["barFont"]["name"], "Liberation Serif");
  EXPECT_EQ(s["barFont"]["size"], 12);
  EXPECT_EQ(s["barFont"]["bold"], true);
  EXPECT_EQ(s["barFont"]["italic"], true);
  EXPECT_EQ(s["barForeColor"], 255);
  EXPECT_EQ(s["barFontColor"], 255);

  // #RRGGBB and the property's own 0x00BBGGRR.
  const Json forms = state({"--type", "BAR39", "--set", "barForeColor=#FF8000", "--set", "barBackColor=0x00C0FFEE",
                            "--set", "barFontColor=0X8000000F"});
  // #FF8000 has red FF, green 80 and blue 00. The property stores them as 0x00BBGGRR, so the bytes
  // come out reversed as 0x0080FF.
  EXPECT_EQ(forms["barForeColor"], 0x0080FF);
  EXPECT_EQ(forms["barBackColor"], 0xC0FFEE);
  // The value is a signed 32-bit number. With the top bit set, 0x8000000F reads as -2147483648 +
  // 15 = -2147483633.
  EXPECT_EQ(forms["barFontColor"], -2147483633);
  EXPECT_EQ(host::readBMP(file("s.bmp")).pixel(0, 0), 0xEEFFC0u);  // back colour BBGGRR drawn as RRGGBB

  // A system colour reference in the platform's hex form: button face.
  const Json sys = state({"--type", "BAR39", "--set", "barBackColor=&H8000000F"});
  // The property keeps the reference itself, not the colour it stands for. The pixel read below
  // shows it resolved in the drawing.
  EXPECT_EQ(sys["barBackColor"], -2147483633);
  EXPECT_EQ(host::readBMP(file("s.bmp")).pixel(0, 0), 0xD4D0C8u);
}

// The real program, as a script would run it.
class ProgramTest : public CliTest {
 protected:
  // Runs the built binary through the shell and returns its exit status. -1 stands for a missing
  // LSK_BIN_DIR or an end other than a normal exit, and matches no status the tests expect.
  int shell(const std::string& args, const std::string& errFile) {
    const char* bin = std::getenv("LSK_BIN_DIR");
    if (!bin) return -1;
    // The arguments go in unquoted so that they can carry their own redirections. For the same
    // reason a path with a space in it would be split.
    const std::string cmd = std::string(bin) + "/linovarx " + args + " 2>" + errFile;
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
};

TEST_F(ProgramTest, StandardOutputAndInput) {
  // These tests need the built binary, so without the variable they are skipped instead of
  // failing.
  if (!std::getenv("LSK_BIN_DIR")) GTEST_SKIP() << "LSK_BIN_DIR not set (run through ctest)";
  const std::string errFile = file("err.txt");
  testsupport::DecodeOptions o;
  o.formats = "Code128";
  o.quietZone = 20;
  // Every format to standard output; the bitmap one read back by a reader.
  for (const char* format : {"bmp", "png", "svg", "pdf"}) {
    const std::string picture = file(std::string("out.") + format);
    EXPECT_EQ(shell("render --type CODE128 --text AB --format " + std::string(format) + " -o - >" + picture, errFile), 0)
        << slurp(errFile);
    const std::string bytes = slurp(picture);
    // The first two bytes are enough to tell the formats apart: "BM" for BMP, 0x89 and P for PNG,
    // "<?" for the XML declaration of the SVG, "%P" for PDF.
    EXPECT_EQ(bytes.substr(0, 2), std::string(format) == "bmp"   ? "BM"
                                  : std::string(format) == "png" ? "\x89P"
                                  : std::string(format) == "svg" ? "<?"
                                                                 : "%P")
        << format;
  }
  EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(host::readBMP(file("out.bmp")), o)),
            std::vector<std::string>{"AB"});
  // --format names the format whatever the file is called.
  EXPECT_EQ(shell("render --type CODE128 --text AB --format bmp -o " + file("named.png"), errFile), 0);
  // The file is called .png but is read by the BMP reader, and its pixels have to equal the
  // earlier bitmap, which shows that --format won over the extension.
  EXPECT_EQ(host::readBMP(file("named.png")).pixels(), host::readBMP(file("out.bmp")).pixels());

  // --text - takes standard input without its line end.
  EXPECT_EQ(shell("render --type CODE128 --text - --format bmp -o - <<'EOF' >" + file("in.bmp") + "\nHi there\nEOF\n",
                  errFile),
            0)
      << slurp(errFile);
  EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(host::readBMP(file("in.bmp")), o)),
            std::vector<std::string>{"Hi there"});
}

TEST_F(ProgramTest, ExitStatusesAndMessages) {
  if (!std::getenv("LSK_BIN_DIR")) GTEST_SKIP() << "LSK_BIN_DIR not set (run through ctest)";
  const testsupport::TempDir errDir("lsk-cli-err");  // outside dir_, which must stay empty
  const std::string errFile = errDir.file("err.txt");
  EXPECT_EQ(shell("render --type BAR39EXT --text Hi -o " + file("ok.bmp"), errFile), 0);
  testsupport::DecodeOptions o;
  o.formats = "Code39";
  // Extended Code 39 writes the lower-case i as the pair "+I". With this option the reader folds
  // the pair back into one letter.
  o.code39Extended = true;
  EXPECT_EQ(testsupport::texts(testsupport::decodeZXing(host::readBMP(file("ok.bmp")), o)),
            std::vector<std::string>{"HiX"});  // H, +, I: 17 + 41 + 18 = 76, 76 mod 43 = 33
  // Removed so that the empty-folder check at the end speaks for the failing commands that follow.
  fs::remove(file("ok.bmp"));

  EXPECT_EQ(shell("render --type BAR39 -o " + file("no/x.bmp"), errFile), 1);
  // The message names both the requested file and the folder that could not be found, followed by
  // the system's own error text.
  EXPECT_EQ(slurp(errFile), "linovarx: error 76: Path not found: " + file("no/x.bmp") + ": " + file("no") +
                                ": No such file or directory\n");
  EXPECT_EQ(shell("render --type BAR39 --bogus -o " + file("x.bmp"), errFile), 2);
  EXPECT_NE(slurp(errFile).find("usage: linovarx render"), std::string::npos);
  fs::remove(errFile);
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace

namespace {

// --mono, for label printers: render and batch write the same 1-bit files
// of two colours, BMP and PNG, that read back as the symbol.
TEST_F(CliTest, MonoWritesOneBitLabelsInRenderAndBatch) {
  for (const char* ext : {".bmp", ".png"}) {
    SCOPED_TRACE(ext);
    const std::string one = file(std::string("mono") + ext);
    const Result r = run({"render", "--mono", "--type", "BAR39", "--text", "CODE39", "-o", one});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = slurp(one);
    // Guards the fixed offsets read next, 28 and 24, against a file that is too short.
    ASSERT_GT(bytes.size(), 30u);
    // In a BMP the bit count follows the 14-byte file header and 14 bytes of the info header, at
    // offset 28. In a PNG the bit depth follows the 8-byte signature, the chunk length and type,
    // and the width and height: 8 + 4 + 4 + 4 + 4 = 24.
    EXPECT_EQ(std::string(ext) == ".bmp" ? bytes[28] : bytes[24], 1) << "bits per pixel";
    const host::Picture p = std::string(ext) == ".bmp" ? host::readBMP(one) : readPNG(one);
    // Comparing the set of colours demands both black and white and rules out any grey from
    // smoothed text.
    EXPECT_EQ(std::set<std::uint32_t>(p.pixels().begin(), p.pixels().end()), (std::set<std::uint32_t>{0, 0xFFFFFF}));
    EXPECT_EQ(decoded(p), std::vector<std::string>{"CODE39W"});

    {
      // The inner block closes the stream before the batch starts, so both lines are on disk when
      // the command reads the file.
      std::ofstream lines(file("lines.txt"));
      lines << "CODE39\nOTHER\n";
    }
    const std::string pattern = file(std::string("batch-{n}") + ext);
    const Result b = run({"batch", "--mono", "--jobs", "2", "--type", "BAR39", "-i", file("lines.txt"), "-o", pattern});
    ASSERT_EQ(b.status, 0) << b.err;
    // The first input line is the text rendered above, so batch-1 has to match that file byte for
    // byte, not merely decode to the same text.
    EXPECT_EQ(slurp(file(std::string("batch-1") + ext)), bytes);
  }
}

}  // namespace
