/*
 * Draws a chart from one command line: run picks the command, and render does the work in a fixed
 * order. It parses the options and --column texts, then reads the CSV rows, and only then builds
 * the control, so a usage or data error ends the run before a picture is written. Settings go into
 * the control in layers, each over the one before: loaded store, --type, rows, --column values,
 * --no-legend. The picture is written next and the store last. Bad input travels as UsageError,
 * run-time failures as common::RuntimeError, and render turns both into a message and an exit
 * status.
 */
#include "apps/stelo/render.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "apps/common/options.h"
#include "chart/image.h"
#include "chart/stelo.h"
#include "common/error.h"
#include "common/text.h"
#include "common/variant.h"
#include "host/image_format.h"
#include "host/json_store.h"

namespace stelo_cli {

namespace {

using common::Variant;

// Goes to stdout for help and to reportUsage for a bad command line. Bad CSV data is reported with
// an empty text in its place, as the options were not at fault.
constexpr const char* kUsage =
    "usage: stelo render [--type bar|pie|NUMBER] [--data FILE.csv|-] [--column K:VALUE[:COLOUR[:LABEL]]]...\n"
    "                    [--no-legend] [--mono] [--size WxH|WxHpx] [--load STORE.json] [--save STORE.json]\n"
    "                    -o OUT.(bmp|png|svg|pdf)\n"
    "       stelo --help | help [render]\n"
    "       stelo --version\n";

// The limits here are plain text (255 columns, 150000 twips, 10000 pixels, the default size), so a
// change to kMaxSideTwips, chart::kMaxColumns or the design size has to be repeated by hand, here
// and in parseSize's message.
constexpr const char* kRenderOptions =
    "Options (a long option takes its value as --opt VALUE or --opt=VALUE):\n"
    "  --type TYPE       bar (Bar_Chart, 0), pie (Pie_Chart, 1) or any ChartType number\n"
    "  --data FILE       CSV rows value,colour,label, one column per row (- reads standard input);\n"
    "                    blank lines and lines starting with # are skipped, as is a header row\n"
    "  --column K:VALUE[:COLOUR[:LABEL]]\n"
    "                    sets column K (1..255); COLOUR and LABEL, when left out or empty, stay as\n"
    "                    they are. Colours: #RRGGBB or a decimal 0x00BBGGRR number\n"
    "  --no-legend       the chart takes the whole control\n"
    "  --mono            two colours for label printers: no antialiasing, every pixel black or the\n"
    "                    back colour; BMP and PNG are 1-bit\n"
    "  --size WxH        the control's size in twips (1440 twips = 1 inch, 15 twips = 1 pixel), each\n"
    "                    side 1 to 150000; WxHpx gives it in pixels (1 to 10000). Default 7290x3990\n"
    "  --load FILE       read the control's settings from a property store file\n"
    "  --save FILE       write the control's settings to a property store file\n"
    "  -o, --output FILE the whole control as .bmp, .png, .svg or .pdf\n"
    "  -h, --help        this help\n"
    "Columns with negative values get no bar and no wedge (their legend rows stay); stelo warns.\n"
    "Exit status: 0 done, 1 a run-time error (\"stelo: error N: ...\"), 2 a usage or data error.\n";

constexpr const char* kHelp =
    "stelo: the chart control in a command-line host\n\n";

// Sides of the control in twips that --size accepts: 10,000 pixels.
constexpr long long kMaxSideTwips = 150000;

using cli::UsageError;

// The program's name, at the start of its messages.
constexpr std::string_view kProgram = "stelo";

using Format = host::ImageFormat;

// One column's settings, from a CSV row or a --column option. An unset colour or label makes feed
// leave the control's own in place; readRows fills both in for each row, while parseColumn sets
// just those that were given.
struct ColumnData {
  int k;
  chart::i32 value;
  std::optional<chart::i32> colour;
  std::optional<std::u16string> label;
};

// The parsed command line. The optional members tell "not given" from a given value, so a loaded
// store keeps its chart type unless --type is there to replace it.
struct Options {
  std::optional<chart::i32> type;
  std::optional<std::string> data;
  // Raw K:VALUE... texts in the order given; render parses them after all options are read.
  std::vector<std::string> columns;
  bool noLegend = false;
  bool mono = false;  // --mono: two colours
  int width = chart::kDesignWidth, height = chart::kDesignHeight;
  std::optional<std::string> load, save;
  // Empty means that no -o was given: parse uses this both to refuse a second -o and to demand a
  // first one.
  std::string output;
  Format format = Format::PNG;
};

// Compares from the last character backwards over the length of the suffix, so the size test has
// to come first: without it a shorter s would be read past its start.
bool endsWithIgnoreCase(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Takes the whole text or nothing: from_chars stops at the first character that is no digit, so
// "12x" leaves r.ptr short of the end and is refused. A leading blank or plus sign is refused too,
// and a number too large for long long gives an error code.
bool parseInt(std::string_view s, long long& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// WxH in twips, or WxHpx in pixels (15 twips each).
std::pair<int, int> parseSize(const std::string& s) {
  std::string_view text(s);
  // With more than two characters demanded, a bare "px" is not taken for a pixel size and goes to
  // parseWxH whole.
  const bool pixels = text.size() > 2 && endsWithIgnoreCase(s, "px");
  if (pixels) text.remove_suffix(2);
  const long long scale = pixels ? static_cast<long long>(host::kTwipsPerPixel) : 1;
  const auto wh = cli::parseWxH(text);
  // The limit is divided by the scale instead of multiplying the input, so a huge number cannot
  // overflow before it is refused. For pixels the bound is 150000 / 15 = 10000.
  if (!wh || wh->first < 1 || wh->second < 1 || wh->first > kMaxSideTwips / scale || wh->second > kMaxSideTwips / scale)
    throw UsageError("--size takes WxH in twips (each side 1 to 150000) or WxHpx in pixels (1 to 10000), got \"" +
                     cli::echo(s) + "\"");
  // The result is in twips either way: 640x360px becomes 9600 by 5400. Both products are at most
  // 150000, so they fit an int.
  return {static_cast<int>(wh->first * scale), static_cast<int>(wh->second * scale)};
}

// The names are matched exactly, case included. Other text must convert to a 32-bit number, which
// is passed on without a check that it is a known chart type; warnNegative allows for other types.
chart::i32 parseType(const std::string& s) {
  if (s == "bar" || s == "Bar_Chart") return chart::Bar_Chart;
  if (s == "pie" || s == "Pie_Chart") return chart::Pie_Chart;
  try {
    return Variant(common::toUtf16(s)).toI32();
  } catch (const common::RuntimeError&) {
    throw UsageError("--type takes bar, pie or a number, got \"" + cli::echo(s) + "\"");
  }
}

// A column value: a 32-bit integer by the platform's conversion (a fraction
// rounds half to even).
chart::i32 parseValue(const std::string& s, const std::string& where) {
  try {
    return Variant(common::toUtf16(s)).toI32();
  } catch (const common::RuntimeError& e) {
    throw UsageError(where + "value \"" + cli::echo(s) + "\" is not a 32-bit integer (error " + std::to_string(e.number()) +
                     ": " + e.description() + ")");
  }
}

// #RRGGBB, or a number taken as the 0x00BBGGRR value itself (system colour
// references 0x80000000 | index included). Empty means black.
chart::i32 parseColour(const std::string& raw, const std::string& where) {
  const std::u16string wide = common::toUtf16(raw);
  const std::u16string_view s = common::trim(wide);
  // An empty field is black here because a CSV row sets its colour in any case. parseColumn does
  // not call this for a blank field, so there the colour stays as it is.
  if (s.empty()) return 0;
  auto bad = [&]() -> UsageError {
    return UsageError(where + "colour \"" + cli::echo(raw) + "\" is neither #RRGGBB nor a 0x00BBGGRR number");
  };
  if (s[0] == u'#') {
    const auto colour = cli::webColour(common::toUtf8(s));
    if (!colour) throw bad();
    return *colour;
  }
  double d;
  try {
    d = common::parseNumber(s);
  } catch (const common::RuntimeError&) {
    throw bad();
  }
  // The range spans both readings of 32 bits, signed from -2147483648 and unsigned up to
  // 4294967295. A NaN differs from its own floor and infinities lie outside the range, so neither
  // reaches the casts below.
  if (d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0) throw bad();
  // The step through int64 matters: converting a negative double straight to an unsigned type is
  // undefined. The 32 bits are then kept as they are, so 2147483648 (0x80000000) becomes
  // -2147483648.
  return static_cast<chart::i32>(static_cast<std::uint32_t>(static_cast<std::int64_t>(d)));
}

// One CSV line split into fields; a field may be quoted ("..." with "" for a
// quote) so that it can hold commas.
std::vector<std::string> splitCsv(const std::string& line, const std::string& where) {
  // Starts with one empty field, so the result is never empty and readRows may use fields[0]
  // unchecked. Each comma outside quotes opens another: "40,,North" gives "40", "" and "North".
  std::vector<std::string> fields(1);
  // quoted is true between the quotes; wasQuoted stays true until the next comma, so that nothing
  // but blanks may follow the closing quote.
  bool quoted = false, wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // The doubled quote has to be tested before the single one, or the first of the pair would
      // close the field. The extra step of i passes over the second.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"' && !wasQuoted && common::trim(common::toUtf16(fields.back())).empty()) {
      // A quote opens a quoted field only while the field holds nothing but blanks, and those are
      // dropped here. Later in plain text it is an ordinary character, so 5\" pipe keeps its quote
      // mark.
      fields.back().clear();
      quoted = wasQuoted = true;
    } else if (c == ',') {
      fields.emplace_back();
      wasQuoted = false;
    } else if (wasQuoted && c != ' ' && c != '\t') {
      throw UsageError(where + "text after a closing quote");
    } else if (!wasQuoted) {
      // Plain text is kept with its blanks. Blanks after a closing quote match no branch and are
      // dropped.
      fields.back() += c;
    }
  }
  // readRows hands over one line at a time, so a quoted field cannot run on to the next line.
  if (quoted) throw UsageError(where + "unterminated quote");
  return fields;
}

// Limits of the data: a row is a number, a colour and a label, so a line
// longer than this is no row; and a chart holds 255 columns, so blank and
// comment lines beyond this much input are no longer data either. Reading
// stops there, whatever the source (a device such as /dev/zero never ends).
constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kMaxDataBytes = 16 * 1024 * 1024;

// The next line of `in` without its end (\n, and a \r before it); false at
// the end of the input.
bool readLine(std::streambuf& in, std::string& line, const std::string& where) {
  line.clear();
  for (;;) {
    // Read from the buffer itself, byte by byte, so an endless line is cut off at the limit
    // instead of filling memory. The int type keeps the end mark apart from a 0xFF byte.
    const int c = in.sbumpc();
    // A last line without \n still counts as a line, while input ending in \n gives no extra empty
    // one.
    if (c == std::char_traits<char>::eof()) return !line.empty();
    if (c == '\n') break;
    // Tested before the byte is added and after the test for \n, so a line of exactly 65536 bytes
    // still passes.
    if (line.size() == kMaxLineBytes)
      throw UsageError(where + "line longer than " + std::to_string(kMaxLineBytes) +
                       " bytes: not a row of value,colour,label");
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Declared ahead for readCsv, which opens the source and names the path when a read fails;
// readRows does the parsing.
std::vector<ColumnData> readRows(const std::string& path, std::streambuf& source, std::ifstream& file);

// Rows "value,colour,label"; blank lines and lines starting with # are
// skipped, and so is a first row whose value field reads "value" (a header).
// A folder, or a file whose read fails, is a run-time error naming it.
std::vector<ColumnData> readCsv(const std::string& path, std::istream& in) {
  // Declared outside the branch because source points to its buffer: the file must stay open until
  // readRows returns. For "-" it is never opened.
  std::ifstream file;
  std::streambuf* source = in.rdbuf();
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) common::raiseFromErrno(errno, path);
    struct stat st {};
    // On Linux a folder can be opened for reading and fails only at the first read, so it is
    // looked for by stat and reported as a folder.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) common::raiseFromErrno(EISDIR, path);
    source = file.rdbuf();
  }
  try {
    return readRows(path, *source, file);
  } catch (const std::ios_base::failure&) {
    // The stream reports a failed read by an exception of its own.
    const int e = errno;
    // With errno at 0 there is no system reason to translate, so the general device error is
    // raised, without the strerror text.
    const int number = e != 0 ? common::errorFromErrno(e) : common::kDeviceIO;
    common::raise(number, std::string(common::errorDescription(number)) + ": " + path +
                              (e != 0 ? std::string(": ") + std::strerror(e) : std::string()));
  }
}

std::vector<ColumnData> readRows(const std::string& path, std::streambuf& source, std::ifstream& file) {
  const std::string name = path == "-" ? "<stdin>" : path;
  std::vector<ColumnData> rows;
  std::string line;
  // Stays true over blank and comment lines, so a header is also recognised below a leading
  // comment.
  bool first = true;
  std::size_t consumed = 0;
  for (int number = 1; readLine(source, line, name + ":" + std::to_string(number) + ": "); ++number) {
    // Skipped lines count too, since this comes before they are skipped; the 1 stands for the line
    // end. The test below follows the read, so at most one line beyond the limit is held.
    consumed += line.size() + 1;
    // Spreadsheet programs save UTF-8 CSV with a byte-order mark first: it is
    // no part of the first row.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (number == 1 && (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")))
      throw UsageError(name + ": UTF-16 is not read; save the file as UTF-8");
    if (consumed > kMaxDataBytes)
      throw UsageError(name + ": more than " + std::to_string(kMaxDataBytes / (1024 * 1024)) +
                       " MiB of data; the chart holds at most " + std::to_string(chart::kMaxColumns) + " columns");
    // The wide copy serves only the test for blank and comment lines. splitCsv gets the UTF-8
    // bytes, which it can split one by one because a comma or quote byte never occurs inside a
    // multi-byte character.
    const std::u16string wide = common::toUtf16(line);
    const auto trimmed = common::trim(wide);
    if (trimmed.empty() || trimmed[0] == u'#') continue;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    const auto fields = splitCsv(line, where);
    if (fields.size() > 3) throw UsageError(where + "a row is value,colour,label (quote a label that holds commas)");
    // Only the first field is looked at, whatever its case, and only in the first row that is not
    // skipped. The header has already passed splitCsv and the limit of three fields.
    const bool header = first && common::equalsIgnoreCase(common::trim(common::toUtf16(fields[0])), u"value");
    first = false;
    if (header) continue;
    // Tested before the row is added: 255 rows pass and the next one is refused. A header does not
    // count.
    if (rows.size() == chart::kMaxColumns)
      throw UsageError(name + ": more than " + std::to_string(chart::kMaxColumns) + " rows; the chart holds at most " +
                       std::to_string(chart::kMaxColumns) + " columns");
    // Columns are numbered by the order of the data rows, not by line: a header, then 40, a
    // comment, then 25 give column 1 the value 40 and column 2 the value 25.
    ColumnData row{static_cast<int>(rows.size()) + 1, parseValue(fields[0], where), std::nullopt, std::nullopt};
    // Missing fields become black and an empty label instead of staying unset, so a row replaces
    // the colour and label that a loaded store gave its column.
    row.colour = fields.size() > 1 ? parseColour(fields[1], where) : 0;
    row.label = fields.size() > 2 ? common::toUtf16(fields[2]) : std::u16string();
    rows.push_back(std::move(row));
  }
  if (file.is_open() && file.bad()) common::raise(common::kDeviceIO, "Device I/O error: " + path);
  return rows;
}

// K:VALUE[:COLOUR[:LABEL]]; the label is the rest of the text, colons included.
ColumnData parseColumn(const std::string& arg) {
  const std::string where = "--column " + cli::echo(arg) + ": ";
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Splits at the first three colons only. "2:25::a:b" gives "2", "25" and "", and the rest,
  // "a:b", becomes the label.
  while (parts.size() < 3) {
    const auto colon = arg.find(':', start);
    if (colon == std::string::npos) break;
    parts.push_back(arg.substr(start, colon - start));
    start = colon + 1;
  }
  // The remainder is added even when empty, so "5" gives one part and is refused below, while "5:"
  // gives two and fails as a value.
  parts.push_back(arg.substr(start));
  if (parts.size() < 2) throw UsageError("--column takes K:VALUE[:COLOUR[:LABEL]], got \"" + cli::echo(arg) + "\"");
  long long k = 0;
  // The bound also makes the later casts of k to int and to i16 exact.
  if (!parseInt(parts[0], k) || k < 1 || k > chart::kMaxColumns)
    throw UsageError(where + "the column number must be 1 to " + std::to_string(chart::kMaxColumns));
  ColumnData c{static_cast<int>(k), parseValue(parts[1], where), std::nullopt, std::nullopt};
  // An empty colour or label field leaves it as it is: K:VALUE::LABEL.
  if (parts.size() > 2 && !common::trim(common::toUtf16(parts[2])).empty()) c.colour = parseColour(parts[2], where);
  // The label is not trimmed, so one made of blanks is set, unlike a blank colour, which counts as
  // left out.
  if (parts.size() > 3 && !parts[3].empty()) c.label = common::toUtf16(parts[3]);
  return c;
}

// The render command's options, parsed in the order given (a later --column
// for the same column wins). `args` starts with "render".
enum RenderKey : int { kType = 256, kData, kColumn, kNoLegend, kSize, kLoad, kSave, kMono };

}  // namespace

// Options with only a long name have keys from 256 up, clear of character keys such as the 'o' of
// output. The last member of each entry tells whether the option takes a value.
std::vector<cli::OptionSpec> renderOptions() {
  return {{"type", kType, true}, {"data", kData, true}, {"column", kColumn, true}, {"no-legend", kNoLegend, false},
          {"mono", kMono, false}, {"size", kSize, true}, {"load", kLoad, true},     {"save", kSave, true},
          {"output", 'o', true}};
}

namespace {

// Handles each option as parseOptions reports it. A repeated --type or --size replaces the earlier
// one, --column adds up, and a second --data, --load, --save or -o is refused.
Options parse(const std::vector<std::string>& args) {
  Options o;
  cli::parseOptions(args, renderOptions(),
                    [&](int key, const std::string& option, const std::string& value) {
                      // An empty value fills the slot too, so a second use is noticed even after
                      // one with empty text.
                      auto once = [&](std::optional<std::string>& slot) {
                        if (slot) throw UsageError(option + " given twice");
                        slot = value;
                      };
                      switch (key) {
                        case kType: o.type = parseType(value); break;
                        case kData: once(o.data); break;
                        case kColumn: o.columns.push_back(value); break;
                        case kNoLegend: o.noLegend = true; break;
                        case kMono: o.mono = true; break;
                        case kSize: std::tie(o.width, o.height) = parseSize(value); break;
                        case kLoad: once(o.load); break;
                        case kSave: once(o.save); break;
                        case 'o':
                          if (!o.output.empty()) throw UsageError("-o given twice");
                          o.output = value;
                          break;
                      }
                    });
  if (o.output.empty()) throw UsageError("-o FILE is required");
  // The format comes from the file name and is settled here, before any data is read or drawn.
  if (const auto format = host::imageFormatOf(o.output))
    o.format = *format;
  else
    throw UsageError("unknown output format \"" + cli::echo(o.output) + "\" (use .bmp, .png, .svg or .pdf)");
  return o;
}

// At least one pixel: a side of a few twips is still a side.
int toPixels(int twips) { return std::max(1, common::twipsToPixels(twips)); }

// CurrentColumn must come first, as it selects the column that the other setters write to. render
// has set Columns to at least k by then.
void feed(chart::Stelo& control, const ColumnData& c) {
  control.CurrentColumn(static_cast<chart::i16>(c.k));
  control.Value(c.value);
  if (c.colour) control.BarColour(*c.colour);
  if (c.label) control.LegendLabel(*c.label);
}


// Negative values are not drawn: one warning naming their columns.
void warnNegative(const chart::Stelo& control, std::ostream& err) {
  const chart::State& s = control.state();
  // The message speaks of bars and wedges, so other chart types get none.
  if (s.ChartType != chart::Bar_Chart && s.ChartType != chart::Pie_Chart) return;
  std::string list;
  int count = 0;
  for (int k = 1; k <= s.Columns; ++k) {
    if (s.columnValues[static_cast<std::size_t>(k - 1)] >= 0) continue;
    // Columns are counted from 1 and joined with commas: the values 40, -3, 7, -1 give the list
    // "2, 4", and count 2 selects the plural wording below.
    list += (count++ ? ", " : "") + std::to_string(k);
  }
  if (count == 0) return;
  err << "stelo: warning: column" << (count == 1 ? " " : "s ") << list << (count == 1 ? " has a" : " have")
      << " negative value" << (count == 1 ? "" : "s") << ", which a " << (s.ChartType == chart::Bar_Chart ? "bar" : "pie")
      << " chart does not draw (no " << (s.ChartType == chart::Bar_Chart ? "bar" : "wedge")
      << "; the legend row stays)\n";
}

int render(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  Options o;
  std::vector<ColumnData> columns;
  try {
    o = parse(args);
    // Parsed inside this try, so that a bad --column gets the usage text like a bad option.
    for (const auto& arg : o.columns) columns.push_back(parseColumn(arg));
  } catch (const cli::HelpRequested&) {
    // Thrown while the options are read, before parse asks for an output, so render --help works
    // without -o.
    out << kHelp << kUsage << "\n" << kRenderOptions;
    return 0;
  } catch (const UsageError& e) {
    return cli::reportUsage(err, kProgram, e.what(), kUsage);
  }
  try {
    std::vector<ColumnData> rows;
    if (o.data) {
      try {
        // Read before the image exists and before the store is loaded.
        rows = readCsv(*o.data, in);
      } catch (const UsageError& e) {
        return cli::reportUsage(err, kProgram, e.what(), {});
      }
    }
    const bool vector = o.format == Format::SVG || o.format == Format::PDF;
    chart::ChartImage image(toPixels(o.width), toPixels(o.height),
                            vector ? chart::ChartBoxes::Vector : chart::ChartBoxes::Raster);
    image.setMono(o.mono);
    chart::Stelo& control = image.control();
    if (o.load) {
      // Loaded first, so that the command line has the last word over each stored setting.
      host::JsonStore store = host::JsonStore::load(*o.load);
      control.readProperties(store);
    }
    if (o.type) control.ChartType(*o.type);
    if (!rows.empty() || !columns.empty()) {
      // The count is the larger of the row count and the highest --column number: two rows and
      // --column 5:10 give 5. It replaces a loaded count, so --column 2:30 alone sets a loaded
      // chart of six columns to 2.
      int n = static_cast<int>(rows.size());
      for (const auto& c : columns) n = std::max(n, c.k);
      control.Columns(static_cast<chart::i16>(n));
      for (const auto& r : rows) feed(control, r);
      // After the rows, so --column 2:30 changes the value of row 2 and keeps that row's colour
      // and label.
      for (const auto& c : columns) feed(control, c);
    }
    if (o.noLegend) control.ShowLegend(false);
    // Must follow the last change to the values; it looks at the control's final state, loaded
    // columns included.
    warnNegative(control, err);
    image.write(o.output, o.format);
    if (o.save) {
      // The picture is written before the store: a failed --save takes back
      // the picture this run wrote, so a failure leaves no half of the result.
      try {
        host::JsonStore store;
        control.writeProperties(store);
        store.save(*o.save);
      } catch (...) {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, so the exception that is
        // rethrown remains the one from saving.
        std::filesystem::remove(o.output, ec);
        throw;
      }
    }
    return 0;
  } catch (const common::RuntimeError& e) {
    return cli::reportError(err, kProgram, e);
  } catch (const std::bad_alloc&) {
    return cli::reportOutOfMemory(err, kProgram);
  }
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    return cli::reportUsage(err, kProgram, "no command", kUsage);
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    // Only the word help takes a topic; --help and -h ignore what follows them.
    if (command == "help" && args.size() > 1 && args[1] != "render") {
      return cli::reportUsage(err, kProgram, "unknown command \"" + cli::echo(args[1]) + "\"", kUsage);
    }
    out << kHelp << kUsage;
    if (command == "help" && args.size() > 1) {
      out << "\n" << kRenderOptions;
    } else {
      out << "\nCommands:\n"
             "  render    draw the chart with its legend to a BMP, PNG, SVG or PDF file\n"
             "Run \"stelo render --help\" for its options.\n\n"
             "Examples:\n"
             "  stelo render --type bar --column 1:40:#FF0000:North --column 2:25 -o chart.png\n"
             "  stelo render --type pie --data sales.csv --size 640x360px -o pie.svg\n"
             "  stelo render --load chart.json --data sales.csv --no-legend -o chart.pdf\n";
    }
    return 0;
  }
  if (command == "--version") {
    const chart::Version v = chart::version();
    out << "stelo " << v.major << "." << v.minor << "." << v.revision << "\n";
    return 0;
  }
  // args goes on whole, with "render" still at its front, as parse expects.
  if (command == "render") return render(args, in, out, err);
  return cli::reportUsage(err, kProgram, "unknown command \"" + cli::echo(command) + "\"", kUsage);
}

}  // namespace stelo_cli
