/*
 * Runs a program against a recording without a window and returns how it ended. PlayHeadless
 * installs its host, starts the player and catches the PlaybackResult that HeadlessHost::Exit
 * throws in place of ending the process.
 */
#include "platform/host/replay/headless_host.h"

#include "platform/host/common/line_editor.h"
#include "platform/run_afresh.h"

std::optional<std::string> HeadlessHost::ReadTextLine() { return EditLine(text_); }

void HeadlessHost::Exit(int code) {
  // Only the program's own end comes here, and the player has judged it.
  throw PlaybackResult{PlaybackResult::Kind::Diverged,
                       "the program ended with code " + std::to_string(code), 0};
}

PlaybackResult PlayHeadless(const Recording& recording, void (*program)()) {
  Player player(recording, false);
  HeadlessHost host(player);
  SetHost(&host);
  StartRunAfresh();
  PlaybackResult result{PlaybackResult::Kind::Diverged, "", 0};
  player.Start();
  try {
    program();
    result.message = "the program returned without ending";
  } catch (const PlaybackResult& end) {
    // The throw has unwound program() by now, so stopping the player and clearing the host below
    // happen on this path too.
    result = end;
  }
  player.Stop();
  SetHost(nullptr);
  return result;
}
