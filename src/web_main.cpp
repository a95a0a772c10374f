// The program in a web page. The page keeps the files of /quentaro (the
// current directory, where the high scores live) in the browser; the driver
// directory, with the high-score table the game ships with, is /data.
#include <emscripten.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/datadir.h"
#include "platform/game_in_progress.h"
#include "platform/host/web/web_host.h"
#include "shell/program.h"

namespace {
WebHost* host = nullptr;
}

// The page calls this at the display frame after the program asked for one.
extern "C" EMSCRIPTEN_KEEPALIVE const WebPicture* WebFrame() {
  return host != nullptr ? host->Frame() : nullptr;
}

// The page asks before it is closed while this is true.
extern "C" EMSCRIPTEN_KEEPALIVE bool WebGameInProgress() { return GameInProgress(); }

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
