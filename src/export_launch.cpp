// quentaro --export hands over to quentaro-export, installed beside the game,
// which alone links the video libraries.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export_recorded_game.h"
#include "platform/program_file.h"

int StartExport(char** argv) {
  std::error_code error;
  const std::filesystem::path helper = ProgramFile(error).parent_path() / "quentaro-export";
  if (error) {
    std::fprintf(stderr, "quentaro: cannot export: %s\n", error.message().c_str());
    return 2;
  }
  std::fflush(nullptr);
  execv(helper.c_str(), argv);
  std::fprintf(stderr, "quentaro: cannot export: %s: %s\n", helper.c_str(), std::strerror(errno));
  return 2;
}
