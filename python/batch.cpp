// linovarx.batch: one barcode file per line, drawn by worker threads with the
// interpreter's lock released. Each worker has its own control and surface
// (the controls are single-threaded) and starts every line from the same
// configured state, as if each line were drawn by a Barcode of its own.

#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <unordered_map>

#include "common/text.h"
#include "python/bindings.h"
#include "python/convert.h"

namespace pylvx {

namespace {

// An output name pattern: {n} is the line number, zero-padded to the width
// of the last one; {text} the line with every character outside
// [A-Za-z0-9._-] as "_" (one per character), so a line cannot reach another
// folder.
class NamePattern {
 public:
  explicit NamePattern(const std::string& p) : pattern_(p) {
    bool field = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (p[i] != '{') continue;
      if (p.compare(i, 3, "{n}") == 0 || p.compare(i, 6, "{text}") == 0) {
        field = true;
        continue;
      }
      throw py::value_error("the pattern knows only {n} and {text}: \"" + p + "\"");
    }
    if (!field) throw py::value_error("the pattern needs {n} or {text}, or every line would overwrite one file");
  }

  std::string expand(std::size_t n, int width, const std::string& text) const {
    std::string out;
    for (std::size_t i = 0; i < pattern_.size();) {
      if (pattern_.compare(i, 3, "{n}") == 0) {
        const std::string digits = std::to_string(n);
        out.append(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0');
        out += digits;
        i += 3;
      } else if (pattern_.compare(i, 6, "{text}") == 0) {
        appendSafe(out, text);
        i += 6;
      } else {
        out += pattern_[i++];
      }
    }
    return out;
  }

 private:
  static void appendSafe(std::string& out, const std::string& text) {
    const std::size_t start = out.size();
    bool onlyDots = true;
    for (const char ch : text) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if ((c & 0xC0) == 0x80) continue;  // rest of a UTF-8 sequence already replaced
      const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
      out += safe ? static_cast<char>(c) : '_';
      if (c != '.') onlyDots = false;
    }
    if (onlyDots) std::fill(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '_');
  }

  std::string pattern_;
};

// Creates the folder a file name is in when it is missing, as the command
// line's batch does (once per folder in a row: `last` is the folder made or
// seen last); a folder that cannot be made shows in the write's own error.
void makeFolder(const std::string& path, std::string& last) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  if (last.size() == slash && path.compare(0, slash, last) == 0) return;
  std::string dir = path.substr(0, slash);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec) last = std::move(dir);
}

struct LineResult {
  std::string path;
  std::optional<common::RuntimeError> error;
  std::vector<std::string> warnings;
};

}  // namespace

void bindBatch(py::module_& m) {
  m.def(
      "batch",
      [](py::iterable lines, py::object pattern, py::object type, int jobs, py::kwargs properties) {
        if (jobs < 1) throw py::value_error("jobs must be at least 1");
        // A str is iterable too, but as its characters, never as lines.
        if (py::isinstance<py::str>(lines) || py::isinstance<py::bytes>(lines) || py::isinstance<py::bytearray>(lines))
          throw py::type_error("lines must be an iterable of strings, not " +
                               std::string(py::str(lines.get_type().attr("__name__"))));
        std::vector<std::string> texts;
        for (const py::handle line : lines) {
          if (!py::isinstance<py::str>(line)) throw py::type_error("batch takes lines of str");
          texts.push_back(utf8From(line, "line " + std::to_string(texts.size() + 1)));
        }
        const NamePattern names(pathFrom(pattern));
        const Format format = formatFor(py::none(), std::make_unique<std::string>(pathFrom(pattern)).get());

        PyBarcode base;
        py::dict ordered;
        if (!type.is_none()) ordered["barType"] = type;
        for (const auto& [k, v] : properties) {
          if (py::str(k).cast<std::string>() == "text" || py::str(k).cast<std::string>() == "barcode")
            throw py::type_error("batch takes its texts from the lines, not from text=");
          ordered[k] = v;
        }
        applyProperties(base, ordered, "batch()");

        std::vector<LineResult> results(texts.size());
        const int width = static_cast<int>(std::to_string(texts.size()).size());
        // Names first: a line whose name an earlier line already has would
        // overwrite that file, so it fails instead (58, naming the line).
        std::unordered_map<std::string, std::size_t> firstOfName;
        for (std::size_t i = 0; i < texts.size(); ++i) {
          if (texts[i].empty()) continue;
          LineResult& r = results[i];
          r.path = names.expand(i + 1, width, texts[i]);
          const auto [at, fresh] = firstOfName.emplace(r.path, i);
          if (!fresh)
            r.error = common::RuntimeError(common::kFileExists, "File already exists: " + r.path + " is the name of line " +
                                                                    std::to_string(at->second + 1));
        }
        {
          py::gil_scoped_release release;
          std::atomic<std::size_t> next{0};
          auto work = [&] {
            BarcodeEngine engine(base.engine);
            const barcode::State start = base.engine.control().state();
            std::string folder;
            for (std::size_t i; (i = next.fetch_add(1)) < texts.size();) {
              LineResult& r = results[i];
              const std::string& text = texts[i];
              if (text.empty()) {
                r.warnings.push_back("empty, skipped");
                continue;
              }
              if (r.error) continue;
              try {
                engine.control().state() = start;
                engine.control().barcode(common::toUtf16(text));
                makeFolder(r.path, folder);
                engine.saveNext(r.path, format);
                r.warnings = engine.warnings();
              } catch (const common::RuntimeError& e) {
                r.error = e;
              } catch (const std::bad_alloc&) {
                r.error = common::RuntimeError(common::kOutOfMemory);
              }
            }
          };
          const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(jobs), std::max<std::size_t>(texts.size(), 1));
          std::vector<std::thread> workers;
          for (std::size_t k = 1; k < n; ++k) workers.emplace_back(work);
          work();
          for (auto& t : workers) t.join();
        }

        py::list out;
        std::vector<std::string> warnings;
        for (std::size_t i = 0; i < results.size(); ++i) {
          const LineResult& r = results[i];
          for (const auto& w : r.warnings) warnings.push_back("line " + std::to_string(i + 1) + ": " + w);
          out.append(types().batchResult(i + 1, texts[i], r.path.empty() ? py::object(py::none()) : py::str(r.path),
                                         r.error ? errorObject(*r.error) : py::object(py::none()), r.warnings));
        }
        warn(warnings);
        return out;
      },
      py::arg("lines"), py::arg("pattern"), py::arg("type") = py::none(), py::arg("jobs") = 1,
      R"(Draws one barcode file per line of `lines`, with `jobs` threads.

`pattern` names the files: {n} is the line number (zero-padded), {text} the
line with every character outside A-Z a-z 0-9 . _ - as "_"; its extension
picks the format. A folder of the pattern that is missing is created, as
the command line's batch does. Every line starts from the properties given (type= and
**properties, as for Barcode). Returns one BatchResult(line, text, path,
error, warnings) per line; a line that fails has its linovarx.Error in
`error` and the batch goes on; so does a line whose file name an earlier line
already has (error 58), instead of overwriting it. Empty lines are skipped
with a warning.)");
}

}  // namespace pylvx
