// One game of two that save at the same moment: in the folder given, enters
// and saves `saves` entries named for `player` (A or B) one after another,
// each as a game's name entry does. Exit code: 0, or the run-time error's.
//   save_player DIR PLAYER SAVES
#include <windows.h>

#include <cstdlib>
#include <string>

#include "saving_games.h"

int main(int argc, char** argv) {
  if (argc != 4 || chdir(argv[1]) != 0) return 2;
  const char player = argv[2][0];
  const int saves = std::atoi(argv[3]);
  TestHost host;
  ResetPlatform(host);
  try {
    for (int i = 1; i <= saves; ++i) {
      std::string name = std::string(1, player) + std::to_string(i);
      const int16_t rank =
          Enter({1000.0 * i + (player - 'A'), 1, name + std::string(8 - name.size(), ' ')});
      Sleep(i % 3);  // the name being typed
      if (rank != 0) SaveNewEntry(rank);
    }
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}
