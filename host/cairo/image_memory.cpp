#include <cstdlib>

#include "common/error.h"
#include "host/cairo/surface_impl.h"

namespace host {

namespace {
// The pixel memory of the last surface a thread destroyed, kept for the next
// one it makes: a host that makes a new control per label (drawToBytes, a
// Python Barcode(...) per label) then maps no fresh pages for each picture.
// Plain data, so that it stays usable while the thread ends: a surface
// destroyed after the thread's cleanup ran frees its memory itself.
struct SpareMemory {
  static constexpr std::size_t kLargest = 16u << 20;  // larger blocks are freed
  unsigned char* data;
  std::size_t size;
  bool closed;  // the thread is ending: nothing more is kept
  // A block of at least `bytes` and at most 4 times as many, or null.
  unsigned char* take(std::size_t bytes, std::size_t& taken) {
    if (!data || size < bytes || size / 4 > bytes) return nullptr;
    unsigned char* d = data;
    taken = size;
    data = nullptr;
    size = 0;
    return d;
  }
  void give(unsigned char* d, std::size_t s) {
    if (closed || s > kLargest || (data && size >= s)) {
      std::free(d);
      return;
    }
    std::free(data);
    data = d, size = s;
  }
};
thread_local SpareMemory spare{nullptr, 0, false};
// Frees the spare block when the thread ends.
struct SpareCleanup {
  ~SpareCleanup() {
    std::free(spare.data);
    spare = {nullptr, 0, true};
  }
};
thread_local SpareCleanup spareCleanup;
}  // namespace

struct ImageMemory::Memory {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  ~Memory() {
    (void)&spareCleanup;  // the thread frees what it keeps when it ends
    spare.give(data, size);
  }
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
    memory->data = spare.take(rounded, memory->size);
    if (!memory->data) {
      memory->data = static_cast<unsigned char*>(std::aligned_alloc(64, rounded));
      if (!memory->data) common::raise(common::kOutOfMemory);
      memory->size = rounded;
    }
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
