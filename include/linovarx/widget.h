#pragma once
// The barcode control as a Qt widget (CMake: LinovarX::linovarx_qt, from
// find_package(LinovarX CONFIG COMPONENTS Qt)): host::qt::BarcodeWidget, with
// a Qt property for every property of the control. Forms made in Qt Designer
// include this header for it (the plugin under lib/qt6/plugins/designer).

#include "linovarx/linovarx.h"
#include "qt/barcode_widget.h"
#include "qt/qt_container.h"
