// Plays a recorded game on the headless host and writes the screen it ends
// on as a PNG, for the end-to-end test to hold the window's picture against:
//   final_screen RECORDING PNG
#include <cstdio>

#include "platform/hosts/test/test_host.h"
#include "recorded_games.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: final_screen RECORDING PNG\n");
    return 2;
  }
  if (!PlayRecordingFile(argv[1], QUENTARO_BUILD_DATA_DIR)) return 1;
  return SaveScreenPng(argv[2]) ? 0 : 1;
}
