#include <iostream>

#include "launcher/command_line.h"
#include "launcher/folders.h"
#include "platform/host/sdl/sdl_host.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  Settings settings;
  ReadSettingsFile(SettingsFilePath(), settings, std::cerr);
  if (std::optional<int> exitCode = ParseCommandLine(argc, argv, settings, std::cout, std::cerr)) {
    return *exitCode;
  }
  if (std::optional<int> exitCode = EnterGameFolder(settings, std::cerr)) return *exitCode;
  SdlHost host(settings);
  SetHost(&host);
  RunProgram();
}
