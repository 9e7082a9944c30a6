/*
 * Turns a command line into a rendered label file and an exit status. The arguments are parsed
 * into one options value, the design is loaded and read into a label form, a named sheet may
 * replace the design's own, and the resulting page source is handed to the exporter. Rows are read
 * while pages are drawn, so issues and the failure count are looked at after the export. Usage
 * faults end the run before the design or data file is opened; later faults become a message and a
 * failure status.
 */
#include "apps/designer/export_command.h"

#include <charconv>
#include <memory>
#include <optional>

#include "apps/common/options.h"
#include "form/csv.h"
#include "form/design_keys.h"
#include "form/label_form.h"
#include "form/render.h"
#include "host/image_format.h"
#include "host/json_store.h"

namespace designer {

namespace {

constexpr const char* kProgram = "designer";
constexpr const char* kUsage =
    "usage: designer [DESIGN.json]\n"
    "       designer --export DESIGN.json -o OUT.pdf|OUT.png|OUT.svg [--data ROWS.csv] [--sheet NAME]\n"
    "                [--dpi N] [--strict]\n";

// The sheet list comes from form::presets(), the table that --sheet is checked against, so a new
// preset shows up in both.
std::string help() {
  std::string sheets;
  for (const auto& p : form::presets()) sheets += std::string("  ") + p.name + ": " + p.description + "\n";
  return std::string(kUsage) +
         "\n"
         "Exports the design's labels without opening a window. With --data, one label per data row: the\n"
         "design's texts may hold {column} placeholders (a literal brace is {{ or }}), filled from the CSV\n"
         "file's columns (UTF-8, a header row, RFC 4180 quoting). A PNG or SVG of several pages is written\n"
         "as OUT-1.png, OUT-2.png and so on.\n"
         "\n"
         "  --export DESIGN.json  the design file\n"
         "  -o, --output FILE     the output; its extension chooses PDF, PNG or SVG\n"
         "  --data FILE           the CSV file with one row per label\n"
         "  --sheet NAME          print on this sheet instead of the design's own\n"
         "  --dpi N               the output's resolution, 72 to 2400 (default 300)\n"
         "  --strict              a control's warning is an error, and any failed label writes nothing\n"
         "\n"
         "Sheets:\n" +
         sheets +
         "\n"
         "Exit status: 0 done; 1 a run-time error or failed labels; 2 a bad command line.\n";
}

// An empty string means the option was not given. An empty data path exports without merging, and
// an unset sheet keeps the one in the design.
struct Options {
  std::string design, output, data;
  std::optional<std::string> sheet;
  int dpi = 300;
  bool strict = false;
  host::ImageFormat format = host::ImageFormat::PDF;
};

// Long-only options are numbered from 256, above the character codes, so they cannot collide with
// 'o' (111) in the same switch.
enum Key { kExport = 256, kData, kSheet, kDpi, kStrict };

Options parse(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> a{kProgram};  // parseOptions skips the first
  a.insert(a.end(), args.begin(), args.end());
  cli::parseOptions(a, {{"export", kExport, true}, {"output", 'o', true}, {"data", kData, true},
                        {"sheet", kSheet, true}, {"dpi", kDpi, true}, {"strict", kStrict, false}},
                    [&](int key, const std::string& option, const std::string& value) {
                      switch (key) {
                        case kExport: o.design = value; break;
                        case 'o': o.output = value; break;
                        case kData: o.data = value; break;
                        case kSheet:
                          // The name is checked here so that runExport can dereference the preset
                          // it looks up without testing it again.
                          if (!form::presetNamed(value)) {
                            std::string names;
                            for (const auto& p : form::presets()) names += std::string(names.empty() ? "" : ", ") + p.name;
                            throw cli::UsageError(option + " takes one of " + names + ", got \"" + value + "\"");
                          }
                          o.sheet = value;
                          break;
                        case kDpi: {
                          int v = 0;
                          // from_chars stops at the first character that is not a digit, so the
                          // end pointer must be checked too: "300dpi" yields 300 but stops at "d"
                          // and is refused. An empty value or one too large for an int sets ec.
                          const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
                          if (r.ec != std::errc() || r.ptr != value.data() + value.size() || v < form::kMinDpi ||
                              v > form::kMaxDpi)
                            throw cli::UsageError(option + " takes a whole number from " +
                                                  std::to_string(form::kMinDpi) + " to " +
                                                  std::to_string(form::kMaxDpi) + ", got \"" + value + "\"");
                          o.dpi = v;
                          break;
                        }
                        case kStrict: o.strict = true; break;
                      }
                    });
  // Required options are checked after the loop, so a bad value elsewhere on the line is reported
  // first.
  if (o.design.empty()) throw cli::UsageError("--export DESIGN.json is required");
  if (o.output.empty()) throw cli::UsageError("-o FILE is required");
  // BMP is a format the host library recognises but not one this export offers, so it gets the
  // same message as an unknown extension.
  const auto format = host::imageFormatOf(o.output);
  if (!format || *format == host::ImageFormat::BMP)
    throw cli::UsageError("unknown output format \"" + o.output + "\" (use .pdf, .png or .svg)");
  o.format = *format;
  return o;
}

}  // namespace

// Both spellings count, "--export FILE" and "--export=FILE"; rfind with position 0 is a plain
// prefix test.
bool wantsExport(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--export" || a.rfind("--export=", 0) == 0 || a == "--help" || a == "-h") return true;
  return false;
}

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  // Help is looked for before parsing, so it is printed even when the rest of the line would be a
  // usage error.
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      out << help();
      return 0;
    }
  try {
    o = parse(args);
  } catch (const cli::HelpRequested&) {
    out << help();
    return 0;
  } catch (const cli::UsageError& e) {
    return cli::reportUsage(err, kProgram, e.what(), kUsage);
  }
  // Declared outside the try block so that the handler below can still read on in it. It stays
  // null when no data file was named or the fault came before it was opened.
  std::unique_ptr<form::CsvReader> data;
  try {
    host::DesignFile design = host::DesignFile::load(o.design);
    // Problems found while reading the form are warnings here: they are printed and the export
    // goes on.
    std::vector<std::string> problems;
    form::LabelForm labels = form::LabelForm::read(design.form(), &problems);
    for (const auto& p : problems) err << kProgram << ": " << o.design << ": warning: " << cli::printable(p) << "\n";
    for (const auto& c : design.controls())
      if (c.controlClass != form::kBarcodeClass && c.controlClass != form::kChartClass)
        err << kProgram << ": " << o.design << ": warning: " << cli::printable(c.name) << " is a "
            << cli::printable(c.controlClass) << ", a class the designer does not know; it is left out\n";
    // The lookup cannot fail at this point, because parse has already refused unknown names.
    if (o.sheet) labels.applyPreset(*form::presetNamed(*o.sheet), false);
    // The data file is read as the pages need its rows, each page written
    // as it is drawn: memory stays that of one page however long the file.
    if (!o.data.empty()) data = std::make_unique<form::CsvReader>(o.data);
    // Built with emplace because the two cases pass different argument types, a reader or a null
    // pointer.
    std::optional<form::LabelPages> pages;
    if (data)
      pages.emplace(design, labels, *data, o.dpi, o.strict);
    else
      pages.emplace(design, labels, nullptr, o.dpi, o.strict);
    form::exportPages(*pages, o.format, o.output);
    for (const auto& issue : pages->issues()) {
      err << kProgram << ": ";
      // A row of 0 marks an issue that belongs to no data row. Row and line differ because of the
      // header and of quoted fields that span several lines.
      if (issue.row > 0) err << "row " << issue.row << " (line " << issue.line << "): ";
      err << cli::printable(issue.message) << "\n";
    }
    // Failed labels give the same exit status with and without --strict; the message tells the two
    // outcomes apart.
    const int failed = pages->failedLabels();
    if (failed > 0 && o.strict) {
      err << kProgram << ": " << failed << " of " << pages->labelCount() << " labels failed; nothing was written (--strict)\n";
      return cli::kExitFailed;
    }
    if (failed > 0) {
      err << kProgram << ": " << failed << " of " << pages->labelCount() << " labels failed and were left blank\n";
      return cli::kExitFailed;
    }
    return 0;
  } catch (const common::RuntimeError& e) {
    // A fault further on in the data file is the one to report, as when the
    // whole file was read before anything else was looked at.
    if (data) {
      // When the rest of the file reads without a fault, control falls through and the first error
      // is reported. The inner handler for bad_alloc is needed because an exception thrown inside
      // a handler is not caught by the handlers beside it.
      try {
        data->finish();
      } catch (const common::RuntimeError& fault) {
        return cli::reportError(err, kProgram, fault);
      } catch (const std::bad_alloc&) {
        return cli::reportOutOfMemory(err, kProgram);
      }
    }
    return cli::reportError(err, kProgram, e);
  } catch (const std::bad_alloc&) {
    return cli::reportOutOfMemory(err, kProgram);
  }
}

}  // namespace designer
