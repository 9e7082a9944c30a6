#pragma once
// The chart control as a Qt widget, and its about box (CMake:
// Stelo::stelo_qt, from find_package(Stelo CONFIG COMPONENTS Qt)):
// host::qt::ChartWidget, with a Qt property for every property of the
// control. Forms made in Qt Designer include this header for it.

#include "qt/chart_widget.h"
#include "qt/frm_about.h"
#include "qt/qt_container.h"
#include "stelo/stelo.h"
