// The hosted control, its options and its outputs.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <new>
#include <nlohmann/json.hpp>

#include "apps/linovarx/cli.h"
#include "barcode/core/dispatch.h"
#include "common/error.h"
#include "common/text.h"
#include "host/cairo/vector_file.h"
#include "host/json_store.h"

namespace linovarx_cli {

namespace {

using common::Variant;

// The class name the control has in design files.
const std::string kControlClass = "LinovarX";

bool endsWithIgnoreCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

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

common::FontRef parseFont(const std::string& text) {
  try {
    return common::parseFont(text);
  } catch (const common::RuntimeError& e) {
    throw UsageError("barFont: " + e.description());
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

// Draws the control's current state once more on a vector target: a second
// control on an SVG or PDF surface, given the same state, font and colours,
// makes the same drawing calls as the raster paint.
void writeVector(barcode::LinovarX& control, int w, int h, Format format, const std::string& path) {
  host::VectorFile file(format == Format::SVG ? host::VectorFormat::SVG : host::VectorFormat::PDF, w, h);
  {
    host::CairoSurface surface(file.takeTarget(), w, h);
    host::RunModeContainer container;
    barcode::LinovarX copy(surface, container);
    copy.state() = control.state();
    surface.setBackColour(static_cast<host::Colour>(control.barBackColor()));
    surface.setForeColour(control.surface().foreColour());
    surface.setFont(control.barFont());
    copy.paintBarcode();
    surface.finish();
  }
  file.save(path);
}

}  // namespace

std::optional<Format> formatOf(const std::string& path) {
  if (endsWithIgnoreCase(path, ".bmp")) return Format::BMP;
  if (endsWithIgnoreCase(path, ".png")) return Format::PNG;
  if (endsWithIgnoreCase(path, ".svg")) return Format::SVG;
  if (endsWithIgnoreCase(path, ".pdf")) return Format::PDF;
  return std::nullopt;
}

std::vector<OptionSpec> sharedOptions() {
  return {{"type", kOptType, true}, {"text", kOptText, true}, {"set", kOptSet, true}, {"load", kOptLoad, true},
          {"size", kOptSize, true}};
}

bool applySharedOption(int key, const std::string& option, const std::string& value, RenderOptions& o) {
  switch (key) {
    case kOptType: o.actions.push_back({Action::Type, "barType", value}); return true;
    case kOptText: o.actions.push_back({Action::Text, "barcode", value}); return true;
    case kOptSet: {
      const auto eq = value.find('=');
      if (eq == std::string::npos || eq == 0) throw UsageError(option + " takes PROPERTY=VALUE, got \"" + value + "\"");
      o.actions.push_back({Action::Set, value.substr(0, eq), value.substr(eq + 1)});
      return true;
    }
    case kOptLoad:
      if (o.load) throw UsageError(option + " may be given once");
      o.load = value;
      return true;
    case kOptSize: o.size = parseSize(value); return true;
    default: return false;
  }
}

Host::Host() : surface_(1, 1), control_(surface_, container_) {}

void Host::load(const std::string& path) {
  // A design file (the designer's) holds one store per control: FILE picks
  // its first barcode control, FILE#NAME the one of that name.
  std::string file = path, name;
  if (const auto hash = path.rfind('#'); hash != std::string::npos && ::access(path.c_str(), F_OK) != 0) {
    file = path.substr(0, hash);
    name = path.substr(hash + 1);
  }
  host::JsonStore store = host::JsonStore::load(file);
  if (store.keys() == std::vector<std::string>{"controls"} || !name.empty()) {
    const host::DesignFile design = host::DesignFile::load(file);
    const host::DesignFile::Control* chosen = nullptr;
    for (const auto& c : design.controls())
      if (c.controlClass == kControlClass && (name.empty() ? !chosen : c.name == name)) chosen = &c;
    if (!chosen)
      common::raise(host::kInvalidFileFormat, file + ": no " + kControlClass + " control" +
                                                  (name.empty() ? std::string() : " named \"" + name + "\"") +
                                                  " in the design");
    store = chosen->store;
  }
  control_.readProperties(store);
}

void Host::save(const std::string& path) {
  host::JsonStore store;
  control_.writeProperties(store);
  store.save(path);
}

void Host::apply(const Action& a) {
  const barcode::Member* m = barcode::findMember(a.name);
  if (!m || m->kind != barcode::Member::Kind::Property) throw UsageError("unknown property \"" + a.name + "\"");
  try {
    if (m->type == Variant::Kind::Font)
      barcode::setProperty(control_, a.name, Variant(parseFont(a.value)));
    else
      barcode::setProperty(control_, a.name, Variant(common::toUtf16(a.value)));
  } catch (const common::RuntimeError& e) {
    if (e.number() == common::kTypeMismatch || e.number() == common::kOverflow)
      throw UsageError("bad value \"" + a.value + "\" for " + a.name + " (error " + std::to_string(e.number()) + ": " +
                       e.description() + ")");
    throw;
  }
}

void Host::settle() {
  // A paint changes nothing that the next paint reads unless the encoder
  // completed `barcode`; only then is a second paint needed.
  const std::u16string before = control_.barcode();
  control_.paintBarcode();
  if (control_.barcode() != before) control_.paintBarcode();
}

void Host::settleNext() {
  // Whatever is predicted, the last paint here is a real one of the steady
  // state, so only the time taken depends on the guess.
  const std::u16string before = control_.barcode();
  const bool measureFirst = firstPaintCompletes_;
  surface_.setMeasuring(measureFirst);
  try {
    control_.paintBarcode();
  } catch (...) {
    surface_.setMeasuring(false);
    throw;
  }
  surface_.setMeasuring(false);
  firstPaintCompletes_ = control_.barcode() != before;
  if (firstPaintCompletes_ || measureFirst) control_.paintBarcode();
}

// The size that holds everything the last paint drew, with a right margin of
// barleftMargin and a bottom margin of bartopMargin. Measured after settle(),
// it is the steady state: EAN/UPC encoders complete `barcode` with its check
// digit on the first paint.
std::pair<int, int> Host::fittedSize() const {
  const auto& s = control_.state();
  const int right = std::max(surface_.inkRight(), static_cast<int>(s.barsymbolEnd) - 1);
  const int w = right + 1 + std::max<int>(s.barleftMargin, 0);
  const int h = surface_.inkBottom() + 1 + std::max<int>(s.bartopMargin, 0);
  return {std::clamp(w, 1, 32767), std::clamp(h, 1, 32767)};
}

void Host::write(const std::string& path, Format format, std::optional<std::pair<int, int>> size) {
  settle();
  const auto [w, h] = size ? *size : fittedSize();
  surface_.resize(w, h);
  switch (format) {
    case Format::BMP:
      if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0) {
        const int n = control_.saveToBMP(common::toUtf16(path.substr(0, path.size() - 4)));
        if (n != 0) {
          surface_.setPersistentImage(false);  // a failed save leaves it on; the next output starts clean
          common::raise(n);
        }
        return;
      }
      control_.paintBarcode();
      surface_.image().writeBMP(path);
      return;
    case Format::PNG:
      control_.paintBarcode();
      surface_.image().writePNG(path);
      return;
    case Format::SVG:
    case Format::PDF: writeVector(control_, w, h, format, path); return;
  }
}

void Host::writeNext(const std::string& path, Format format, std::optional<std::pair<int, int>> size) {
  if (format == Format::SVG || format == Format::PDF) return write(path, format, size);
  settleNext();
  const auto [w, h] = size ? *size : fittedSize();
  // What a paint draws does not depend on the surface's size, which only
  // clips: the top left w x h pixels of a larger surface are the pixels of a
  // surface of w x h. So the surface keeps its size while the picture fits,
  // and grows (with a repaint) when it does not; one far larger than the
  // picture is cut back to it, so a single big line does not make every
  // later clear slow.
  int sw = surface_.pixelWidth(), sh = surface_.pixelHeight();
  auto oversized = [&, w = w, h = h] { return static_cast<double>(sw) * sh > 4.0 * w * h; };
  if (sw < w || sh < h || oversized()) {
    sw = std::max(sw, w);
    sh = std::max(sh, h);
    if (oversized()) sw = w, sh = h;
    surface_.resize(sw, sh);
    control_.paintBarcode();
  }
  if (format == Format::PNG) return surface_.image(w, h).writePNG(path);
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".bmp") != 0)
    return host::writeBMP(path, surface_.pixelRows(w, h));
  // saveToBMP reports a failure by its number alone, out of memory included.
  try {
    host::writeBMP(path, surface_.pixelRows(w, h));
  } catch (const common::RuntimeError& e) {
    common::raise(e.number() != 0 ? e.number() : common::kInvalidArgument);
  } catch (const std::bad_alloc&) {
    common::raise(common::kOutOfMemory);
  }
}

std::string stateText(barcode::LinovarX& control) {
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
  j["skippedCharacters"] = s.skippedCharacters;
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace linovarx_cli
