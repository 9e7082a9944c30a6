#pragma once
// LinovarX, the barcode control: everything a program needs to draw a
// barcode, through the control itself or in one call.
//
//   #include <linovarx/linovarx.h>
//
//   barcode::LinovarX control(...);            // or barcode::BarcodeImage
//   barcode::drawToFile(control, "label.png");
//
// Link liblinovarx (CMake: LinovarX::linovarx; pkg-config: linovarx).

#if __cplusplus < 202002L
#error "LinovarX needs C++20 (for example -std=c++20)"
#endif

#include "barcode/core/dispatch.h"
#include "barcode/core/drawing.h"
#include "barcode/core/linovarx.h"
#include "barcode/core/warnings.h"
#include "barcode/upcean/upcean.h"
#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "host/cairo/vector_file.h"
#include "host/container.h"
#include "host/json_store.h"
#include "linovarx/version.h"
