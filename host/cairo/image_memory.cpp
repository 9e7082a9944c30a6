#include <cstdlib>

#include "common/error.h"
#include "host/cairo/surface_impl.h"

namespace host {

struct ImageMemory::Memory {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  ~Memory() { std::free(data); }
};

namespace {
const cairo_user_data_key_t kMemoryKey{};
}  // namespace

cairo_surface_t* ImageMemory::newImage(int widthPx, int heightPx, bool reusable) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, widthPx);
  if (stride <= 0) common::raise(common::kOutOfMemory);
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(heightPx);
  // Reused when the old image is the surface's alone and the memory is not
  // far larger than needed.
  const bool reuse = reusable && memory_ && memory_->size >= bytes && memory_->size / 4 <= bytes;
  std::shared_ptr<Memory> memory = memory_;
  if (!reuse) {
    memory = std::make_shared<Memory>();
    const std::size_t rounded = (bytes + 63) / 64 * 64;
    memory->data = static_cast<unsigned char*>(std::aligned_alloc(64, rounded));
    if (!memory->data) common::raise(common::kOutOfMemory);
    memory->size = rounded;
  }
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(memory->data, CAIRO_FORMAT_RGB24, widthPx, heightPx, stride);
  auto* hold = new std::shared_ptr<Memory>(memory);
  if (cairo_surface_set_user_data(image, &kMemoryKey, hold,
                                  [](void* p) { delete static_cast<std::shared_ptr<Memory>*>(p); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete hold;
    cairo_surface_destroy(image);
    common::raise(common::kOutOfMemory);
  }
  memory_ = std::move(memory);
  return image;
}

}  // namespace host
