// The program in a web page. The page mounts the browser's stored files at
// /quentaro (the current directory, where the high scores live) and the
// driver directory, with the high-score table the game ships with, at /data.
#include <emscripten.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/datadir.h"
#include "platform/host/web/web_host.h"
#include "shell/program.h"

namespace {
WebHost* host = nullptr;
}

// The page calls this once per display frame.
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t* WebFrame() {
  return host != nullptr ? host->Frame() : nullptr;
}

int main() {
  static WebHost webHost;
  host = &webHost;
  SetProgramDataDirectory("/data");
  chdir("/quentaro");
  // A first visit starts from the high-score table the game ships with.
  std::error_code error;
  std::filesystem::copy_file("/data/QNTRHIGH.TXT", "QNTRHIGH.TXT",
                             std::filesystem::copy_options::skip_existing, error);
  SetHost(host);
  RunProgram();
}
