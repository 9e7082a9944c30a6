#pragma once
// Stelo, the bar and pie chart control, with the cairo surfaces it draws on.
//
//   #include <stelo/stelo.h>
//
// chart::version() gives the version of the library loaded at run time,
// STELO_VERSION_MAJOR ... the version of these headers. Link libstelo
// (CMake: Stelo::stelo; pkg-config: stelo).

#if __cplusplus < 202002L
#error "Stelo needs C++20 (for example -std=c++20)"
#endif

#include "chart/dispatch.h"
#include "chart/image.h"
#include "chart/stelo.h"
#include "common/error.h"
#include "host/cairo/cairo_surface.h"
#include "host/cairo/vector_file.h"
#include "host/container.h"
#include "host/json_store.h"
#include "stelo/version.h"
