#pragma once
// Pieces the sub-commands of the command-line host share: option parsing, the
// hosted control and its outputs, and the warnings after a paint.

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/linovarx/options.h"
#include "barcode/core/linovarx.h"
#include "barcode/core/drawing.h"

namespace linovarx_cli {

// The program's name, at the start of its messages.
inline constexpr std::string_view kProgram = "linovarx";

// One property setting, applied in command-line order.
struct Action {
  enum Kind { Type, Text, Set } kind;
  std::string name;
  std::string value;
};

using Format = barcode::ImageFormat;
// By the file name's extension, in any case; nullopt for anything else.
inline std::optional<Format> formatOf(const std::string& path) { return barcode::imageFormatOf(path); }

// The longest text read from standard input (--text -) or from a batch
// line, in bytes: a symbol of that many characters is already wider than any
// picture can be.
constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;

struct RenderOptions {
  std::vector<Action> actions;
  std::optional<std::string> load;  // read before any action
  std::optional<std::string> save;  // written after painting
  std::optional<std::pair<int, int>> size;
  bool state = false;
  bool strict = false;                // warnings are errors
  bool mono = false;                  // --mono: 1-bit BMP and PNG
  std::optional<Format> format;       // --format; by default by the name
  std::string output;                 // "-": standard output
};

// The options that render and batch share: --type, --text, --set, --load,
// --size, --strict, --mono.
std::vector<OptionSpec> sharedOptions();
// Every option of render and of batch (batch also knows --state and --save,
// to refuse them clearly); the manual page lists each one.
std::vector<OptionSpec> renderOptions();
std::vector<OptionSpec> batchOptions();
// Takes one of sharedOptions() into `o` and returns true; false for any
// other key.
bool applySharedOption(int key, const std::string& option, const std::string& value, RenderOptions& o);

// The control hosted in run mode on a raster surface of its own (the
// library's BarcodeImage), with what the command line adds: property stores
// and settings from option values. One Host serves any number of outputs.
class Host {
 public:
  barcode::LinovarX& control() { return image_.control(); }
  barcode::BarcodeImage& image() { return image_; }
  host::DrawingSurface& surface() { return image_.surface(); }

  // Reads the control's properties from a JSON store file, as a container
  // does for a saved design.
  void load(const std::string& path);
  // Sets one property; a value that does not convert is a UsageError.
  void apply(const Action& action);
  // Paints and writes `path`: the picture gets `size`, or by default the
  // control's natural size (BarcodeImage::write). Raises the run-time error
  // of the failure.
  void write(const std::string& path, Format format, std::optional<std::pair<int, int>> size = {});
  // The same file as write, for one output of many in a row
  // (BarcodeImage::writeNext).
  void writeNext(const std::string& path, Format format, std::optional<std::pair<int, int>> size = {});
  // Paints to the steady state without writing anything.
  void settle() { image_.settle(); }
  // Writes the control's properties to a JSON store file, atomically.
  void save(const std::string& path);
  // What --set refuses but a loaded store holds still (a value that can only
  // draw nothing), one warning each naming the store, the key, the value and
  // what it takes; empty when nothing was loaded.
  std::vector<std::string> loadWarnings() const;

 private:
  barcode::BarcodeImage image_;
  std::string loaded_;  // the store file read, for the warnings
};

// The picture size of --size for the library.
std::optional<barcode::ImageSize> imageSize(std::optional<std::pair<int, int>> size);

// Everything to warn about once the control is settled: the control's own
// warnings (barcode::paintWarnings) and, with a `size`, a symbol cut by it.
// Under --strict each one is an error; batch calls this per line.
std::vector<std::string> renderWarnings(Host& host, std::optional<std::pair<int, int>> size);

// Prints what the last paint could not do (characters of `barcode` the
// symbology cannot encode, ...) as "linovarx: PREFIXwarning: ..." lines.
void printWarnings(const barcode::LinovarX& control, std::ostream& err, const std::string& prefix = {});

// Every property and the working fields, as indented JSON.
std::string stateText(barcode::LinovarX& control);

// Help texts: the overview, or one command's usage with the property list.
std::string helpText(const std::string& command = {});
// The short usage of a command, printed after a UsageError.
std::string usageText(const std::string& command);

int renderCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int batchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int galleryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace linovarx_cli
