// Starting graphics in a test: the driver file comes from the build's data
// directory, whatever the current directory holds.
#pragma once

#include <gtest/gtest.h>

#include "platform/datadir.h"
#include "platform/graph.h"
#include "platform/host/test/test_host.h"

inline void StartTestGraphics(TestHost& host) {
  ResetPlatform(host);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
}
