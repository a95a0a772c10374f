// Loads the high scores, checks that they are the generation the file says,
// saves the next generation and writes its number on standard output, over
// and over, in the directory given, until it is killed. Exit code 3: the file
// it loaded was no whole generation.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "generations.h"
#include "platform/hosts/test/test_host.h"
#include "scores/high_score_file.h"

namespace {

bool Same(const HighScoreTable& a, const HighScoreTable& b) {
  for (int rank = 1; rank <= 10; ++rank) {
    if (a[rank].name != b[rank].name || a[rank].level != b[rank].level ||
        a[rank].score != b[rank].score) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) return 2;
  TestHost host;
  ResetPlatform(host);
  try {
    for (;;) {
      LoadHighScores();
      long generation = std::atol(highScores[1].name.c_str());
      if (!Same(highScores, GenerationTable(generation))) return 3;
      highScores = GenerationTable(generation + 1);
      SaveHighScores();
      std::string saved = std::to_string(generation + 1) + "\n";
      if (write(STDOUT_FILENO, saved.data(), saved.size()) != static_cast<ssize_t>(saved.size())) {
        return 2;
      }
    }
  } catch (const ProgramExit& exit) {
    std::fputs(host.standardOutput.c_str(), stderr);
    return exit.code;
  }
}
