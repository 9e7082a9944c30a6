// The hosted control, its options and its outputs.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <charconv>
#include <new>

#include "apps/linovarx/cli.h"
#include "barcode/core/dispatch.h"
#include "barcode/core/warnings.h"
#include "common/error.h"
#include "common/text.h"
#include "host/json_store.h"

namespace linovarx_cli {

namespace {

using common::Variant;

// The class name the control has in design files.
const std::string kControlClass = "LinovarX";

std::pair<int, int> parseSize(const std::string& s) {
  if (s.find_first_of("xX") == std::string::npos) throw UsageError("--size takes WxH, got \"" + s + "\"");
  const auto wh = cli::parseWxH(s);
  if (!wh || wh->first < 1 || wh->second < 1 || wh->first > 32767 || wh->second > 32767)
    throw UsageError("--size takes WxH with sides of 1 to 32767 pixels, got \"" + s + "\"");
  return {static_cast<int>(wh->first), static_cast<int>(wh->second)};
}

common::FontRef parseFont(const std::string& text) {
  try {
    return common::parseFont(text);
  } catch (const common::RuntimeError& e) {
    throw UsageError("barFont: " + e.description());
  }
}

}  // namespace

std::vector<OptionSpec> sharedOptions() {
  return {{"type", kOptType, true}, {"text", kOptText, true}, {"set", kOptSet, true}, {"load", kOptLoad, true},
          {"size", kOptSize, true}, {"strict", kOptStrict, false}, {"mono", kOptMono, false}};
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
    case kOptStrict: o.strict = true; return true;
    case kOptMono: o.mono = true; return true;
    default: return false;
  }
}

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
  // The store's values are taken as the control reads them (a container
  // loads the same file); what can only draw nothing is warned about.
  control().readProperties(store);
  loaded_ = path;
}

std::vector<std::string> Host::loadWarnings() const {
  std::vector<std::string> out;
  if (loaded_.empty()) return out;
  for (const barcode::UnusableValue& u : barcode::unusableValues(image_.control().state()))
    out.push_back("--load " + loaded_ + ": " + u.key + " " + u.value + u.problem);
  return out;
}

void Host::save(const std::string& path) {
  host::JsonStore store;
  control().writeProperties(store);
  store.save(path);
}

// A colour in the forms the command line takes beyond the property's own
// (a decimal or &H number): #RRGGBB, as web pages and stelo's CSV write it, and
// 0x00BBGGRR, the property's value in hex. Returned as the decimal value;
// anything else is returned as it is.
std::string colourValue(const std::string& name, const std::string& value) {
  auto bad = [&] {
    return UsageError("bad colour \"" + value + "\" for " + name + " (use #RRGGBB, 0x00BBGGRR or a number)");
  };
  if (!value.empty() && value[0] == '#') {
    const auto colour = cli::webColour(value);
    if (!colour) throw bad();
    return std::to_string(*colour);
  }
  if (value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    const std::string_view digits = std::string_view(value).substr(2);
    std::uint32_t v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (digits.empty() || digits.size() > 8 || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
      throw bad();
    return std::to_string(static_cast<std::int32_t>(v));
  }
  return value;
}

void Host::apply(const Action& a) {
  const barcode::Member* m = barcode::findMember(a.name);
  if (!m || !m->isProperty()) throw UsageError("unknown property \"" + a.name + "\"");
  const bool colour = m->type == host::PropertyType::Colour;
  try {
    if (m->type == host::PropertyType::Font)
      barcode::setProperty(control(), a.name, Variant(parseFont(a.value)));
    else
      barcode::setProperty(control(), a.name,
                           Variant(common::toUtf16(colour ? colourValue(a.name, a.value) : a.value)));
  } catch (const common::RuntimeError& e) {
    if (e.number() == common::kTypeMismatch || e.number() == common::kOverflow)
      throw UsageError("bad value \"" + a.value + "\" for " + a.name + " (error " + std::to_string(e.number()) + ": " +
                       e.description() + ")");
    throw;
  }
  // Values that can only draw nothing are taken by the control's setters but
  // refused here, where a user typed them.
  for (const barcode::UnusableValue& u : barcode::unusableValues(control().state()))
    if (u.key == a.name) throw UsageError(u.key + " " + a.value + u.problem);
}

std::optional<barcode::ImageSize> imageSize(std::optional<std::pair<int, int>> size) {
  if (!size) return std::nullopt;
  return barcode::ImageSize{size->first, size->second};
}

std::vector<std::string> renderWarnings(Host& host, std::optional<std::pair<int, int>> size) {
  std::vector<std::string> out = barcode::paintWarnings(host.control());
  if (size) {
    // What the symbol and its text need is the natural size without the
    // right and bottom margins.
    const barcode::ImageSize natural = host.image().naturalSize();
    const barcode::State& s = host.control().state();
    const int w = natural.width - std::max<int>(s.barleftMargin, 0);
    const int h = natural.height - std::max<int>(s.bartopMargin, 0);
    if (size->first < w || size->second < h)
      out.push_back("the symbol is cut: --size " + std::to_string(size->first) + "x" + std::to_string(size->second) +
                    " is smaller than the " + std::to_string(w) + "x" + std::to_string(h) + " pixels it needs");
  }
  return out;
}

namespace {

// Why writing `path` failed with `number`, for a failure that came without a
// text: a BMP written by saveToBMP reports its error number alone.
std::string causeOf(const std::string& path, int number) {
  if (number == common::kDiskFull) return "no space is left for it (a full disk, a quota or a file size limit)";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::access(folder.c_str(), W_OK) != 0) return folder + ": " + std::strerror(errno);
  return "the file cannot be written";
}

// Runs a write of `path`; a file error with no text gets the path and its
// cause.
template <class F>
void naming(const std::string& path, F&& write) {
  try {
    write();
  } catch (const common::RuntimeError& e) {
    using namespace common;
    static constexpr int kFileErrors[] = {kBadFileName, kFileNotFound,     kDeviceIO,       kFileExists,
                                          kDiskFull,    kTooManyFiles,     kPermissionDenied, kDiskNotReady,
                                          kPathFileAccess, kPathNotFound};
    if (e.description() != errorDescription(e.number()) ||
        std::find(std::begin(kFileErrors), std::end(kFileErrors), e.number()) == std::end(kFileErrors))
      throw;
    throw common::RuntimeError(e.number(), e.description() + ": " + path + ": " + causeOf(path, e.number()));
  }
}

}  // namespace

void Host::write(const std::string& path, Format format, std::optional<std::pair<int, int>> size) {
  naming(path, [&] { image_.write(path, format, imageSize(size)); });
}

void Host::writeNext(const std::string& path, Format format, std::optional<std::pair<int, int>> size) {
  naming(path, [&] { image_.writeNext(path, format, imageSize(size)); });
}

std::string stateText(barcode::LinovarX& control) {
  std::string text = barcode::stateStore(control).dump();
  text.pop_back();  // the dump's closing line end
  return text;
}

}  // namespace linovarx_cli
