// linovarx gallery: the demo. Every symbology of the barType enumeration with
// its check character on and off (the 2-D symbols once each), then the EAN/UPC add-ons and text layouts,
// text on top, colours, fonts and large modules; each as BMP, PNG and SVG,
// with an index.html that shows them with the settings that made them.

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "apps/linovarx/cli.h"
#include "barcode/core/dispatch.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "common/text.h"

namespace linovarx_cli {

namespace {

// A text each symbology can encode, by enumerator name, with the check
// character computed by the control and as given complete (the EAN/UPC
// symbols take their check digit as part of the number when the control does
// not add it). A symbology missing here (a new enumerator) is drawn with
// digits.
struct Sample {
  std::string text;
  std::string complete;  // with the check character off
};
const std::map<std::string, Sample, std::less<>> kSamples = {
    {"BAR39", {"CODE 39", "CODE 39"}},
    {"BAR39EXT", {"Code 39 ext!", "Code 39 ext!"}},
    {"INTERLEAVED25", {"1234567890", "1234567890"}},
    {"CODE11", {"123-45", "123-45"}},
    {"CODABAR", {"40156", "40156"}},
    {"MSI", {"80523", "80523"}},
    {"UPCA", {"03600029145", "036000291452"}},
    {"IND25", {"123456", "123456"}},
    {"MAT25", {"123456", "123456"}},
    {"CODE93", {"CODE 93", "CODE 93"}},
    {"EAN13", {"590123412345", "5901234123457"}},
    {"EAN8", {"9638507", "96385074"}},
    {"UPCE", {"14210000526", "142100005261"}},  // number system 1, as barUPCESytem starts
    {"CODE128", {"Code 128", "Code 128"}},
    {"CODE93EXT", {"Code 93 ext", "Code 93 ext"}},
    {"POSTNET", {"12345", "12345"}},
    {"QRCODE", {"https://example.com/QR-Code?id=12345", ""}},
    {"DATAMATRIX", {"Data Matrix ECC 200", ""}},
    {"PDF417", {"PDF417 stacked symbol", ""}},
    {"AZTEC", {"Aztec Code", ""}},
};

struct Entry {
  std::string name;   // file stem
  std::string title;  // what it shows
  std::vector<Action> actions;
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Action set(const std::string& name, const std::string& value) { return {Action::Set, name, value}; }

std::vector<Entry> entries() {
  std::vector<Entry> out;
  const barcode::Member* barType = barcode::findMember("barType");
  for (const auto& e : barType->enums) {
    const std::string name = common::toUtf8(e.name);
    const auto sample = kSamples.find(name);
    if (barcode::isTwoDimensional(e.value)) {
      // No check character to switch: one row, with modules of 2 pixels.
      out.push_back({lower(name), name, {{Action::Type, "barType", name}, {Action::Text, "barcode", sample->second.text},
                                         set("Xsize", "2")}});
      continue;
    }
    for (const bool check : {true, false}) {
      const std::string text = sample == kSamples.end() ? "12345" : check ? sample->second.text : sample->second.complete;
      out.push_back({lower(name) + (check ? "" : "-nocheck"), name + (check ? ", check character on" : ", check character off"),
                     {{Action::Type, "barType", name}, {Action::Text, "barcode", text},
                      set("barcheckCharacter", check ? "True" : "False")}});
    }
  }
  auto add = [&](std::string name, std::string title, std::vector<Action> actions) {
    out.push_back({std::move(name), std::move(title), std::move(actions)});
  };
  auto sym = [](const std::string& type) {
    const auto s = kSamples.find(type);
    return std::vector<Action>{{Action::Type, "barType", type},
                               {Action::Text, "barcode", s != kSamples.end() ? s->second.text : "12345"}};
  };
  auto with = [](std::vector<Action> a, std::initializer_list<Action> more) {
    a.insert(a.end(), more);
    return a;
  };
  // The add-ons are drawn with the default barsupSeparation: the control
  // keeps the gap at the 7 modules readers need.
  add("ean13-addon2", "EAN-13 with the 2-digit add-on 12",
      with(sym("EAN13"), {set("barUPCEANSupplement2", "True"), set("barsupplement", "12")}));
  add("ean13-addon5", "EAN-13 with the 5-digit add-on 24695",
      with(sym("EAN13"), {set("barUPCEANSupplement5", "True"), set("barsupplement", "24695")}));
  add("upca-addon5", "UPC-A with the 5-digit add-on 52495",
      with(sym("UPCA"), {set("barUPCEANSupplement5", "True"), set("barsupplement", "52495")}));
  add("ean8-addon2", "EAN-8 with the 2-digit add-on 34",
      with(sym("EAN8"), {set("barUPCEANSupplement2", "True"), set("barsupplement", "34")}));
  add("upce-addon2", "UPC-E with the 2-digit add-on from its own digits", with(sym("UPCE"), {set("barUPCEANSupplement2", "True")}));
  add("ean13-addon2-lowered", "EAN-13 add-on with barsupHeight 0: its text below the add-on bars",
      with(sym("EAN13"), {set("barUPCEANSupplement2", "True"), set("barsupplement", "15"), set("barsupHeight", "0")}));
  add("ean13-plain-text", "EAN-13 with barguardBars off: the text centred in one piece",
      with(sym("EAN13"), {set("barguardBars", "False")}));
  add("upca-plain-text", "UPC-A with barguardBars off", with(sym("UPCA"), {set("barguardBars", "False")}));
  add("upce-system0", "UPC-E in number system 0",
      with(sym("UPCE"), {set("barUPCESytem", "cSystem0"), {Action::Text, "barcode", "04210000526"}}));
  add("code128-no-text", "Code 128 without its text", with(sym("CODE128"), {set("bardrawText", "False")}));
  // Text on top is printed at y = 4 whatever bartopMargin is: the bars start
  // below it.
  add("code39-text-on-top", "Code 39 with the text on top",
      with(sym("BAR39"), {set("bartextOnTop", "True"), set("bartopMargin", "22")}));
  add("code128-text-on-top", "Code 128 with the text on top",
      with(sym("CODE128"), {set("bartextOnTop", "True"), set("bartopMargin", "22")}));
  add("code128-colours", "Code 128 in colours: navy bars, light yellow background, red text",
      with(sym("CODE128"), {set("barForeColor", "&H800000"), set("barBackColor", "&HE0FFFF"),
                            set("barFontColor", "&HC0")}));
  add("code128-set-a", "Code 128 started in set A", with(sym("CODE128"), {set("barCode128Set", "code128A"),
                                                                          {Action::Text, "barcode", "CODE 128A"}}));
  add("code128-set-c", "Code 128 started in set C", with(sym("CODE128"), {set("barCode128Set", "Code128C"),
                                                                          {Action::Text, "barcode", "12345678"}}));
  add("code39-font", "Code 39 with a 12 pt bold serif font", with(sym("BAR39"), {set("barFont", "Times New Roman:12:bold")}));
  add("ean13-xsize4", "EAN-13 with Xsize 4", with(sym("EAN13"), {set("Xsize", "4")}));
  add("code39-wide", "Code 39 with Xsize 3 and a wide-to-narrow ratio of 3", with(sym("BAR39"), {set("Xsize", "3"), set("Nsize", "3")}));
  add("postnet-tall", "POSTNET with taller bars",
      with(sym("POSTNET"), {set("barpostnetHeightTallBar", "30"), set("barpostnetHeightShortBar", "12")}));
  add("code128-fixed-height", "Code 128 with a fixed barHeight of 20", with(sym("CODE128"), {set("barHeight", "20")}));
  add("datamatrix-gs1", "GS1 Data Matrix: GTIN, expiry date, batch",
      {{Action::Type, "barType", "DATAMATRIX"}, {Action::Text, "barcode", "(01)09501101530003(17)250101(10)AB12"},
       set("barGS1", "True"), set("Xsize", "2")});
  add("datamatrix-rectangle", "Data Matrix in a rectangle",
      with(sym("DATAMATRIX"), {set("barSymbolSize", "rectangle"), set("Xsize", "2")}));
  add("qrcode-level-h", "QR Code at level H with UTF-8 text",
      {{Action::Type, "barType", "QRCODE"}, {Action::Text, "barcode", "Grüße, 日本 €"}, set("barECLevel", "H"),
       set("Xsize", "2")});
  return out;
}

// The actions with every property set once: a later setting of the same
// property replaces the earlier one in its place. The result draws the same
// picture, and the command shown repeats no option.
std::vector<Action> once(const std::vector<Action>& actions) {
  std::vector<Action> out;
  for (const Action& a : actions) {
    auto same = std::find_if(out.begin(), out.end(), [&](const Action& b) { return b.name == a.name; });
    if (same != out.end())
      *same = a;
    else
      out.push_back(a);
  }
  return out;
}

// The chart samples scripts/demo draws with stelo into the same folder.
constexpr const char* kCharts[] = {"chart-bar", "chart-pie"};

std::string html(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      default: o += c;
    }
  }
  return o;
}

// A word for a shell command line, quoted when it needs it.
std::string shellWord(const std::string& s) {
  const bool plain = !s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789=._-:/") ==
                                       std::string::npos;
  if (plain) return s;
  std::string o = "'";
  for (char c : s) o += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return o + "'";
}

std::string commandLine(const std::vector<Action>& actions, const std::string& output) {
  std::string s = "linovarx render";
  for (const auto& a : actions) {
    if (a.kind == Action::Type) s += " --type " + shellWord(a.value);
    else if (a.kind == Action::Text) s += " --text " + shellWord(a.value);
    else s += " --set " + shellWord(a.name + "=" + a.value);
  }
  return s + " -o " + output;
}

// The chart samples' section: each picture shown on the page, PNG and SVG,
// when it is in the folder already (scripts/demo draws the charts first),
// and a link to each.
std::string charts(const std::string& base) {
  std::string s =
      "<h2>Charts</h2>\n<p>Bar and pie charts of the sample data, drawn by <code>stelo render --type bar|pie "
      "--data apps/stelo/sample.csv</code> (scripts/demo writes them here).</p>\n";
  for (const char* chart : kCharts) {
    s += "<div class=\"pics\">";
    for (const char* ext : {".png", ".svg"}) {
      const std::string file = chart + std::string(ext);
      const std::string link = "<a href=\"" + file + "\">" + file + "</a>";
      s += std::filesystem::exists(base + file)
               ? "<figure><img src=\"" + file + "\" alt=\"" + chart + "\"><figcaption>" + link + "</figcaption></figure>"
               : "<figure>" + link + " (not drawn yet)</figure>";
    }
    s += "</div>\n";
  }
  return s;
}

}  // namespace

int galleryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string dir;
  try {
    parseOptions(args, {{"output", 'o', true}},
                 [&](int, const std::string&, const std::string& value) { dir = value; });
    if (dir.empty()) throw UsageError("-o DIR is required");
  } catch (const HelpRequested&) {
    out << helpText("gallery");
    return 0;
  } catch (const UsageError& e) {
    return cli::reportUsage(err, kProgram, e.what(), usageText("gallery"));
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    err << "linovarx: error " << common::errorFromErrno(ec.value(), dir) << ": cannot create " << dir << ": "
        << ec.message() << "\n";
    return 1;
  }
  const std::string base = dir.back() == '/' ? dir : dir + "/";

  std::string rows;
  int failed = 0;
  const auto all = entries();
  for (const auto& entry : all) {
    std::string note;
    // Two pixels per module unless the entry sets its own, so the gallery is
    // easy to look at.
    std::vector<Action> shown{set("Xsize", "2")};
    shown.insert(shown.end(), entry.actions.begin(), entry.actions.end());
    shown = once(shown);
    try {
      Host host;
      for (const auto& a : shown) host.apply(a);
      for (const char* ext : {".bmp", ".png", ".svg"}) {
        const std::string path = base + entry.name + ext;
        host.write(path, *formatOf(path));
      }
      std::ostringstream warnings;
      printWarnings(host.control(), warnings, entry.name + ": ");
      err << warnings.str();
      note = warnings.str();
    } catch (const common::RuntimeError& e) {
      ++failed;
      note = "error " + std::to_string(e.number()) + ": " + e.description();
      err << "linovarx: " << entry.name << ": " << note << "\n";
    } catch (const UsageError& e) {
      ++failed;
      note = e.what();
      err << "linovarx: " << entry.name << ": " << note << "\n";
    }
    rows += "<div class=\"entry\"><h3>" + html(entry.title) + "</h3><code>" +
            html(commandLine(shown, entry.name + ".bmp")) + "</code>" +
            (note.empty() ? "" : "<p class=\"note\">" + html(note) + "</p>") + "\n<div class=\"pics\"><figure><img src=\"" +
            html(entry.name) + ".png\" alt=\"\"><figcaption>PNG</figcaption></figure><figure><img src=\"" +
            html(entry.name) + ".svg\" alt=\"\"><figcaption>SVG</figcaption></figure><figure><a href=\"" +
            html(entry.name) + ".bmp\">BMP</a></figure></div></div>\n";
  }
  const std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>LinovarX gallery</title>\n"
      "<style>body{font-family:sans-serif;margin:2em}.entry{border-bottom:1px solid #ccc;padding:0.5em 0}"
      "h3{margin:0.2em 0}code{font-size:small;color:#333}.note{color:#a00;font-style:italic}"
      ".pics{display:flex;gap:2em;align-items:flex-end;flex-wrap:wrap}figure{margin:0.5em 0}"
      "figcaption{font-size:small;color:#666}</style></head>\n<body><h1>LinovarX gallery</h1>\n"
      "<p>Every picture was drawn by the command shown with it. PNG and BMP hold the same pixels, SVG the same "
      "drawing as vectors.</p>\n" +
      rows + charts(base) + "</body></html>\n";
  try {
    common::writeFileAtomically(base + "index.html", page, common::Durability::NoFlush);
  } catch (const common::RuntimeError& e) {
    return cli::reportError(err, kProgram, e);
  }
  out << "linovarx: " << all.size() << " entries (" << all.size() * 3 << " files) and index.html in " << dir << "\n";
  if (failed) {
    err << "linovarx: " << failed << " of " << all.size() << " entries failed\n";
    return 1;
  }
  return 0;
}

}  // namespace linovarx_cli
