// linovarx batch: one barcode per input line. The input is streamed; each
// worker thread has its own control on its own surface (the controls stay
// single-threaded), at most 64 lines per worker are in flight, and the
// messages come out in line order, so memory stays the same however many
// lines there are and the output is the same whatever the number of jobs.

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>
#include "apps/linovarx/cli.h"
#include "apps/linovarx/name_set.h"
#include "apps/linovarx/signal_watch.h"
#include "barcode/core/warnings.h"
#include "common/error.h"
#include "common/text.h"

namespace linovarx_cli {

namespace {

struct BatchOptions {
  RenderOptions render;
  std::string input;
  std::string pattern;
  int jobs = 0;          // 0: the cores this process may run on
  int numberWidth = -1;  // -1: the last line number's width (6 from a pipe)
  bool overwrite = false;
};

enum BatchKey : int { kOptJobs = kFirstCommandKey, kOptOverwrite, kOptNumberWidth };

int positiveNumber(const std::string& option, const std::string& value, int most) {
  int n = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
  if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > most)
    throw UsageError(option + " takes a number from 1 to " + std::to_string(most) + ", got \"" + value + "\"");
  return n;
}

int availableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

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

  bool hasText() const {
    for (const auto& p : pieces)
      if (p.kind == Piece::Text) return true;
    return false;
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

}  // namespace

std::vector<OptionSpec> batchOptions() {
  std::vector<OptionSpec> specs = sharedOptions();
  specs.insert(specs.end(), {{"input", 'i', true},
                             {"output", 'o', true},
                             {"state", kOptState, false},
                             {"save", kOptSave, true},
                             {"jobs", kOptJobs, true},
                             {"overwrite", kOptOverwrite, false},
                             {"number-width", kOptNumberWidth, true}});
  return specs;
}

namespace {

BatchOptions parseBatch(const std::vector<std::string>& args) {
  BatchOptions o;
  parseOptions(args, batchOptions(), [&](int key, const std::string& option, const std::string& value) {
    if (key == kOptText) throw UsageError("--text is not for batch: the texts are the input lines");
    if (key == kOptState || key == kOptSave) throw UsageError(option + " is not for batch (use render)");
    if (applySharedOption(key, option, value, o.render)) return;
    switch (key) {
      case 'i': o.input = value; break;
      case 'o': o.pattern = value; break;
      case kOptJobs: o.jobs = positiveNumber(option, value, 1024); break;
      case kOptOverwrite: o.overwrite = true; break;
      case kOptNumberWidth: o.numberWidth = positiveNumber(option, value, 20); break;
    }
  });
  if (o.input.empty()) throw UsageError("-i FILE|- is required");
  if (o.pattern.empty()) throw UsageError("-o PATTERN is required");
  if (!formatOf(o.pattern)) throw UsageError("unknown output format \"" + o.pattern + "\" (use .bmp, .png, .svg or .pdf)");
  return o;
}

// The input, line by line. A regular file is read twice, first to count its
// lines (for the width of {n} and the progress bar); anything else (standard
// input, a pipe) is read as it arrives, its lines uncounted. A line is held
// up to kMaxTextBytes; the rest of a longer one is read past, not kept.
class Input {
 public:
  enum Read { Line, TooLong, End };

  explicit Input(const std::string& name) {
    const bool standardInput = name == "-";
    file_ = standardInput ? stdin : std::fopen(name.c_str(), "rb");
    if (!file_) common::raiseFromErrno(errno, name);
    owned_ = !standardInput;
    fd_ = fileno(file_);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) common::raiseFromErrno(EISDIR, name);
    if (S_ISREG(st.st_mode) && !standardInput) {
      counted_ = true;
      count();
      if (::lseek(fd_, 0, SEEK_SET) != 0) failed(1, errno);
    }
  }
  ~Input() {
    if (file_ && owned_) std::fclose(file_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Whether the lines were counted beforehand, and how many there are.
  bool counted() const { return counted_; }
  std::size_t lines() const { return lines_; }

  // Line `n` (the next one) without its line end ("\n" or "\r\n"); TooLong
  // for one of more than kMaxTextBytes, End at the end. A failed read raises
  // its run-time error, naming the line.
  Read next(std::string& line, std::size_t n) {
    line.clear();
    bool any = false, tooLong = false;
    for (;;) {
      if (pos_ == end_ && !fill(n)) {
        if (!any) return End;
        break;
      }
      any = true;
      const char* from = block_ + pos_;
      const auto* nl = static_cast<const char*>(std::memchr(from, '\n', end_ - pos_));
      const std::size_t take = nl ? static_cast<std::size_t>(nl - from) : end_ - pos_;
      if (!tooLong) {
        if (line.size() + take > kMaxTextBytes + 1) {  // + 1: a "\r" before the line end
          tooLong = true;
          line.clear();
        } else {
          line.append(from, take);
        }
      }
      pos_ += take + (nl ? 1 : 0);
      if (nl) break;
    }
    if (tooLong) return TooLong;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxTextBytes) {
      line.clear();
      return TooLong;
    }
    return Line;
  }

 private:
  // Refills the block; false at the end of the input. Reads what there is
  // (a pipe's lines are drawn as they arrive).
  bool fill(std::size_t n) {
    for (;;) {
      const ssize_t got = ::read(fd_, block_, sizeof block_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed(n, errno);
      pos_ = 0;
      end_ = static_cast<std::size_t>(got);
      return got > 0;
    }
  }

  [[noreturn]] static void failed(std::size_t n, int err) {
    const int number = common::errorFromErrno(err);
    common::raise(number, std::string(common::errorDescription(number)) + ": reading line " + std::to_string(n) +
                              " of the input: " + std::strerror(err));
  }

  // Counts the lines.
  void count() {
    bool partial = false;
    while (fill(lines_ + 1)) {
      for (std::size_t i = 0; i < end_; ++i)
        if (block_[i] == '\n') ++lines_;
      partial = block_[end_ - 1] != '\n';
    }
    if (partial) ++lines_;
    pos_ = end_ = 0;
  }

  FILE* file_ = nullptr;
  int fd_ = -1;
  bool owned_ = false;
  bool counted_ = false;
  std::size_t lines_ = 0;
  char block_[65536];
  std::size_t pos_ = 0, end_ = 0;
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
    if (total_ == 0) {
      err_ << "\r" << done << " lines" << std::flush;  // uncounted input
    } else {
      const std::size_t width = 30;
      const std::size_t filled = std::min(done, total_) * width / total_;
      err_ << "\r[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << done << "/" << total_
           << std::flush;
    }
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

// One input line on its way through the batch.
struct Line {
  std::size_t n = 0;
  std::string text;
  std::string path;
  std::uint64_t name = 0;  // digest of path, when names are tracked
  std::string messages;    // printed when the line's turn comes
  bool failed = false;
  bool done = false;
};

// A control of its own, set up as the command line says, drawing lines.
class Drawer {
 public:
  explicit Drawer(const BatchOptions& o) : format_(*formatOf(o.pattern)), size_(o.render.size), strict_(o.render.strict) {
    host_.image().setMono(o.render.mono);
    if (o.render.load) host_.load(*o.render.load);
    for (const auto& a : o.render.actions) host_.apply(a);
    // Every line starts from the same state, as if drawn by its own render.
    base_ = host_.control().state();
  }

  // What the loaded store holds that can only draw nothing (Host::loadWarnings).
  std::vector<std::string> loadWarnings() const { return host_.loadWarnings(); }

  void draw(Line& l) {
    const auto prefix = [&] { return "linovarx: line " + std::to_string(l.n) + ": "; };
    try {
      host_.control().state() = base_;
      host_.control().barcode(common::toUtf16(l.text));
      // --strict: a line with a warning fails before its file is written.
      if (strict_) {
        host_.settle();
        for (const std::string& w : lineWarnings(renderWarnings(host_, size_))) {
          l.messages += prefix() + "error: " + cli::printable(w) + " (--strict)\n";
          l.failed = true;
        }
        if (l.failed) return;
      }
      makeFolder(l.path);
      host_.writeNext(l.path, format_, size_);
      for (const std::string& w : lineWarnings(barcode::paintWarnings(host_.control())))
        l.messages += prefix() + "warning: " + cli::printable(w) + "\n";
    } catch (const common::RuntimeError& e) {
      l.messages += prefix() + "error " + std::to_string(e.number()) + ": " + cli::printable(e.description()) + "\n";
      l.failed = true;
    } catch (const std::bad_alloc&) {
      l.messages += prefix() + "error 7: Out of memory\n";
      l.failed = true;
    }
  }

 private:
  // `paint`, and what an SVG cannot show as drawn.
  std::vector<std::string> lineWarnings(std::vector<std::string> paint) {
    if (format_ == Format::SVG)
      for (std::string& w : barcode::svgWarnings(host_.control())) paint.push_back(std::move(w));
    return paint;
  }

  // Creates the folder a name is in when it is missing (once per folder in a
  // row). A folder that cannot be made fails the line with its cause: 76
  // where a part of the path is missing or no folder (a file stands there),
  // else the number a file write gives for the same errno (75 for a
  // read-only file system, 70 for a denied access).
  void makeFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    if (path.compare(0, slash, folder_) == 0 && folder_.size() == slash) return;
    std::string dir = path.substr(0, slash);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      const int e = ec.value();
      const int number =
          e == ENOENT || e == ENOTDIR || e == EEXIST ? common::kPathNotFound : common::errorFromErrno(e, dir);
      throw common::RuntimeError(number, std::string(common::errorDescription(number)) +
                                             ": cannot create the folder " + dir + ": " +
                                             (e == EEXIST ? std::generic_category().message(ENOTDIR) : ec.message()));
    }
    folder_ = std::move(dir);
  }

  Host host_;
  Format format_;
  std::optional<std::pair<int, int>> size_;
  bool strict_;
  barcode::State base_;
  std::string folder_;  // made or seen last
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
    return cli::reportUsage(err, kProgram, e.what(), usageText("batch"));
  }
  const int jobs = o.jobs > 0 ? o.jobs : availableCores();
  std::size_t failed = 0, read = 0, reported = 0;

  // Every thread, this one too, takes the next line itself, draws it and
  // reports it: no thread hands lines out, so none waits for another while
  // there are lines. Reading and numbering the lines is serialised by
  // `inputMutex`; the lines not yet reported on (at most `window`, oldest
  // first), the names and the output by `mutex`, taken after `inputMutex`
  // when both are held.
  std::deque<Line> lines;
  std::mutex inputMutex, mutex;
  std::condition_variable lineDone;
  bool inputEnded = false;
  std::atomic<bool> stopping{false};  // a signal came: no more lines are taken
  std::exception_ptr fatal;  // a failed read, or what else ended the batch (inputMutex)
  NameSet names;                                          // name -> line that has it
  const bool trackNames = pattern.hasText();             // {n} alone never repeats
  // Room for the others to go on while one line takes long (a big symbol,
  // a thread the system set aside): a few hundred bytes a line, 64 lines a job.
  const std::size_t window = static_cast<std::size_t>(jobs) * 64;
  std::vector<std::thread> workers;
  std::optional<Progress> progress;

  // Reports the lines at the front that are done, in line order (mutex held).
  auto report = [&] {
    while (!lines.empty() && lines.front().done) {
      Line& l = lines.front();
      if (!l.messages.empty()) {
        progress->clear();
        err << l.messages;
      }
      if (l.failed) ++failed;
      ++reported;
      if (o.overwrite && trackNames) {
        if (names.find(l.name) == std::min<std::uint64_t>(l.n, 0xFFFFFFFFu)) names.erase(l.name);
      }
      progress->update(l.n);
      lines.pop_front();
    }
    lineDone.notify_all();
  };
  auto joinWorkers = [&] {
    for (auto& t : workers) t.join();
    workers.clear();
  };

  try {
    // The first control checks the settings (a bad one is a usage error)
    // and draws on this thread.
    std::optional<Drawer> first;
    try {
      first.emplace(o);
    } catch (const UsageError& e) {
      return cli::reportUsage(err, kProgram, e.what(), usageText("batch"));
    }
    // The same for every line: said once, before the lines.
    const std::vector<std::string> loaded = first->loadWarnings();
    for (const std::string& w : loaded)
      err << "linovarx: " << (o.render.strict ? "error: " : "warning: ") << cli::printable(w)
          << (o.render.strict ? " (--strict)\n" : "\n");
    if (o.render.strict && !loaded.empty()) return cli::kExitFailed;
    Input input(o.input);
    const int width =
        o.numberWidth > 0 ? o.numberWidth : input.counted() ? static_cast<int>(std::to_string(input.lines()).size()) : 6;
    progress.emplace(err, &err == &std::cerr && ::isatty(STDERR_FILENO), input.counted() ? input.lines() : 0);
    std::string text;  // the line being read (inputMutex held)

    // The next line to draw, numbered, checked and queued for its report;
    // lines that need no drawing (empty, not UTF-8, a name taken) are
    // reported on the way. Null at the end of the input or after a failed read.
    auto take = [&]() -> Line* {
      std::lock_guard in(inputMutex);
      while (!inputEnded && !stopping) {
        Input::Read got = Input::End;
        try {
          got = input.next(text, read + 1);
        } catch (const std::bad_alloc&) {
          fatal = std::make_exception_ptr(common::RuntimeError(
              common::kOutOfMemory, "Out of memory: reading line " + std::to_string(read + 1) + " of the input"));
        } catch (...) {
          fatal = std::current_exception();
        }
        if (got == Input::End) {
          inputEnded = true;
          break;
        }
        if (stopping) break;
        const std::size_t n = ++read;
        Line l;
        l.n = n;
        if (n == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // byte order mark
        const auto prefix = [&] { return "linovarx: line " + std::to_string(n) + ": "; };
        if (got == Input::TooLong) {
          l.messages = prefix() + "error 5: Invalid procedure call or argument: longer than " +
                       std::to_string(kMaxTextBytes >> 20) + " MiB, the most a line may hold\n";
          l.failed = l.done = true;
        } else if (text.empty()) {
          l.messages = prefix() + "empty, skipped\n";
          l.done = true;
        } else if (!validUtf8(text)) {
          l.messages = prefix() + "not valid UTF-8\n";
          l.failed = l.done = true;
        } else {
          pattern.expand(l.path, n, width, text);
          l.text = std::move(text);
          text.clear();
        }
        std::unique_lock lock(mutex);
        lineDone.wait(lock, [&] { return lines.size() < window || stopping; });
        if (stopping) {
          --read;
          break;
        }
        if (!l.done && trackNames) {
          l.name = NameSet::digest(l.path);
          if (!o.overwrite) {
            // A name that came out before would silently replace that line's
            // picture: this line fails instead.
            if (const std::uint64_t earlier = names.insert(l.name, n)) {
              l.messages = prefix() + "error 58: File already exists: " + l.path + " is the name of " +
                           (earlier == 0xFFFFFFFFu ? std::string("an earlier line") : "line " + std::to_string(earlier)) +
                           " too (--overwrite replaces it)\n";
              l.failed = l.done = true;
            }
          } else {
            // Replacing is meant, but the later line must win: wait until an
            // earlier line of the same name still being drawn is done.
            lineDone.wait(lock, [&] { return names.find(l.name) == 0 || stopping; });
            if (stopping) {
              --read;
              break;
            }
            names.insert(l.name, n);
          }
        }
        lines.push_back(std::move(l));
        Line& queued = lines.back();
        if (!queued.done) return &queued;
        report();
      }
      return nullptr;
    };
    // Ends the batch after the lines being drawn: no thread takes another.
    auto stop = [&](std::exception_ptr why) {
      std::lock_guard in(inputMutex);
      if (!fatal) fatal = why;
      inputEnded = true;
    };
    // Draws lines until there are none (with `drawer`; without one, each
    // line fails with `broken`). Whatever a drawer does not report as the
    // line's failure ends the batch, once the line is reported.
    auto work = [&](Drawer* drawer, const std::string& broken) {
      try {
        while (Line* l = take()) {
          try {
            if (drawer) {
              drawer->draw(*l);
            } else {
              l->messages += "linovarx: line " + std::to_string(l->n) + ": " + broken + "\n";
              l->failed = true;
            }
          } catch (...) {
            l->failed = true;
            stop(std::current_exception());
          }
          std::lock_guard lock(mutex);
          l->done = true;
          report();
        }
      } catch (...) {
        stop(std::current_exception());
      }
    };

    // SIGINT, SIGTERM, SIGHUP: no more lines are taken; once the lines in
    // flight are drawn and reported, the count is said and the process ends
    // with 128 + the signal's number. No file is left half-written.
    SignalWatch signals([&](int signal) {
      std::unique_lock lock(mutex);
      stopping = true;
      lineDone.notify_all();
      lineDone.wait(lock, [&] { return lines.empty(); });
      progress->finish();
      err << "linovarx: " << SignalWatch::name(signal) << ": stopped after " << reported << " line"
          << (reported == 1 ? "" : "s");
      if (failed > 0) err << ", " << failed << " of them failed";
      err << "; the lines after them were not drawn\n";
      err.flush();
      std::_Exit(128 + signal);
    });
    for (int k = 1; k < jobs; ++k) {
      // A thread the system refuses leaves the lines to those there are.
      try {
        workers.emplace_back([&] {
          std::optional<Drawer> drawer;
          std::string broken;
          try {
            drawer.emplace(o);
          } catch (const common::RuntimeError& e) {
            broken = "error " + std::to_string(e.number()) + ": " + e.description();
          } catch (const std::exception& e) {
            broken = e.what();
          }
          work(drawer ? &*drawer : nullptr, broken);
        });
      } catch (const std::system_error&) {
        break;
      }
    }
    work(&*first, {});
    joinWorkers();
    if (fatal) std::rethrow_exception(fatal);
    progress->finish();
  } catch (const common::RuntimeError& e) {
    joinWorkers();
    return cli::reportError(err, kProgram, e);
  } catch (const std::bad_alloc&) {
    joinWorkers();
    return cli::reportOutOfMemory(err, kProgram);
  }
  if (failed > 0) {
    err << "linovarx: " << failed << " of " << read << " line" << (read == 1 ? "" : "s") << " failed\n";
    return 1;
  }
  return 0;
}

}  // namespace linovarx_cli
