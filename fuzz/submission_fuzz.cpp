// Any bytes as a run sent to the score server, as they are and with their
// last 8 bytes made the checksum of the rest: the server's check of a run
// (decoding, the ticks cap, the replay through the whole game, the entries
// taken from its saves) never crashes or hangs, and answers either a one-line
// reason or entries the game could have made, each shown safely in JSON.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/datadir.h"
#include "resigned.h"
#include "server/escape.h"
#include "server/run_check.h"
#include "shell/program.h"
#include "timed.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void Try(std::string_view bytes) {
  // Short runs only: a long one is the ticks cap's to refuse.
  const RunCheck check = CheckRun(bytes, {20000, 10}, RunProgram);
  if (!check.ok) {
    Require(!check.reason.empty() && check.reason.find('\n') == std::string::npos);
    return;
  }
  Require(!check.entries.empty());
  for (const SavedEntry& e : check.entries) {
    Require(e.score >= 0 && e.score < 1000000 && e.level >= 1 && e.level <= 9);
    Require(e.name.size() <= 8 * 3);
    const std::string json = JsonText(e.name);
    Require(json.find_first_of("<>&\n\r") == std::string::npos);
  }
}

void FuzzOne(const uint8_t* data, size_t size) {
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  TryAsIsAndResigned(data, size, Try);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
