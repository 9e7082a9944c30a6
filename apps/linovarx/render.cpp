#include "apps/linovarx/render.h"

#include <iostream>

#include "apps/linovarx/cli.h"
#include "apps/linovarx/version.h"
#include "barcode/core/linovarx.h"
#include "barcode/core/warnings.h"
#include "common/error.h"
#include "common/text.h"

namespace linovarx_cli {

namespace {

RenderOptions parseRender(const std::vector<std::string>& args) {
  RenderOptions o;
  std::vector<OptionSpec> specs = sharedOptions();
  specs.insert(specs.end(), {{"state", kOptState, false}, {"save", kOptSave, true}, {"output", 'o', true}});
  parseOptions(args, specs, [&](int key, const std::string& option, const std::string& value) {
    if (applySharedOption(key, option, value, o)) return;
    switch (key) {
      case kOptState: o.state = true; break;
      case kOptSave: o.save = value; break;
      case 'o': o.output = value; break;
    }
  });
  if (o.output.empty() && !o.save) throw UsageError("-o FILE is required");
  if (!o.output.empty() && !formatOf(o.output))
    throw UsageError("unknown output format \"" + o.output + "\" (use .bmp, .png, .svg or .pdf)");
  return o;
}

}  // namespace

void printWarnings(const barcode::LinovarX& control, std::ostream& err, const std::string& prefix) {
  for (const std::string& w : barcode::paintWarnings(control)) err << "linovarx: " << prefix << "warning: " << w << "\n";
}

int renderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RenderOptions o;
  try {
    o = parseRender(args);
  } catch (const HelpRequested&) {
    out << helpText("render");
    return 0;
  } catch (const UsageError& e) {
    err << "linovarx: " << e.what() << "\n" << usageText("render");
    return 2;
  }
  try {
    Host host;
    if (o.load) host.load(*o.load);
    try {
      for (const auto& a : o.actions) host.apply(a);
    } catch (const UsageError& e) {
      err << "linovarx: " << e.what() << "\n" << usageText("render");
      return 2;
    }
    if (!o.output.empty())
      host.write(o.output, *formatOf(o.output), o.size);
    else
      host.settle();
    printWarnings(host.control(), err);
    if (o.save) host.save(*o.save);
    if (o.state) out << stateText(host.control()) << "\n";
    return 0;
  } catch (const common::RuntimeError& e) {
    err << "linovarx: error " << e.number() << ": " << e.description() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "linovarx: error 7: Out of memory\n";
    return 1;
  }
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "linovarx: no command\n" << usageText({});
    return 2;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << helpText(args.size() > 1 && command == "help" ? args[1] : std::string());
    return 0;
  }
  if (command == "--version" || command == "-V") {
    out << "linovarx " << versionText() << "\n";
    return 0;
  }
  if (command == "render") return renderCommand(args, out, err);
  if (command == "batch") return batchCommand(args, out, err);
  if (command == "gallery") return galleryCommand(args, out, err);
  err << "linovarx: unknown command \"" << command << "\"\n" << usageText({});
  return 2;
}

}  // namespace linovarx_cli
