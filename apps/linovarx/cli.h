#pragma once
// Pieces the sub-commands of the command-line host share: option parsing, the
// hosted control on its raster surface, writing a file in any format, and the
// warnings after a paint.

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "apps/linovarx/options.h"
#include "barcode/core/linovarx.h"
#include "host/cairo/cairo_surface.h"
#include "host/container.h"

namespace linovarx_cli {

// A bad command line: the message, then the command's usage, status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One property setting, applied in command-line order.
struct Action {
  enum Kind { Type, Text, Set } kind;
  std::string name;
  std::string value;
};

enum class Format { BMP, PNG, SVG, PDF };
// By the file name's extension, in any case; nullopt for anything else.
std::optional<Format> formatOf(const std::string& path);

struct RenderOptions {
  std::vector<Action> actions;
  std::optional<std::string> load;  // read before any action
  std::optional<std::string> save;  // written after painting
  std::optional<std::pair<int, int>> size;
  bool state = false;
  std::string output;
};

// The options that render and batch share: --type, --text, --set, --load,
// --size.
std::vector<OptionSpec> sharedOptions();
// Takes one of sharedOptions() into `o` and returns true; false for any
// other key.
bool applySharedOption(int key, const std::string& option, const std::string& value, RenderOptions& o);

// The control hosted in run mode on a raster surface that is sized to fit the
// symbol before each output (write) or grows to hold it (writeNext). One Host
// serves any number of outputs.
class Host {
 public:
  Host();
  barcode::LinovarX& control() { return control_; }
  host::CairoSurface& surface() { return surface_; }

  // Reads the control's properties from a JSON store file, as a container
  // does for a saved design.
  void load(const std::string& path);
  // Sets one property; a value that does not convert is a UsageError.
  void apply(const Action& action);
  // Paints and writes `path`: the surface gets `size`, or by default just the
  // size that holds everything drawn. BMP goes through saveToBMP when the
  // name ends in ".bmp"; SVG and PDF repeat the very same drawing on a vector
  // target. Raises the run-time error of the failure.
  void write(const std::string& path, Format format, std::optional<std::pair<int, int>> size = {});
  // The same file as write, for one output of many in a row: BMP and PNG
  // take the top left part of a surface that only grows, so the paint that
  // settles the control is already the picture and is not repeated, and a
  // ".bmp" name is written directly, with the bytes and error numbers of
  // saveToBMP. SVG and PDF go through write.
  void writeNext(const std::string& path, Format format, std::optional<std::pair<int, int>> size = {});
  // Paints to the steady state (EAN/UPC encoders complete `barcode` with its
  // check digit on the first paint, so the next one is the lasting picture)
  // without writing anything.
  void settle();
  // Writes the control's properties to a JSON store file, atomically.
  void save(const std::string& path);

 private:
  // The size that holds everything the last paint drew.
  std::pair<int, int> fittedSize() const;
  // settle() for writeNext: when the previous output's first paint completed
  // `barcode`, this one's is expected to as well, and as its picture would be
  // thrown away it is painted measuring only.
  void settleNext();

  host::CairoSurface surface_;
  host::RunModeContainer container_;
  barcode::LinovarX control_;
  bool firstPaintCompletes_ = false;  // seen on the previous writeNext
};

// Prints what the last paint could not do (characters of `barcode` the
// symbology cannot encode, ...) as "linovarx: PREFIXwarning: ..." lines.
void printWarnings(const barcode::LinovarX& control, std::ostream& err, const std::string& prefix = {});

// Every property and the working fields, as indented JSON.
std::string stateText(barcode::LinovarX& control);

// Help texts: the overview, or one command's usage with the property list.
std::string helpText(const std::string& command = {});
// The short usage of a command, printed after a UsageError.
std::string usageText(const std::string& command);

int renderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int batchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int galleryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace linovarx_cli
