#include <filesystem>
#include <iostream>
#include <sstream>

#include "export_recorded_game.h"
#include "launcher/command_line.h"
#include "launcher/folders.h"
#include "launcher/remembered.h"
#include "platform/hosts/sdl/key_map.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/utf8_path.h"
#include "recorded_game_options.h"
#include "run_recording.h"
#include "shared_table.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  Settings settings;
  std::ostringstream warnings;
  ReadSettingsFile(SettingsFilePath(), settings, IsKeyName, warnings);
  std::cerr << warnings.str();
  // Full screen, mute and volume as the last run left them, unless the
  // command line says otherwise.
  settings.stateFile = StateFilePath();
  ApplyRemembered(settings.stateFile, settings);
  if (std::optional<int> exitCode =
          ParseCommandLine(argc, argv, settings, IsKeyName, std::cout, std::cerr)) {
    return *exitCode;
  }
  if (!settings.verify.empty()) return VerifyRecordedGame(settings.verify);
  if (!settings.exportFrom.empty()) return StartExport(argv);
  if (!settings.submit.empty()) return SubmitRecordingFile(settings.scoreServer, settings.submit);
  // Files named on the command line are where the player started the game.
  for (std::string* path : {&settings.record, &settings.playback}) {
    if (!path->empty()) *path = Utf8String(std::filesystem::absolute(Utf8Path(*path)));
  }
  if (std::optional<int> exitCode = EnterGameFolder(settings, std::cerr)) return *exitCode;
  if (settings.replays) return ListReplays(std::cout);
  if (std::optional<int> exitCode = CheckRecordingCanBeMade(settings.record, std::cerr)) {
    return *exitCode;
  }
  SdlHost host(settings);
  SetHost(&host);
  // The player sees the first warning about the settings in the window too.
  std::string warning = warnings.str().substr(0, warnings.str().find('\n'));
  warning.erase(0, warning.find(' ') + 1);  // "quentaro: "
  if (warning.starts_with(SettingsFilePath())) {
    warning = ShortPath(SettingsFilePath()) + warning.substr(SettingsFilePath().size());
  }
  host.NoteAtStart(warning);
  host.NoteAtStart(UnwritableFolderNote(settings));
  if (!settings.playback.empty()) {
    return PlayBackRecordedGame(host, settings.playback, settings.skipWaits == SkipWaits::Always);
  }
  if (settings.playbackRank > 0) {
    return PlayBackRank(host, settings.playbackRank, settings.skipWaits != SkipWaits::Never);
  }
  // Nothing is ever sent unless the player named a server.
  const bool share = !settings.scoreServer.empty();
  if (share) {
    StartSharing(settings.scoreServer, [&host](const std::string& note) { host.NoteSoon(note); });
  }
  const RunRecording recorded(host, settings.record, settings.keepReplays,
                              share ? ShareRun : std::function<void(const Recording&)>());
  RunProgram();
}
