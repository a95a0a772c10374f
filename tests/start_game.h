// Graphics started on the test host as the program starts them, for the
// tests and the benchmarks: the graphics library with the build's driver
// directory as the program's own, whatever the current directory holds, and
// the screen recorded as the program's start-up records it.
#pragma once

#include "platform/hosts/test/test_host.h"
#include "setup/graphics_startup.h"

// False when the graphics library cannot start.
inline bool StartGameGraphics(TestHost& host) {
  if (!StartGraphicsOnTestHost(host, QUENTARO_BUILD_DATA_DIR)) return false;
  RecordScreen();
  return true;
}
