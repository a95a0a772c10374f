/*
 * Starts the recording's player, then runs the program until Exit throws ProgramExit; the player
 * judges the run from the exit code.
 */
#include "platform/hosts/replay/headless_host.h"

#include "platform/hosts/common/line_editor.h"
#include "platform/run_to_end.h"

std::optional<std::string> HeadlessHost::ReadTextLine() { return EditLine(text_); }

void HeadlessHost::Exit(int code) { throw ProgramExit{code}; }

PlaybackResult PlayHeadless(const Recording& recording, void (*program)()) {
  HeadlessHost host(recording);
  host.player.Start();
  return host.player.Outcome(RunToEnd(host, program));
}
