#include "platform/host/sdl/sdl_host.h"
#include "shell/program.h"

int main() {
  SdlHost host;
  SetHost(&host);
  RunProgram();
}
