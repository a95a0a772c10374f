// The shared table's client where the build has no libcurl (Windows): it
// sends nothing and says so.
#include <cstdio>

#include "shared_table.h"

namespace {

constexpr const char* NotHere = "Shared table: this build of the game sends no runs";

}  // namespace

SubmitResult SubmitRun(const std::string&, const std::string&) {
  return {SubmitResult::Kind::NotSent, NotHere};
}

void StartSharing(const std::string&, std::function<void(const std::string&)> note) {
  note(NotHere);
}

void ShareRun(const Recording&) {}

int SubmitRecordingFile(const std::string&, const std::string&) {
  std::fprintf(stderr, "quentaro: %s\n", NotHere);
  return 1;
}
