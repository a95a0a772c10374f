#include "platform/run_tap.h"

namespace {

RunTap* tap = nullptr;

}  // namespace

void SetRunTap(RunTap* runTap) { tap = runTap; }

RunTap* TheRunTap() { return tap; }
