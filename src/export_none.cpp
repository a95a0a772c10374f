// quentaro --export where the build has no video libraries: it says so.
#include <cstdio>

#include "export_recorded_game.h"

int StartExport(char**) {
  std::fprintf(stderr, "quentaro: this build of the game makes no videos\n");
  return 2;
}
