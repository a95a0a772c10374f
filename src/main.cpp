#include <filesystem>
#include <iostream>

#include "launcher/command_line.h"
#include "launcher/folders.h"
#include "platform/host/sdl/key_map.h"
#include "platform/host/sdl/sdl_host.h"
#include "recorded_game_options.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  Settings settings;
  ReadSettingsFile(SettingsFilePath(), settings, IsKeyName, std::cerr);
  if (std::optional<int> exitCode =
          ParseCommandLine(argc, argv, settings, IsKeyName, std::cout, std::cerr)) {
    return *exitCode;
  }
  if (!settings.verify.empty()) return VerifyRecordedGame(settings.verify);
  // Files named on the command line are where the player started the game.
  for (std::string* path : {&settings.record, &settings.playback}) {
    if (!path->empty()) *path = std::filesystem::absolute(*path).string();
  }
  if (std::optional<int> exitCode = EnterGameFolder(settings, std::cerr)) return *exitCode;
  SdlHost host(settings);
  SetHost(&host);
  if (!settings.playback.empty()) return PlayBackRecordedGame(host, settings.playback);
  if (settings.playbackRank > 0) return PlayBackRank(host, settings.playbackRank);
  RecordRun(settings.record, settings.keepReplays);
  RunProgram();
}
