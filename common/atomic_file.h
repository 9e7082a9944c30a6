#pragma once
// The one way this project writes a file: the bytes go to a file beside the
// target that has no name (O_TMPFILE) and is linked in under the target's
// name only when complete, so a failed or killed write leaves nothing behind
// and never destroys the previous file.
//
//   common::AtomicFile out(path);          // raises 76, 70, 75 ... at once
//   out.write(header, n); out.write(rows, m);
//   out.commit();                          // raises the first failure (61 ...)
//
// Rules, the same for every file:
// - Name: where the file system refuses unnamed files (or /proc is missing),
//   the bytes go to a named temporary file ".NAME.linovarx-tmp" in the same
//   folder (".NAME.XXXXXX.linovarx-tmp" when that name is taken), removed on
//   failure. When the target exists, the finished file is linked in under such
//   a name and renamed over the target (one atomic replacement). So a killed
//   process leaves at most one such file per file it was writing.
// - Mode: a replaced regular file keeps its mode; anything else (a new name,
//   a symbolic link, which is replaced and not followed, a device) gives 0666
//   less the umask.
// - Flush: Durability::Flush waits until the bytes are on the disk before the
//   file takes the target's name (designs and settings: a crash right after
//   the save cannot leave an empty file); NoFlush skips that wait (pictures,
//   written by the thousand in a batch).
// - Errors: errno maps to the run-time error numbers (ENOENT on the folder 76,
//   EACCES 70, EROFS 75, ENOSPC 61 ...), the text naming the target.
// - An object destroyed without commit() leaves nothing and keeps the target.

#include <cstddef>
#include <string>
#include <string_view>
#include "common/export.h"

namespace common {

enum class Durability { Flush, NoFlush };

class LSK_API AtomicFile {
 public:
  explicit AtomicFile(std::string path, Durability durability = Durability::Flush);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends bytes. Small pieces are collected and written in large blocks;
  // large ones are written as they are. Never throws (it may be called from a
  // C library's write callback): a failure is kept, later writes are ignored
  // and commit() raises it. Returns false once a write has failed.
  bool write(const void* data, std::size_t n) noexcept;
  bool write(std::string_view bytes) noexcept { return write(bytes.data(), bytes.size()); }

  // Writes what is left, then puts the file in place under its name. Raises
  // the run-time error of the first failure; the target is then unchanged.
  void commit();

  const std::string& path() const { return path_; }

 private:
  bool flushBuffer() noexcept;
  bool writeAll(const char* p, std::size_t n) noexcept;
  void linkUnnamed();
  void renameNamed();

  std::string path_;
  Durability durability_;
  std::string tmp_;  // the named temporary file, when there is one
  int fd_ = -1;
  int err_ = 0;
  bool committed_ = false;
  std::string buffer_;
};

// Replaces `path` with `bytes` through an AtomicFile.
LSK_API void writeFileAtomically(const std::string& path, std::string_view bytes, Durability durability = Durability::Flush);

}  // namespace common
