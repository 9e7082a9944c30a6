// Help texts. The property list comes from the control's member table, so
// it names every property and enumerator the control has, with its type and
// what it does.

#include <string_view>

#include "apps/linovarx/cli.h"
#include "barcode/core/dispatch.h"
#include "common/text.h"

namespace linovarx_cli {

namespace {

// Builds the usage and help texts that the commands print. Fixed blocks of text hold the usage
// lines and option descriptions, and propertyList() adds a table made from the control's members
// at the time of the call. usageText() gives the short form shown after a bad option. helpText()
// starts from the same usage blocks and appends the longer parts, so both show the same synopsis.
// Each block ends with a line break, which lets the blocks be joined without separators; a new
// block has to do the same.
constexpr std::string_view kRenderUsage =
    "usage: linovarx render [--load STORE.json] [--type NAME|NUMBER] [--text TEXT]\n"
    "                       [--set PROPERTY=VALUE]... [--size WxH] [--state]\n"
    "                       [--save STORE.json] [--strict] [--mono] [--format F] -o FILE|-\n";
constexpr std::string_view kBatchUsage =
    "usage: linovarx batch [--load STORE.json] [--type NAME|NUMBER] [--set PROPERTY=VALUE]...\n"
    "                      [--size WxH] [--strict] [--mono] [--jobs N] [--overwrite]\n"
    "                      [--number-width N] -i FILE|- -o PATTERN\n";
constexpr std::string_view kGalleryUsage = "usage: linovarx gallery -o DIR\n";

// Printed for both render and batch, so only options that work the same way in both belong here.
// --text is described in render's own block instead, because batch takes its texts from the input
// lines.
constexpr std::string_view kSharedOptions =
    "  --load STORE   read the properties from a JSON property store first, as a\n"
    "                 container does for a saved design (before every --set); from\n"
    "                 a design file, its first LinovarX control or FILE#NAME\n"
    "  --type T       the barType: an enumerator name (BAR39, EAN13, ...) or its number\n"
    "  --set P=V      any property by its name, e.g. --set Xsize=2; enumerations also\n"
    "                 take enumerator names; barFont=FAMILY[:SIZE][:bold][:italic]\n"
    "                 [:underline][:strikethrough]\n"
    "  --size WxH     the picture in pixels; default: just large enough for the symbol\n"
    "                 (a size that cuts the symbol is warned about)\n"
    "  --strict       every warning is an error: exit status 1 and no file\n"
    "  --mono         two colours for label printers: text without antialiasing,\n"
    "                 every pixel the bar or the back colour; BMP and PNG are 1-bit\n";

// Follows the shared block in render's help. The closing paragraph speaks of all the options, so
// it has to stay last.
constexpr std::string_view kRenderOptions =
    "  --text TEXT    the text to encode (the barcode property); - reads it from\n"
    "                 standard input (one line end at its end is dropped)\n"
    "  --state        print every property and the working fields as JSON\n"
    "  --save STORE   write the properties to a JSON property store after painting\n"
    "  -o FILE        .bmp (written by saveToBMP), .png, .svg or .pdf (the same\n"
    "                 drawing as vectors: bars as rectangles, text as text);\n"
    "                 - writes to standard output (needs --format)\n"
    "  --format F     bmp, png, svg or pdf, whatever the name of FILE\n"
    "Options apply in the order given. A run-time error prints\n"
    "\"linovarx: error N: DESCRIPTION\" and exits 1 without an output file; a bad\n"
    "option or value prints the usage and exits 2. Characters the symbology cannot\n"
    "encode are left out with a warning.\n";

constexpr std::string_view kBatchOptions =
    "  -i FILE|-      one barcode per line (UTF-8); - reads standard input\n"
    "  -o PATTERN     output names: {n} is the line number, zero-padded to the width\n"
    "                 of the last one, {text} the line with every character outside\n"
    "                 A-Z a-z 0-9 . _ - replaced by _; the extension picks the format;\n"
    "                 a missing folder is made\n"
    "  --jobs N       draw with N workers (default: the cores available; 1: one\n"
    "                 at a time); the files and messages are the same\n"
    "  --overwrite    a line whose name an earlier line had replaces its file\n"
    "                 (without it, that line fails with error 58)\n"
    "  --number-width N  {n} zero-padded to N digits (default: from a file, the\n"
    "                 width of its last line number; from a pipe, 6)\n"
    "Lines from a pipe are drawn as they arrive.\n"
    "A line that fails (or warns, with --strict) is reported with its number and\n"
    "the batch goes on; the exit status is 1 when any line failed. Empty lines are\n"
    "skipped. A progress bar is shown on a terminal.\n";

// The whole option text for gallery: helpText() adds neither the shared block nor the property
// list to it, as the command takes just -o.
constexpr std::string_view kGalleryOptions =
    "  -o DIR         the folder to write (created when missing)\n"
    "Renders every symbology with its check character on and off (the 2-D\n"
    "symbols once, and GS1 Data Matrix, a rectangle and QR level H), the EAN/UPC\n"
    "add-ons and text layouts, text on top, colours and a large Xsize as BMP, PNG\n"
    "and SVG, and an index.html that shows them with their settings and links the\n"
    "chart samples (chart-bar, chart-pie) that scripts/demo draws beside them.\n";

// Starts with a line break because it follows propertyList(), which ends its last line; the break
// leaves a blank line before the heading.
constexpr std::string_view kExamples =
    "\nExamples:\n"
    "  linovarx render --type EAN13 --text 590123412345 -o ean13.png\n"
    "  echo -n LSK-0042 | linovarx render --type CODE128 --text - --format svg -o - > label.svg\n"
    "  linovarx batch --type CODE128 --set Xsize=2 --jobs 4 -i labels.txt -o labels/{n}-{text}.png\n";

// Lays out one row per property with name, type and summary in columns, then a row of enumerator
// names where there are some. A property added to the member table appears here with no change to
// this code.
std::string propertyList() {
  std::string s =
      "Properties (--set NAME=VALUE; colours are #RRGGBB or 0x00BBGGRR numbers, e.g.\n"
      "#FF0000, 0xFF or &HFF for red; booleans True/False or a number):\n";
  for (const auto& m : barcode::members()) {
    // The table also holds members that are not properties; --set cannot take those, so they are
    // left out.
    if (!m.isProperty()) continue;
    std::string line = "  " + std::string(m.name);
    // Pads the name so that the type starts at column 29, counted from 0. Taking the larger of the
    // two sizes means resize never cuts a name: "Xsize" with its indent is 7 long and grows to 29,
    // while a 30 long line grows to 31 and keeps one space.
    line.resize(std::max<std::size_t>(line.size() + 1, 29), ' ');
    line += host::typeName(m.type);
    // The same padding for the summary at column 37. A type name of up to 7 characters fits the
    // column; a longer one pushes its summary to the right.
    line.resize(std::max<std::size_t>(line.size() + 1, 37), ' ');
    line += m.summary;
    s += line + "\n";
    if (!m.enums.empty()) {
      std::string names = "      ";
      // Shows name and number together, since --type accepts either. The names stay on one line
      // however many there are.
      for (const auto& e : m.enums) names += " " + common::toUtf8(e.name) + "=" + std::to_string(e.value);
      s += names + "\n";
    }
  }
  // Fixed text, not taken from the member table: a new 2-D symbology or a changed quiet zone has
  // to be entered here by hand.
  s += "The 2-D symbols (QRCODE, DATAMATRIX, PDF417, AZTEC) are drawn from barcode,\n"
       "Xsize (the module, Xsize x Xsize pixels), the margins (their quiet zones are\n"
       "added: QR 4 modules, Data Matrix 1, PDF417 2, Aztec none), the colours,\n"
       "bardrawText and barFont (the text under the symbol), barECLevel, barSymbolSize\n"
       "and barGS1; they ignore the linear settings (Nsize, Isize, barHeight, Hsize,\n"
       "bartextOnTop, barcheckCharacter, the add-ons, the Code 128, Codabar, UPC-E and\n"
       "POSTNET settings). A text a symbol cannot hold is a run-time error.\n";
  return s;
}

}  // namespace

std::string usageText(const std::string& command) {
  if (command == "render") return std::string(kRenderUsage);
  if (command == "batch") return std::string(kBatchUsage);
  if (command == "gallery") return std::string(kGalleryUsage);
  // Reached for an empty name and for an unknown one alike, without an error. The indent of the
  // last line matches the width of "usage: ". The blocks are turned into std::string first because
  // string_view has no + with strings before C++26.
  return std::string(kRenderUsage) + std::string(kBatchUsage) + std::string(kGalleryUsage) +
         "       linovarx --help | --version | help [COMMAND]\n";
}

std::string helpText(const std::string& command) {
  // The extra line break puts a blank line between the options and the property list.
  if (command == "render")
    return std::string(kRenderUsage) + std::string(kSharedOptions) + std::string(kRenderOptions) + "\n" + propertyList();
  if (command == "batch")
    return std::string(kBatchUsage) + std::string(kSharedOptions) + std::string(kBatchOptions) + "\n" + propertyList();
  if (command == "gallery") return std::string(kGalleryUsage) + std::string(kGalleryOptions);
  // The empty name passed to usageText() selects the usage of all commands. An unknown command
  // also ends up here and gets this general help.
  return "linovarx: the barcode control in a command-line host\n\n" + usageText({}) +
         "\nCommands:\n"
         "  render    draw one barcode to a BMP, PNG, SVG or PDF file\n"
         "  batch     draw one barcode per input line\n"
         "  gallery   draw a gallery of every symbology with an index.html\n"
         "Each command's options, one line each: \"linovarx help render\", \"linovarx help batch\",\n"
         "\"linovarx help gallery\" (or COMMAND --help).\n\n" +
         propertyList() + std::string(kExamples);
}

}  // namespace linovarx_cli
