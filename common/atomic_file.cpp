#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "common/error.h"

namespace common {

namespace {

constexpr std::size_t kBlock = 65536;  // collected before a write
constexpr std::size_t kDirect = 4096;  // a piece this large is written at once

// Whether an open file can be linked in by its /proc/self/fd name.
bool canLinkOpenFiles() {
  static const bool yes = ::access("/proc/self/fd", X_OK) == 0;
  return yes;
}

// The process's umask, read once. /proc tells it without changing it; the
// umask(0)/umask(mask) fallback would race with files being created on other
// threads, so it runs at most once.
mode_t processUmask() {
  static const mode_t mask = [] {
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
      char line[256];
      unsigned value = 0;
      bool found = false;
      while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
          found = true;
          break;
        }
      std::fclose(f);
      if (found) return static_cast<mode_t>(value);
    }
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name of the temporary file of `path` at the given attempt, in the same
// folder, hidden and ending in ".linovarx-tmp" so that one left by a killed
// process is easy to find: ".NAME.linovarx-tmp" first, then with six letters
// or digits that differ per call, thread and process, ".NAME.XXXXXX.linovarx-tmp"
// (".XXXXXX.linovarx-tmp" where NAME is too long for that).
std::string temporaryName(const std::string& path, unsigned attempt) {
  constexpr std::string_view kSuffix = ".linovarx-tmp";
  constexpr std::size_t kNameMax = 255;
  const auto slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = path.substr(0, base), name = path.substr(base);
  if (attempt == 0 && 1 + name.size() + kSuffix.size() <= kNameMax) return folder + "." + name + std::string(kSuffix);
  static std::atomic<unsigned long long> counter{0};
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long long v = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                         static_cast<unsigned long long>(
                             std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (counter.fetch_add(1) * 0xBF58476D1CE4E5B9ull);
  std::string letters;
  for (int i = 0; i < 6; ++i, v /= 62) letters.push_back(kAlphabet[v % 62]);
  if (1 + name.size() + 7 + kSuffix.size() <= kNameMax) return folder + "." + name + "." + letters + std::string(kSuffix);
  return folder + "." + letters + std::string(kSuffix);
}

// The mode the new file takes: a regular file's that the name holds, else
// (no file, a link, a device, anything else) a new file's, 0666 less the
// umask. A link is replaced, never followed, so its target's mode is not
// taken either.
mode_t modeFor(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return 0666 & ~processUmask();
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {
#ifdef O_TMPFILE
  if (canLinkOpenFiles()) {
    fd_ = ::open(folderOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    // Not on this file system (or no such folder: the named file below fails
    // the same way and reports it).
  }
#endif
  for (unsigned attempt = 0;; ++attempt) {
    tmp_ = temporaryName(path_, attempt);
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
    if (errno != EEXIST || attempt == 100) {
      const int err = errno;
      tmp_.clear();
      raiseFromErrno(err, path_);
    }
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !tmp_.empty()) ::unlink(tmp_.c_str());
}

bool AtomicFile::write(const void* data, std::size_t n) noexcept {
  if (err_) return false;
  const char* p = static_cast<const char*>(data);
  // Small pieces are collected; a large one (most often a whole file) is
  // written as it is, after what was collected before it.
  if (n < kDirect && buffer_.size() + n < kBlock) {
    try {
      buffer_.append(p, n);
    } catch (const std::bad_alloc&) {
      err_ = ENOMEM;
      return false;
    }
    return true;
  }
  return flushBuffer() && writeAll(p, n);
}

bool AtomicFile::flushBuffer() noexcept {
  const bool ok = writeAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

bool AtomicFile::writeAll(const char* p, std::size_t n) noexcept {
  if (err_) return false;
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      err_ = errno;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

void AtomicFile::commit() {
  if (committed_ || fd_ < 0) raise(kInvalidArgument);
  flushBuffer();
  if (err_) raiseFromErrno(err_, path_);
  if (tmp_.empty())
    linkUnnamed();
  else
    renameNamed();
}

namespace {

// Links the open unnamed file `fd` in under `name`. By the descriptor itself
// where the kernel allows it (Linux 6.10 on, for the process that opened the
// file; before that only with CAP_DAC_READ_SEARCH), which spares the lookup
// of its /proc/self/fd name; by that name otherwise.
int linkOpenFile(int fd, const char* name) {
  static std::atomic<bool> byDescriptor{true};
  const bool tried = byDescriptor.load(std::memory_order_relaxed);
  if (tried) {
    if (::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return 0;
    // A kernel that does not allow it answers ENOENT (or EPERM).
    if (errno != ENOENT && errno != EPERM) return -1;
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  const int result = ::linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW);
  if (tried && result == 0) byDescriptor.store(false, std::memory_order_relaxed);  // the /proc name it is
  return result;
}

}  // namespace

// The unnamed file is linked in under the target's name when that name is
// free: one directory entry made, no temporary name ever visible. A target
// that exists is replaced by linking the file in beside it and renaming it
// over the target.
void AtomicFile::linkUnnamed() {
  if (durability_ == Durability::Flush && ::fsync(fd_) != 0) raiseFromErrno(errno, path_);
  if (linkOpenFile(fd_, path_.c_str()) == 0) {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
      const int err = errno;
      ::unlink(path_.c_str());  // the name was free: this is the file just linked
      raiseFromErrno(err, path_);
    }
    committed_ = true;
    return;
  }
  if (errno != EEXIST) raiseFromErrno(errno, path_);
  ::fchmod(fd_, modeFor(path_));
  for (unsigned attempt = 0;; ++attempt) {
    std::string name = temporaryName(path_, attempt);
    if (linkOpenFile(fd_, name.c_str()) == 0) {
      tmp_ = std::move(name);
      break;
    }
    if (errno != EEXIST || attempt == 100) raiseFromErrno(errno, path_);
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) raiseFromErrno(errno, path_);
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) raiseFromErrno(errno, path_);
  committed_ = true;
}

// A named temporary file (made 0600) takes the mode modeFor gives and is
// renamed over the target.
void AtomicFile::renameNamed() {
  ::fchmod(fd_, modeFor(path_));
  if (durability_ == Durability::Flush && ::fsync(fd_) != 0) raiseFromErrno(errno, path_);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) raiseFromErrno(errno, path_);
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) raiseFromErrno(errno, path_);
  committed_ = true;
}

void writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
  AtomicFile file(path, durability);
  file.write(bytes);
  file.commit();
}

}  // namespace common
