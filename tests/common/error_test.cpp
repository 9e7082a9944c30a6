/*
 * Pins run-time error numbers to their descriptions and errno values to those numbers, including
 * how a path decides between two numbers and ends up in the raised text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/error.h"

namespace {

TEST(ErrorTest, NumbersCarryThePlatformDescription) {
  EXPECT_EQ(common::RuntimeError(6).description(), "Overflow");
  EXPECT_EQ(common::RuntimeError(13).description(), "Type mismatch");
  EXPECT_EQ(common::RuntimeError(76).description(), "Path not found");
  EXPECT_STREQ(common::RuntimeError(9).what(), "Subscript out of range");
  EXPECT_EQ(common::errorDescription(12345), "Application-defined or object-defined error");
}

TEST(ErrorTest, ErrnoMapsToFileErrors) {
  const auto tmp = std::filesystem::temp_directory_path();
  const std::string missingFolder = (tmp / "lsk-no-such-folder-9f3a" / "x.bmp").string();
  const std::string missingFile = (tmp / "lsk-no-such-file-9f3a.bmp").string();
  // ENOENT alone cannot tell a missing folder from a missing file, so the path decides: the first
  // name's parent folder does not exist, while the second name's parent is the temp folder, which
  // does.
  EXPECT_EQ(common::errorFromErrno(ENOENT, missingFolder), common::kPathNotFound);
  EXPECT_EQ(common::errorFromErrno(ENOENT, missingFile), common::kFileNotFound);
  EXPECT_EQ(common::errorFromErrno(ENOTDIR, "/etc/passwd/x"), common::kPathNotFound);
  EXPECT_EQ(common::errorFromErrno(EACCES), common::kPermissionDenied);
  EXPECT_EQ(common::errorFromErrno(ENOSPC), common::kDiskFull);
  EXPECT_EQ(common::errorFromErrno(EROFS), common::kPathFileAccess);
}

TEST(ErrorTest, RaiseFromErrnoNamesThePath) {
  try {
    common::raiseFromErrno(ENOENT, "/lsk-no-such-folder-9f3a/x.bmp");
    // The checks sit in the handler, so without this a call that returned normally would let the
    // test pass.
    FAIL() << "no error raised";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), 76);
    EXPECT_EQ(e.description(), "Path not found: /lsk-no-such-folder-9f3a/x.bmp");
  }
}

}  // namespace
