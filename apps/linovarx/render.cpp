/*
 * Runs the linovarx command line: the first argument picks the command, and render is carried out
 * here while batch and gallery go to their own functions. For render, the options are parsed and
 * checked as a whole into a RenderOptions, whose actions are then applied in order to a Host. The
 * host is settled and the warnings gathered before any output, so a paint error found there, or a
 * warning under --strict, ends the command with nothing written. Failures become messages on err
 * and an exit status.
 */
#include "apps/linovarx/render.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "apps/linovarx/cli.h"
#include "apps/linovarx/version.h"
#include "barcode/core/dispatch.h"
#include "barcode/core/linovarx.h"
#include "barcode/core/warnings.h"
#include "common/error.h"
#include "common/text.h"

namespace linovarx_cli {

// The key 'o' is below 256, so parseOptions also makes it a short option: -o and --output arrive
// as the same key.
std::vector<OptionSpec> renderOptions() {
  std::vector<OptionSpec> specs = sharedOptions();
  specs.insert(specs.end(), {{"state", kOptState, false},
                             {"save", kOptSave, true},
                             {"output", 'o', true},
                             {"format", kOptFormat, true}});
  return specs;
}

namespace {

// Combinations are checked only after the last option has been handled, so the outcome does not
// depend on where --format or --state stands. Past these checks, an output that is not empty has a
// format, which renderCommand relies on when it dereferences o.format.
RenderOptions parseRender(const std::vector<std::string>& args) {
  RenderOptions o;
  parseOptions(args, renderOptions(), [&](int key, const std::string& option, const std::string& value) {
    if (applySharedOption(key, option, value, o)) return;
    switch (key) {
      case kOptState: o.state = true; break;
      case kOptSave: o.save = value; break;
      case 'o': o.output = value; break;
      case kOptFormat:
        o.format = barcode::imageFormatNamed(value);
        if (!o.format) throw UsageError(option + " takes bmp, png, svg or pdf, got \"" + value + "\"");
        break;
    }
  });
  if (o.output.empty() && !o.save) throw UsageError("-o FILE is required");
  if (o.output == "-") {
    if (!o.format) throw UsageError("-o - (standard output) needs --format bmp|png|svg|pdf");
    if (o.state) throw UsageError("--state and -o - cannot both write to standard output");
  } else if (!o.output.empty() && !o.format) {
    // The file name decides only when --format is absent: "--format png -o a.svg" writes a PNG.
    o.format = formatOf(o.output);
    if (!o.format)
      throw UsageError("unknown output format \"" + o.output + "\" (use .bmp, .png, .svg or .pdf, or --format)");
  }
  // Only --text gives "-" this meaning; --set barcode=- is a Set action and keeps the dash as its
  // text.
  int fromStdin = 0;
  for (const auto& a : o.actions)
    if (a.kind == Action::Text && a.value == "-") ++fromStdin;
  if (fromStdin > 1) throw UsageError("--text - may be given once (standard input is read once)");
  return o;
}

[[noreturn]] void textTooLong() {
  common::raise(common::kInvalidArgument, "Invalid procedure call or argument: --text -: standard input holds more than " +
                                              std::to_string(kMaxTextBytes >> 20) + " MiB, the most a text may have");
}

// The whole of `in` with one line end at its end removed: the text of
// "--text -". More than kMaxTextBytes (and its line end) is refused while it
// is read, so an endless input ends at once.
std::string readText(std::istream& in) {
  std::string text;
  char block[65536];
  // The last block is usually short, which makes read() fail, so the loop goes by gcount() and not
  // by the stream's state. The read after that gets nothing and ends it.
  while (in.read(block, sizeof block), in.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(in.gcount()));
    // The 2 spare bytes leave room for a closing CR LF. The exact limit is tested again once the
    // line end is gone: kMaxTextBytes + 2 bytes ending in a bare LF pass here but are refused
    // below.
    if (text.size() > kMaxTextBytes + 2)
      textTooLong();
  }
  if (in.bad()) common::raise(common::kDeviceIO, "Device I/O error: reading standard input");
  // One line end goes and no more: "abc\r\n" gives "abc", while "abc\n\n" gives "abc\n". A lone CR
  // at the end is removed too.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.size() > kMaxTextBytes)
    textTooLong();
  return text;
}

// A paint that fails on the text a new control starts with, which the user
// never gave, says so: the message is otherwise about a text they did not
// type ("the default text 'qwwhkm1234sdgk' is not valid for UPCA; give
// --text"), with the control's own reason after it.
common::RuntimeError onDefaultText(const common::RuntimeError& e, const RenderOptions& o, const barcode::LinovarX& c) {
  // --load counts as giving a text whatever the store holds, and so does --set barcode=..., not
  // just --text.
  const bool textGiven = o.load || std::any_of(o.actions.begin(), o.actions.end(), [](const Action& a) {
                           return a.kind == Action::Text || (a.kind == Action::Set && a.name == "barcode");
                         });
  if (textGiven || c.barcode() != barcode::State{}.barcode) return e;
  // The number stands in for the name when no enum entry of barType has this value.
  std::string type = std::to_string(c.barType());
  for (const auto& en : barcode::findMember("barType")->enums)
    if (en.value == c.barType()) type = common::toUtf8(en.name);
  const std::string& d = e.description();
  // Splits at the first ": " so the new wording goes between the halves: "A: B" becomes "A: the
  // default text ... (B)". Without a colon the whole description leads and no reason follows.
  const std::size_t colon = d.find(": ");
  const std::string reason = colon == std::string::npos ? std::string() : " (" + d.substr(colon + 2) + ")";
  return common::RuntimeError(e.number(), d.substr(0, colon) + ": the default text '" + common::toUtf8(c.barcode()) +
                                              "' is not valid for " + type + "; give --text" + reason);
}

// Removes a file this command wrote, when a later step failed.
void discard(const std::string& path) {
  // The error_code overload does not throw on a failed removal, so the error being handled stays
  // the one reported.
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

void printWarnings(const barcode::LinovarX& control, std::ostream& err, const std::string& prefix) {
  for (const std::string& w : barcode::paintWarnings(control))
    err << "linovarx: " << prefix << "warning: " << cli::printable(w) << "\n";
}

int renderCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  RenderOptions o;
  try {
    o = parseRender(args);
  } catch (const HelpRequested&) {
    out << helpText("render");
    return 0;
  } catch (const UsageError& e) {
    return cli::reportUsage(err, kProgram, e.what(), usageText("render"));
  }
  const bool toFile = !o.output.empty() && o.output != "-";
  bool wroteFile = false;
  try {
    Host host;
    host.image().setMono(o.mono);
    if (o.load) host.load(*o.load);
    try {
      // Each action is copied so that "-" can be replaced by the text read. Order matters: of two
      // --type options, the later one is applied last.
      for (auto a : o.actions) {
        if (a.kind == Action::Text && a.value == "-") a.value = readText(in);
        host.apply(a);
      }
    } catch (const UsageError& e) {
      return cli::reportUsage(err, kProgram, e.what(), usageText("render"));
    }
    // Every paint error and every warning is known before anything is
    // written, so a failure leaves no file.
    try {
      host.settle();
    } catch (const common::RuntimeError& e) {
      throw onDefaultText(e, o, host.control());
    }
    std::vector<std::string> warnings = host.loadWarnings();
    for (std::string& w : renderWarnings(host, o.size)) warnings.push_back(std::move(w));
    if (o.format == barcode::ImageFormat::SVG)
      for (std::string& w : barcode::svgWarnings(host.control())) warnings.push_back(std::move(w));
    // This comes before the picture and the store are written, so --strict leaves neither behind.
    if (o.strict && !warnings.empty()) {
      for (const auto& w : warnings) err << "linovarx: error: " << cli::printable(w) << " (--strict)\n";
      return 1;
    }
    std::vector<std::uint8_t> picture;
    // The picture is built in memory before the store is saved, so an error in either step leaves
    // standard output empty.
    if (o.output == "-") picture = host.image().bytes(*o.format, imageSize(o.size));
    try {
      if (toFile) {
        host.write(o.output, *o.format, o.size);
        wroteFile = true;
      }
      if (o.save) host.save(*o.save);
    } catch (...) {
      // wroteFile turns true only after host.write returns, so this removes the picture when the
      // save after it fails.
      if (wroteFile) discard(o.output);
      throw;
    }
    for (const auto& w : warnings) err << "linovarx: warning: " << cli::printable(w) << "\n";
    if (o.output == "-") {
      out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
      out.flush();
      if (!out) common::raise(common::kDeviceIO, "Device I/O error: writing standard output");
    }
    if (o.state) out << stateText(host.control()) << "\n";
    return 0;
  } catch (const common::RuntimeError& e) {
    return cli::reportError(err, kProgram, e);
  } catch (const std::bad_alloc&) {
    // The inner handler may have removed the picture already; a second removal does no harm, since
    // discard ignores a missing file.
    if (wroteFile) discard(o.output);
    return cli::reportOutOfMemory(err, "linovarx");
  }
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run(args, std::cin, out, err);
}

// The commands get args whole, with their own name first: getopt_long skips element 0 as the
// program name, so parsing starts at the first real option.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    return cli::reportUsage(err, kProgram, "no command", usageText({}));
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    // Only the word help takes a topic: "help batch" passes on "batch", while "--help batch" asks
    // for the general text.
    out << helpText(args.size() > 1 && command == "help" ? args[1] : std::string());
    return 0;
  }
  if (command == "--version" || command == "-V") {
    out << "linovarx " << versionText() << "\n";
    return 0;
  }
  if (command == "render") return renderCommand(args, in, out, err);
  if (command == "batch") return batchCommand(args, out, err);
  if (command == "gallery") return galleryCommand(args, out, err);
  return cli::reportUsage(err, kProgram, "unknown command \"" + command + "\"", usageText({}));
}

}  // namespace linovarx_cli
