// linovarx batch: one barcode per input line. The input is streamed and one
// control with one surface draws every line, so memory stays the same however
// many lines there are.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "apps/linovarx/cli.h"
#include "common/error.h"
#include "common/text.h"

namespace linovarx_cli {

namespace {

struct BatchOptions {
  RenderOptions render;
  std::string input;
  std::string pattern;
};

// An output name pattern: literal pieces and the fields {n} and {text}.
struct Pattern {
  struct Piece {
    enum Kind { Literal, Number, Text } kind;
    std::string literal;
  };
  std::vector<Piece> pieces;

  static Pattern parse(const std::string& p) {
    Pattern out;
    bool field = false;
    std::string lit;
    for (std::size_t i = 0; i < p.size();) {
      if (p[i] == '{') {
        const auto close = p.find('}', i);
        const std::string name = close == std::string::npos ? p.substr(i) : p.substr(i, close - i + 1);
        if (name != "{n}" && name != "{text}")
          throw UsageError("-o PATTERN knows only {n} and {text}, got \"" + name + "\"");
        if (!lit.empty()) out.pieces.push_back({Piece::Literal, std::move(lit)});
        lit.clear();
        out.pieces.push_back({name == "{n}" ? Piece::Number : Piece::Text, {}});
        field = true;
        i = close + 1;
      } else {
        lit += p[i++];
      }
    }
    if (!lit.empty()) out.pieces.push_back({Piece::Literal, std::move(lit)});
    if (!field) throw UsageError("-o PATTERN needs {n} or {text}, or every line would overwrite the same file");
    return out;
  }

  void expand(std::string& out, std::size_t n, int width, const std::string& text) const {
    out.clear();
    for (const auto& p : pieces) {
      if (p.kind == Piece::Literal) {
        out += p.literal;
      } else if (p.kind == Piece::Number) {
        const std::string digits = std::to_string(n);
        if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
        out += digits;
      } else {
        appendSafe(out, text);
      }
    }
  }

  // The line with every character outside [A-Za-z0-9._-] as "_", one per
  // character (a UTF-8 sequence is one character). A name of dots alone
  // would name the folder or its parent, so its dots become "_" too.
  static void appendSafe(std::string& out, const std::string& text) {
    const std::size_t start = out.size();
    bool onlyDots = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if ((c & 0xC0) == 0x80) continue;  // continuation byte of the character already replaced
      const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
      out += safe ? static_cast<char>(c) : '_';
      if (c != '.') onlyDots = false;
    }
    if (onlyDots)
      for (std::size_t i = start; i < out.size(); ++i) out[i] = '_';
  }
};

bool validUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

BatchOptions parseBatch(const std::vector<std::string>& args) {
  BatchOptions o;
  std::vector<OptionSpec> specs = sharedOptions();
  specs.insert(specs.end(),
               {{"input", 'i', true}, {"output", 'o', true}, {"state", kOptState, false}, {"save", kOptSave, true}});
  parseOptions(args, specs, [&](int key, const std::string& option, const std::string& value) {
    if (key == kOptText) throw UsageError("--text is not for batch: the texts are the input lines");
    if (key == kOptState || key == kOptSave) throw UsageError(option + " is not for batch (use render)");
    if (applySharedOption(key, option, value, o.render)) return;
    switch (key) {
      case 'i': o.input = value; break;
      case 'o': o.pattern = value; break;
    }
  });
  if (o.input.empty()) throw UsageError("-i FILE|- is required");
  if (o.pattern.empty()) throw UsageError("-o PATTERN is required");
  if (!formatOf(o.pattern)) throw UsageError("unknown output format \"" + o.pattern + "\" (use .bmp, .png, .svg or .pdf)");
  return o;
}

// The input as a seekable stream whose lines were counted: a regular file is
// read twice; anything else (standard input, a pipe) is copied to an unnamed
// temporary file on the way.
class Input {
 public:
  explicit Input(const std::string& name) {
    const bool standardInput = name == "-";
    FILE* src = standardInput ? stdin : std::fopen(name.c_str(), "rb");
    if (!src) common::raiseFromErrno(errno, name);
    struct stat st {};
    if (!standardInput && ::fstat(fileno(src), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fclose(src);
      common::raiseFromErrno(EISDIR, name);
    }
    if (!standardInput && S_ISREG(st.st_mode)) {
      file_ = src;
      count(file_, nullptr);
    } else {
      file_ = std::tmpfile();
      if (!file_) {
        const int err = errno;
        if (!standardInput) std::fclose(src);
        common::raiseFromErrno(err, "temporary file");
      }
      try {
        count(src, file_);
      } catch (...) {
        if (!standardInput) std::fclose(src);
        throw;
      }
      if (!standardInput) std::fclose(src);
    }
    std::rewind(file_);
  }
  ~Input() {
    if (file_) std::fclose(file_);
    std::free(buf_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  std::size_t lines() const { return lines_; }

  // The next line without its line end ("\n" or "\r\n"); false at the end.
  bool next(std::string& line) {
    const ssize_t n = ::getline(&buf_, &cap_, file_);
    if (n < 0) {
      if (std::ferror(file_)) common::raise(common::kDeviceIO, "Device I/O error: reading the input");
      return false;
    }
    std::size_t len = static_cast<std::size_t>(n);
    if (len > 0 && buf_[len - 1] == '\n') --len;
    if (len > 0 && buf_[len - 1] == '\r') --len;
    line.assign(buf_, len);
    return true;
  }

 private:
  // Counts the lines of `from`, copying every block to `copy` when given.
  void count(FILE* from, FILE* copy) {
    char block[65536];
    bool partial = false;
    for (;;) {
      const std::size_t n = std::fread(block, 1, sizeof block, from);
      if (n == 0) break;
      if (copy && std::fwrite(block, 1, n, copy) != n) common::raiseFromErrno(errno ? errno : ENOSPC, "temporary file");
      for (std::size_t i = 0; i < n; ++i)
        if (block[i] == '\n') ++lines_;
      partial = block[n - 1] != '\n';
    }
    if (std::ferror(from)) common::raise(common::kDeviceIO, "Device I/O error: reading the input");
    if (partial) ++lines_;
    if (copy && std::fflush(copy) != 0) common::raiseFromErrno(errno, "temporary file");
  }

  FILE* file_ = nullptr;
  std::size_t lines_ = 0;
  char* buf_ = nullptr;
  std::size_t cap_ = 0;
};

// A one-line progress bar on a terminal, redrawn at most ten times a second.
class Progress {
 public:
  Progress(std::ostream& err, bool on, std::size_t total) : err_(err), on_(on), total_(total) {}
  void update(std::size_t done) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const std::size_t width = 30;
    const std::size_t filled = total_ ? done * width / total_ : width;
    err_ << "\r[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << done << "/" << total_
         << std::flush;
    shown_ = true;
  }
  // Clears the bar before a message line.
  void clear() {
    if (on_ && shown_) err_ << "\r\033[K";
    shown_ = false;
  }
  void finish() {
    if (on_ && shown_) err_ << "\n";
    shown_ = false;
  }

 private:
  std::ostream& err_;
  bool on_;
  std::size_t total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

int batchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BatchOptions o;
  Pattern pattern;
  try {
    o = parseBatch(args);
    pattern = Pattern::parse(o.pattern);
  } catch (const HelpRequested&) {
    out << helpText("batch");
    return 0;
  } catch (const UsageError& e) {
    err << "linovarx: " << e.what() << "\n" << usageText("batch");
    return 2;
  }
  const Format format = *formatOf(o.pattern);
  std::size_t failed = 0, total = 0;
  try {
    Host host;
    if (o.render.load) host.load(*o.render.load);
    try {
      for (const auto& a : o.render.actions) host.apply(a);
    } catch (const UsageError& e) {
      err << "linovarx: " << e.what() << "\n" << usageText("batch");
      return 2;
    }
    // Every line starts from the same state, as if drawn by its own render.
    const barcode::State base = host.control().state();

    Input input(o.input);
    total = input.lines();
    const int width = static_cast<int>(std::to_string(total).size());
    Progress progress(err, &err == &std::cerr && ::isatty(STDERR_FILENO), total);
    std::string line, path, prefix;
    for (std::size_t n = 1; input.next(line); ++n) {
      if (n == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // byte order mark
      prefix = "line " + std::to_string(n) + ": ";
      if (line.empty()) {
        progress.clear();
        err << "linovarx: " << prefix << "empty, skipped\n";
      } else if (!validUtf8(line)) {
        progress.clear();
        err << "linovarx: " << prefix << "not valid UTF-8\n";
        ++failed;
      } else {
        pattern.expand(path, n, width, line);
        try {
          host.control().state() = base;
          host.control().barcode(common::toUtf16(line));
          // --strict: a line with a warning fails before its file is written.
          bool refused = false;
          if (o.render.strict) {
            host.settle();
            for (const std::string& w : renderWarnings(host, o.render.size)) {
              if (!refused) progress.clear();
              err << "linovarx: " << prefix << "error: " << w << " (--strict)\n";
              refused = true;
            }
          }
          if (refused) {
            ++failed;
            progress.update(n);
            continue;
          }
          host.writeNext(path, format, o.render.size);
          std::ostringstream warnings;
          printWarnings(host.control(), warnings, prefix);
          if (!warnings.str().empty()) {
            progress.clear();
            err << warnings.str();
          }
        } catch (const common::RuntimeError& e) {
          progress.clear();
          err << "linovarx: " << prefix << "error " << e.number() << ": " << e.description() << "\n";
          ++failed;
        }
      }
      progress.update(n);
    }
    progress.finish();
  } catch (const common::RuntimeError& e) {
    err << "linovarx: error " << e.number() << ": " << e.description() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "linovarx: error 7: Out of memory\n";
    return 1;
  }
  if (failed > 0) {
    err << "linovarx: " << failed << " of " << total << " line" << (total == 1 ? "" : "s") << " failed\n";
    return 1;
  }
  return 0;
}

}  // namespace linovarx_cli
