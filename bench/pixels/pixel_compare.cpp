// pixel_compare DIR_A DIR_B: every .bmp and .png picture in DIR_A (and its
// sub-folders) must have the very same pixels as the picture of the same
// name in DIR_B, whatever variant each file is (BMP bit depth, PNG colour
// type). Prints each difference; exit status 1 when any, 2 on bad usage.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "common/error.h"
#include "host/picture.h"

namespace fs = std::filesystem;

namespace {

// Copies the decoded image into a tightly packed array of w * h values, masking off the top byte
// so that alpha or an unused byte never counts as a difference.
host::Picture readPNG(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // cairo reports failure through the status of the returned surface, not a null pointer, and that
  // surface is still released.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw std::runtime_error("cannot read PNG " + path);
  }
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The stride is in bytes and may exceed w * 4, so rows are found by byte offset before the cast
  // to 32-bit pixels.
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<std::size_t>(y) * w + x] =
          reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x] & 0xFFFFFFu;
  cairo_surface_destroy(s);
  return host::Picture(w, h, std::move(px));
}

// Anything but ".png" is read as BMP, which relies on main letting only the two extensions
// through. A BMP error is rethrown with the path added, as a type main's handler catches.
host::Picture read(const fs::path& p) {
  if (p.extension() == ".png") return readPNG(p.string());
  try {
    return host::readBMP(p.string());
  } catch (const common::RuntimeError& e) {
    throw std::runtime_error("cannot read BMP " + p.string() + ": " + e.description());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pixel_compare DIR_A DIR_B\n";
    return 2;
  }
  const fs::path a = argv[1], b = argv[2];
  std::size_t compared = 0, differing = 0;
  for (const auto& entry : fs::recursive_directory_iterator(a)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".bmp" && ext != ".png")) continue;
    // Keeps the sub-folder: with a = "old" and b = "new", old/x/1.png is paired with new/x/1.png.
    const fs::path other = b / fs::relative(entry.path(), a);
    // Counted before the checks, so a missing or unreadable picture is in both totals.
    ++compared;
    try {
      if (!fs::exists(other)) throw std::runtime_error("missing in " + b.string());
      const host::Picture pa = read(entry.path()), pb = read(other);
      if (pa.width() != pb.width() || pa.height() != pb.height())
        throw std::runtime_error("size " + std::to_string(pa.width()) + "x" + std::to_string(pa.height()) + " vs " +
                                 std::to_string(pb.width()) + "x" + std::to_string(pb.height()));
      // Sizes are equal by now, so one pair of bounds serves both pictures. n++ runs only for
      // differing pixels, so fx, fy keep the first one in row order.
      std::size_t n = 0;
      int fx = -1, fy = -1;
      for (int y = 0; y < pa.height(); ++y)
        for (int x = 0; x < pa.width(); ++x)
          if (pa.pixel(x, y) != pb.pixel(x, y) && n++ == 0) fx = x, fy = y;
      if (n) throw std::runtime_error(std::to_string(n) + " pixels differ, first at " + std::to_string(fx) + "," +
                                      std::to_string(fy));
    } catch (const std::exception& e) {
      ++differing;
      std::cout << fs::relative(entry.path(), a).string() << ": " << e.what() << "\n";
    }
  }
  std::cout << compared << " pictures compared, " << differing << " differ\n";
  // Having compared no pictures also gives 1, so an empty folder does not pass as a match.
  return differing || compared == 0 ? 1 : 0;
}
