/*
 * Collects the bytes of a cairo SVG or PDF surface in a string, which save then writes to disk.
 * The constructor makes the surface with append as its stream callback, and takeTarget hands it
 * over. The bytes are complete only once that surface is finished, so save comes after that.
 */
#include "host/cairo/vector_file.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <new>

#include "common/error.h"
#include "common/atomic_file.h"

namespace host {

namespace {
constexpr double kPointsPerPixel = 72.0 / 96.0;

// cairo's write callback: appends to the std::string `closure`.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  // An exception must not unwind through cairo's C frames, so it becomes a status.
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}
}  // namespace

VectorFile::VectorFile(VectorFormat format, int widthPx, int heightPx) : bytes_(std::make_unique<std::string>()) {
  if (widthPx < 1) widthPx = 1;
  if (heightPx < 1) heightPx = 1;
  if (format == VectorFormat::SVG) {
    target_ = cairo_svg_surface_create_for_stream(&append, bytes_.get(), widthPx, heightPx);
    cairo_svg_surface_set_document_unit(target_, CAIRO_SVG_UNIT_PX);
  } else {
    // A page 800 pixels wide becomes 600 points.
    target_ = cairo_pdf_surface_create_for_stream(&append, bytes_.get(), widthPx * kPointsPerPixel,
                                                  heightPx * kPointsPerPixel);
    // Drawing is in pixels; the device scale maps them to points.
    cairo_surface_set_device_scale(target_, kPointsPerPixel, kPointsPerPixel);
  }
  // On failure cairo returns an error surface, not null. The destructor doesn't run when a
  // constructor throws, so the surface is released here.
  if (cairo_surface_status(target_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target_);
    target_ = nullptr;
    common::raise(common::kOutOfMemory);
  }
}

VectorFile::~VectorFile() {
  // Once taken, the surface is its new owner's to destroy.
  if (!taken_ && target_) cairo_surface_destroy(target_);
}

cairo_surface_t* VectorFile::takeTarget() {
  if (taken_) common::raise(common::kInvalidArgument);
  taken_ = true;
  return target_;
}

void VectorFile::save(const std::string& path) const { common::writeFileAtomically(path, *bytes_, common::Durability::NoFlush); }

}  // namespace host
