/*
 * Turns run-time error numbers into exceptions that carry a number and a text, and turns errno
 * values into such numbers. A failed file operation passes its errno to raiseFromErrno, which gets
 * the number from errorFromErrno and the text from the description table, appends the path and
 * throws. Callers that already know the number use raise, with the table's text or one of their
 * own. The table is constant, so the lookups share no changing state.
 */
#include "common/error.h"

#include <cerrno>
#include <filesystem>
#include <utility>

namespace common {

namespace {
struct Described {
  int number;
  std::string_view text;
};
// The platform's standard run-time error texts.
constexpr Described kDescriptions[] = {
    {3, "Return without GoSub"},
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "This array is fixed or temporarily locked"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {28, "Out of stack space"},
    {35, "Sub or Function not defined"},
    {48, "Error in loading DLL"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable or With block variable not set"},
    {94, "Invalid use of Null"},
    {380, "Invalid property value"},
    {424, "Object required"},
    {438, "Object doesn't support this property or method"},
    {440, "Automation error"},
    {481, "Invalid picture"},
};
}  // namespace

// A linear search by number. The view returned points at a string literal, so it stays valid for
// the whole run.
std::string_view errorDescription(int number) {
  for (const auto& d : kDescriptions)
    if (d.number == number) return d.text;
  return "Application-defined or object-defined error";
}

RuntimeError::RuntimeError(int number)
    : RuntimeError(number, std::string(errorDescription(number))) {}

// The base class is initialised first and copies the text, so moving the parameter into
// description_ afterwards leaves what() intact.
RuntimeError::RuntimeError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

RuntimeError::~RuntimeError() = default;

void raise(int number) { throw RuntimeError(number); }
void raise(int number, std::string description) { throw RuntimeError(number, std::move(description)); }

// Several errno values share one number, so the original errno cannot be recovered from the
// result.
int errorFromErrno(int err, std::string_view path) {
  switch (err) {
    case ENOENT: {
      // Without a path the folder cannot be checked, so the answer is 53.
      if (path.empty()) return kFileNotFound;
      std::error_code ec;
      const auto parent = std::filesystem::path(path).parent_path();
      // For "out/a.png" with no folder "out" this gives 76; if the folder is there, 53. A bare
      // "a.png" has an empty parent and skips the check. The overload taking ec does not throw: a
      // failed query returns false and so also counts as a missing folder.
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return kPathNotFound;
      return kFileNotFound;
    }
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM: return kPermissionDenied;
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY: return kPathFileAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EEXIST: return kFileExists;
    case EIO: return kDeviceIO;
    case ENOMEM: return kOutOfMemory;
    // Any errno not listed above, 0 included, becomes 75.
    default: return kPathFileAccess;
  }
}

// ENOSPC on "a.png" throws number 61 with the text "Disk full: a.png"; an empty path leaves the
// description alone.
void raiseFromErrno(int err, std::string_view path) {
  const int number = errorFromErrno(err, path);
  std::string text(errorDescription(number));
  if (!path.empty()) {
    text += ": ";
    text += path;
  }
  throw RuntimeError(number, std::move(text));
}

}  // namespace common
