// The command-line host with the retail symbols: add-on switches, the
// completed number, and the warnings printed after painting.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "apps/linovarx/render.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the command line in process through linovarx_cli::run and checks what comes back: the exit
// status, the JSON state on the output stream and the messages on the error stream. The fixture's
// render wraps a test's arguments with the subcommand, --state and a picture path in a temporary
// directory. One test reads the completed number and the add-on text from the JSON; the other
// separates warnings, which leave the status at 0, from a refusal, which makes it 1.
struct Outcome {
  int status;
  std::string out, err;
};

class UpceanCli : public testing::Test {
 protected:
  Outcome render(std::vector<std::string> args) {
    args.insert(args.begin(), "render");
    args.insert(args.end(), {"--state", "-o", (dir_ / "out.png").string()});
    std::ostringstream out, err;
    const int status = linovarx_cli::run(args, out, err);
    return {status, out.str(), err.str()};
  }

  testsupport::TempDir tmp_{"upcean-cli"};
  // A reference into tmp_, so tmp_ has to stay declared above it: members are initialised in order
  // of declaration.
  const std::filesystem::path& dir_ = tmp_.path();
};

TEST_F(UpceanCli, AddOnSwitchesAndCompletedNumber) {
  struct Case {
    std::vector<std::string> args;
    const char* barcode;
    const char* supplementText;
  } cases[] = {
      {{"--type", "EAN13", "--text", "400638133393", "--set", "barUPCEANSupplement2=True"}, "4006381333931", "06"},
      {{"--type", "UPCA", "--text", "03600029145", "--set", "barUPCEANSupplement5=True", "--set",
        "barsupplement=24695"},
       "036000291452", "24695"},
      {{"--type", "EAN8", "--text", "7351353", "--set", "barUPCEANSupplement2=1", "--set", "barsupplement=12"},
       "73513537", "12"},
      {{"--type", "UPCE", "--text", "04210000526", "--set", "barUPCESytem=0", "--set", "barUPCEANSupplement5=True"},
       "042100005264", "42526"},  // the first five of the data 425261
  };
  for (const auto& c : cases) {
    const Outcome r = render(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state["barcode"], c.barcode);
    EXPECT_EQ(state["supplementText"], c.supplementText);
    EXPECT_GT(state["barsupEnd"].get<int>(), state["barsupStart"].get<int>());
  }
}

TEST_F(UpceanCli, WarningsAndRefusal) {
  Outcome r = render({"--type", "UPCE", "--text", "04210000526"});  // barUPCESytem starts as 1
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("warning: UPC-E"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("barUPCESytem=0"), std::string::npos) << r.err;

  // Three characters cannot fill a 2-digit add-on; that costs a warning, not the run, so the
  // status stays 0.
  r = render({"--type", "EAN13", "--text", "4006381333931", "--set", "barUPCEANSupplement2=True", "--set",
              "barsupplement=123"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("warning: the 2-digit add-on"), std::string::npos) << r.err;

  // The seventh digit is 1 after a manufacturer number ending in 100, where zero suppression needs
  // a 0, so there is no UPC-E form and the run fails.
  r = render({"--type", "UPCE", "--text", "04210010526", "--set", "barUPCESytem=0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error 5"), std::string::npos) << r.err;
}

}  // namespace
