/*
 * Swaps the current tap and file calls as a pair; nested installations must end in reverse order.
 */
#include "platform/run_tap.h"

namespace {

RunTap* tap = nullptr;

}  // namespace

RunTap* TheRunTap() { return tap; }

TapInstalled::TapInstalled(RunTap& runTap, const FileCalls& calls)
    : tapBefore_(tap), callsBefore_(fileCalls) {
  tap = &runTap;
  fileCalls = calls;
}

TapInstalled::~TapInstalled() {
  tap = tapBefore_;
  fileCalls = callsBefore_;
}
