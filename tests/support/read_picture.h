#pragma once
// Reads a PNG or BMP file with stb_image, a reader independent of the code
// that wrote it, so tests check that any reader opens our files.

#include <string>

#include "host/picture.h"

namespace testsupport {

// The file's pixels (0x00RRGGBB); an empty picture, and stb_image's reason in
// `why` when given, if it cannot be read.
host::Picture readPicture(const std::string& path, std::string* why = nullptr);

}  // namespace testsupport
