#pragma once
// A control on a recording surface in a recording container (design mode).

#include <gtest/gtest.h>

#include "barcode/core/linovarx.h"
#include "common/error.h"
#include "host/container.h"
#include "tests/support/errors.h"
#include "tests/support/recording_surface.h"

namespace barcode_test {

class ControlTest : public testing::Test {
 protected:
  ControlTest() : surface(200, 120), control(surface, container) {}

  barcode::State& st() { return control.state(); }

  testsupport::RecordingSurface surface;
  host::RecordingContainer container{false};
  barcode::LinovarX control;
};

using testsupport::errorOf;

}  // namespace barcode_test
