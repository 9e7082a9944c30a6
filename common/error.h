#pragma once
// Run-time errors as the controls and the console report them: a number from
// the platform's standard list and its description text.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include "common/export.h"

namespace common {

// The standard run-time error numbers used across the project.
enum ErrorNumber : int {
  kInvalidArgument = 5,   // "Invalid procedure call or argument"
  kOverflow = 6,          // "Overflow"
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kBadFileName = 52,
  kFileNotFound = 53,
  kDeviceIO = 57,
  kFileExists = 58,
  kDiskFull = 61,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kPathFileAccess = 75,
  kPathNotFound = 76,
  kObjectNotSet = 91,
  kInvalidPropertyValue = 380,
  kNotSupported = 438,
  kInvalidPicture = 481,
};

// The platform's description of a standard error number; "Application-defined
// or object-defined error" for numbers outside the standard list.
LSK_API std::string_view errorDescription(int number);

class LSK_API RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number);
  RuntimeError(int number, std::string description);
  ~RuntimeError() override;  // out of line: liblsk holds the one type_info, so every library catches the same type
  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }

 private:
  int number_;
  std::string description_;
};

[[noreturn]] LSK_API void raise(int number);
[[noreturn]] LSK_API void raise(int number, std::string description);

// Maps an errno value from a failed file operation to a run-time error number.
// `path` lets ENOENT tell a missing folder (76) from a missing file (53).
LSK_API int errorFromErrno(int err, std::string_view path = {});

// Throws the run-time error for errno `err`, naming the path in the text.
[[noreturn]] LSK_API void raiseFromErrno(int err, std::string_view path);

}  // namespace common
