#include "apps/linovarx/render.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "barcode/core/dispatch.h"
#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "common/text.h"
#include "host/cairo/cairo_surface.h"

namespace linovarx_cli {

namespace {

using common::Variant;

constexpr const char* kUsage =
    "usage: linovarx render [--type NAME|NUMBER] [--text TEXT] [--set PROPERTY=VALUE]...\n"
    "                       [--size WxH] [--state] -o FILE\n"
    "  --type      a barType enumerator name (BAR39, EAN13, ...) or its number\n"
    "  --text      the text to encode (the barcode property)\n"
    "  --set       any property by its interface name, e.g. --set Xsize=2\n"
    "              (barFont=FAMILY[:SIZE][:bold][:italic][:underline][:strikethrough])\n"
    "  --size      the surface in pixels; default: just large enough for the symbol\n"
    "  --state     print the control's properties and working fields as JSON\n"
    "  -o FILE     .bmp (through saveToBMP) or .png\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Action {
  enum Kind { Type, Text, Set } kind;
  std::string name;
  std::string value;
};

struct Options {
  std::vector<Action> actions;
  std::optional<std::pair<int, int>> size;
  bool state = false;
  std::string output;
};

std::pair<int, int> parseSize(const std::string& s) {
  const auto x = s.find_first_of("xX");
  int w = 0, h = 0;
  if (x == std::string::npos) throw UsageError("--size takes WxH, got \"" + s + "\"");
  const auto r1 = std::from_chars(s.data(), s.data() + x, w);
  const auto r2 = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  if (r1.ec != std::errc() || r1.ptr != s.data() + x || r2.ec != std::errc() || r2.ptr != s.data() + s.size() ||
      w < 1 || h < 1 || w > 32767 || h > 32767)
    throw UsageError("--size takes WxH with sides of 1 to 32767 pixels, got \"" + s + "\"");
  return {w, h};
}

Options parse(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "render") throw UsageError(args.empty() ? "no command" : "unknown command \"" + args[0] + "\"");
  Options o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--type") {
      o.actions.push_back({Action::Type, "barType", value()});
    } else if (a == "--text") {
      o.actions.push_back({Action::Text, "barcode", value()});
    } else if (a == "--set") {
      const std::string& kv = value();
      const auto eq = kv.find('=');
      if (eq == std::string::npos || eq == 0) throw UsageError("--set takes PROPERTY=VALUE, got \"" + kv + "\"");
      o.actions.push_back({Action::Set, kv.substr(0, eq), kv.substr(eq + 1)});
    } else if (a == "--size") {
      o.size = parseSize(value());
    } else if (a == "--state") {
      o.state = true;
    } else if (a == "-o" || a == "--output") {
      o.output = value();
    } else {
      throw UsageError("unknown option \"" + a + "\"");
    }
  }
  if (o.output.empty()) throw UsageError("-o FILE is required");
  return o;
}

common::FontRef parseFont(const std::string& spec) {
  auto font = std::make_shared<common::Font>();
  std::size_t start = 0;
  int field = 0;
  for (;;) {
    const auto colon = spec.find(':', start);
    const std::string part = spec.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (field == 0) {
      if (part.empty()) throw UsageError("barFont needs a family name");
      font->name = part;
    } else if (field == 1 && !part.empty() && (std::isdigit(static_cast<unsigned char>(part[0])) || part[0] == '.')) {
      font->size = Variant(common::toUtf16(part)).toF64();
      if (!(font->size > 0 && font->size < 1000)) throw UsageError("barFont size out of range: " + part);
    } else if (part == "bold") {
      font->bold = true;
      font->weight = 700;
    } else if (part == "italic") {
      font->italic = true;
    } else if (part == "underline") {
      font->underline = true;
    } else if (part == "strikethrough") {
      font->strikethrough = true;
    } else {
      throw UsageError("unknown barFont style \"" + part + "\"");
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
    ++field;
  }
  return font;
}

void apply(barcode::LinovarX& control, const Action& a) {
  const barcode::Member* m = barcode::findMember(a.name);
  if (!m || m->kind != barcode::Member::Kind::Property) throw UsageError("unknown property \"" + a.name + "\"");
  try {
    if (m->type == Variant::Kind::Font)
      barcode::setProperty(control, a.name, Variant(parseFont(a.value)));
    else
      barcode::setProperty(control, a.name, Variant(common::toUtf16(a.value)));
  } catch (const common::RuntimeError& e) {
    if (e.number() == common::kTypeMismatch || e.number() == common::kOverflow)
      throw UsageError("bad value \"" + a.value + "\" for " + a.name + " (error " + std::to_string(e.number()) + ": " +
                       e.description() + ")");
    throw;
  }
}

nlohmann::ordered_json toJson(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty: return nullptr;
    case Variant::Kind::I16: return v.toI16();
    case Variant::Kind::I32: return v.toI32();
    case Variant::Kind::F64: return v.toF64();
    case Variant::Kind::Bool: return v.toBool();
    case Variant::Kind::Text: return common::toUtf8(v.toText());
    case Variant::Kind::Font: {
      const auto f = v.toFont();
      return {{"name", f->name}, {"size", f->size}, {"bold", f->bold}, {"italic", f->italic},
              {"underline", f->underline}, {"strikethrough", f->strikethrough}, {"weight", f->weight},
              {"charset", f->charset}};
    }
  }
  return nullptr;
}

nlohmann::ordered_json stateJson(barcode::LinovarX& control) {
  nlohmann::ordered_json j;
  for (const auto& m : barcode::members())
    if (m.kind == barcode::Member::Kind::Property) j[std::string(m.name)] = toJson(m.get(control));
  const barcode::State& s = control.state();
  j["displayText"] = common::toUtf8(s.displayText);
  j["supplementText"] = common::toUtf8(s.supplementText);
  j["barsymbolEnd"] = s.barsymbolEnd;
  j["barleftGuardBar"] = s.barleftGuardBar;
  j["barcenterGuardStart"] = s.barcenterGuardStart;
  j["barcenterGuardEnd"] = s.barcenterGuardEnd;
  j["barrightGuardStart"] = s.barrightGuardStart;
  j["barsupStart"] = s.barsupStart;
  j["barsupEnd"] = s.barsupEnd;
  j["Lsize"] = s.Lsize;
  j["barDrawHeight"] = s.barDrawHeight;
  return j;
}

bool endsWithIgnoreCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// Paints on the scratch surface and returns the size that holds everything
// drawn, with a right margin of barleftMargin and a bottom margin of
// bartopMargin. The second paint measures the steady state: EAN/UPC encoders
// complete `barcode` with its check digit on the first one.
std::pair<int, int> fittedSize(barcode::LinovarX& control, host::CairoSurface& surface) {
  control.paintBarcode();
  control.paintBarcode();
  const auto& s = control.state();
  const int right = std::max(surface.inkRight(), static_cast<int>(s.barsymbolEnd) - 1);
  const int w = right + 1 + std::max<int>(s.barleftMargin, 0);
  const int h = surface.inkBottom() + 1 + std::max<int>(s.bartopMargin, 0);
  return {std::clamp(w, 1, 32767), std::clamp(h, 1, 32767)};
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  try {
    o = parse(args);
  } catch (const UsageError& e) {
    err << "linovarx: " << e.what() << "\n" << kUsage;
    return 2;
  }
  const bool bmp = endsWithIgnoreCase(o.output, ".bmp");
  const bool png = endsWithIgnoreCase(o.output, ".png");
  if (!bmp && !png) {
    err << "linovarx: unknown output format \"" << o.output << "\" (use .bmp or .png)\n" << kUsage;
    return 2;
  }
  try {
    host::CairoSurface surface(1, 1);
    host::RunModeContainer container;
    barcode::LinovarX control(surface, container);
    try {
      for (const auto& a : o.actions) apply(control, a);
    } catch (const UsageError& e) {
      err << "linovarx: " << e.what() << "\n" << kUsage;
      return 2;
    }
    const auto [w, h] = o.size ? *o.size : fittedSize(control, surface);
    surface.resize(w, h);
    if (bmp && o.output.size() >= 4 && o.output.compare(o.output.size() - 4, 4, ".bmp") == 0) {
      const auto stem = common::toUtf16(o.output.substr(0, o.output.size() - 4));
      if (const int n = control.saveToBMP(stem); n != 0) {
        err << "linovarx: error " << n << ": " << common::errorDescription(n) << "\n";
        return 1;
      }
    } else {
      control.paintBarcode();
      const host::Picture picture = surface.image();
      if (png)
        picture.writePNG(o.output);
      else
        picture.writeBMP(o.output);
    }
    if (o.state) out << stateJson(control).dump(2) << "\n";
    return 0;
  } catch (const common::RuntimeError& e) {
    err << "linovarx: error " << e.number() << ": " << e.description() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "linovarx: error 7: Out of memory\n";
    return 1;
  }
}

}  // namespace linovarx_cli
