// quentaro-export: a recorded game made into a video, as `quentaro --export`
// asks for it (the game starts this program, so that the game itself never
// loads the video libraries).
#include <iostream>

#include "export_recorded_game.h"
#include "launcher/command_line.h"

int main(int argc, char** argv) {
  Settings settings;
  // The game has checked the keys; no key plays a part in a video.
  auto anyKey = [](std::string_view) { return true; };
  if (std::optional<int> exitCode =
          ParseCommandLine(argc, argv, settings, anyKey, std::cout, std::cerr)) {
    return *exitCode;
  }
  if (settings.exportFrom.empty()) {
    std::cerr << "quentaro-export: --export FILE VIDEO says what to make; try 'quentaro --help'\n";
    return 2;
  }
  return ExportRecordedGame(settings.exportFrom, settings.exportTo, settings.exportHeight);
}
