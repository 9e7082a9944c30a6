#pragma once
// The one way to draw through cairo on a surface whose pixels are also
// written directly. Boxes written straight into the pixels are told to
// cairo once, before cairo next draws or the pixels are handed out, and
// cairo is flushed before the next direct write after it drew. A drawing
// call that went to cairo without that would draw out of order with the
// pending boxes; so the cairo context is reachable only through a CairoDraw,
// whose constructor does the synchronisation. Internal, not installed.

#include <cairo.h>

namespace host {

// The surface's cairo context, held where no primitive can reach it except
// through a CairoDraw.
class CairoContext {
 public:
  CairoContext() = default;
  CairoContext(const CairoContext&) = delete;
  CairoContext& operator=(const CairoContext&) = delete;
  ~CairoContext() { reset(nullptr); }
  // Takes `cr` (owned from now on), destroying the one before.
  void reset(cairo_t* cr) {
    if (cr_) cairo_destroy(cr_);
    cr_ = cr;
  }
  explicit operator bool() const { return cr_ != nullptr; }
  // For pango to follow the target's font options and matrix: reading the
  // context, never drawing.
  cairo_t* forTextSetup() const { return cr_; }

 private:
  friend class CairoDraw;
  cairo_t* cr_ = nullptr;
};

// While one lives, cairo may draw on the target: everything pending in the
// pixels has been told to cairo, and the pixels are treated as cairo's (no
// longer known to be clean) from then on. `Sync` is the surface's part that
// does this (CairoSurface::Impl).
class CairoDraw {
 public:
  template <class Sync>
  explicit CairoDraw(Sync& surface, CairoContext& context) : cr_(context.cr_) {
    surface.cairoWillDraw();
  }
  CairoDraw(const CairoDraw&) = delete;
  CairoDraw& operator=(const CairoDraw&) = delete;
  cairo_t* cr() const { return cr_; }

 private:
  cairo_t* cr_;
};

}  // namespace host
