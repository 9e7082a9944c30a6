#pragma once
// The barcode control as a Qt widget (CMake: LinovarX::linovarx_qt, from
// find_package(LinovarX CONFIG COMPONENTS Qt)).

#include "linovarx/linovarx.h"
#include "qt/barcode_widget.h"
#include "qt/qt_container.h"
