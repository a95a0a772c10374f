// Starting graphics in a test: the driver file comes from the build's data
// directory, whatever the current directory holds.
#pragma once

#include <gtest/gtest.h>

#include "platform/host/test/test_host.h"

inline void StartTestGraphics(TestHost& host) {
  ASSERT_TRUE(StartGraphicsOnTestHost(host, QUENTARO_BUILD_DATA_DIR));
}
