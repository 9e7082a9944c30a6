#pragma once
// Vector targets for CairoSurface: cairo's SVG and PDF surfaces recording into
// memory, written to their file atomically once finished. Sizes are in pixels
// at 96 dpi: an SVG's document unit is the pixel, and a PDF page is
// widthPx x heightPx pixels of 0.75 pt, so drawing calls in pixels land where
// they land on the screen, bars as rectangles and text as text.

#include <memory>
#include <string>

#include "common/export.h"

typedef struct _cairo_surface cairo_surface_t;  // cairo's, declared here so users need no cairo headers

namespace host {

enum class VectorFormat { SVG, PDF };

class LSK_API VectorFile {
 public:
  VectorFile(VectorFormat format, int widthPx, int heightPx);
  ~VectorFile();
  VectorFile(const VectorFile&) = delete;
  VectorFile& operator=(const VectorFile&) = delete;

  // The cairo target to hand to CairoSurface, which owns it from then on. The
  // VectorFile must outlive that CairoSurface (it keeps the bytes the target
  // writes). Call once.
  cairo_surface_t* takeTarget();
  // After CairoSurface::finish(): writes the recorded document to `path`,
  // replacing an existing file only when complete.
  void save(const std::string& path) const;
  const std::string& bytes() const { return *bytes_; }

 private:
  std::unique_ptr<std::string> bytes_;
  cairo_surface_t* target_ = nullptr;
  bool taken_ = false;
};

}  // namespace host
