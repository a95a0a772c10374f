// Any bytes as the high-score file. Whatever they are, the loader fills the
// table or ends the program with error 106 and its report, and lets go of
// the file; the file read in small pieces gives what it gives in one piece;
// and a table it accepts is saved and loaded back as the same table.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_files.h"
#include "platform/format.h"
#include "platform/hosts/test/test_host.h"
#include "scores/high_score_file.h"
#include "timed.h"

namespace {

TestHost host;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Loads `bytes` in reads of at most `readSize`: the error that ended the
// program, or 0 and the table in `table`.
int Load(const std::string& bytes, size_t readSize, HighScoreTable& table) {
  memory_files::contents = bytes;
  memory_files::readSize = readSize;
  host.standardOutput.clear();
  highScores = {};
  int error = 0;
  try {
    LoadHighScores();
    table = highScores;
  } catch (const ProgramExit& exit) {
    error = exit.code;
    Require(host.standardOutput == "Runtime error 106 at 0000:0000.\n");
  }
  Require(memory_files::openFiles == 0);
  return error;
}

bool Same(const HighScoreEntry& a, const HighScoreEntry& b) {
  return a.name == b.name && a.level == b.level && a.score == b.score;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
  SetHost(&host);
  fileCalls = memory_files::Calls;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  HighScoreTable whole, pieces;
  int error = Load(bytes, bytes.size() + 1, whole);
  Require(error == 0 || error == 106);
  Require(Load(bytes, 1 + size % 127, pieces) == error);
  if (error != 0) return;
  for (int rank = 1; rank <= 10; ++rank) Require(Same(whole[rank], pieces[rank]));

  highScores = whole;
  SaveHighScores();
  const std::string saved = memory_files::contents;
  // Ten lines, each ending CR LF: no name holds a CR.
  size_t lines = 0;
  for (size_t at = saved.find('\r'); at != std::string::npos; at = saved.find('\r', at + 1)) {
    Require(at + 1 < saved.size() && saved[at + 1] == '\n');
    ++lines;
  }
  Require(lines == 10 && saved.ends_with("\r\n"));

  HighScoreTable back;
  Require(Load(saved, 1 + size % 61, back) == 0);
  for (int rank = 1; rank <= 10; ++rank) {
    HighScoreEntry expected = whole[rank];
    expected.name.resize(8, ' ');
    // A score is written as a whole number; one of more than 64 characters
    // reads back cut short.
    if (FormatReal(expected.score, 0, 0).size() > 64) continue;
    expected.score = std::nearbyint(expected.score);
    Require(Same(back[rank], expected));
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
