#pragma once
// The file formats a control's picture is written in: BMP and PNG from its
// pixels, SVG and PDF as vectors (boxes and lines as paths, text as text).

namespace host {

enum class ImageFormat { BMP, PNG, SVG, PDF };

}  // namespace host
