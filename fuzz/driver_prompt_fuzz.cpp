// Any bytes as the lines typed at the driver prompt (a line each up to LF;
// the first 64), with no driver file in the built-in directory, the current
// directory or the program's data directory, and one in "d". Each failed
// attempt writes the two-line message and an empty line and reads a line;
// graphics starts at the first line whose first 40 characters name "d", with
// or without a closing "/" or "\"; when the lines run out, the program ends
// with error 100.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/datadir.h"
#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "platform/video.h"
#include "setup/graphics_startup.h"
#include "timed.h"

namespace fs = std::filesystem;

namespace {

TestHost host;
bool ready = false;
std::string emptyDirectory;  // the program's data directory

void Require(bool condition) {
  if (!condition) std::abort();
}

// Makes a scratch directory the current one, with the driver file in "d"
// and an empty data directory.
void SetUp() {
  char pattern[] = "/tmp/quentaro-prompt-fuzz-XXXXXX";
  Require(mkdtemp(pattern) != nullptr);
  Require(chdir(pattern) == 0);
  Require(mkdir("d", 0700) == 0 && mkdir("empty", 0700) == 0);
  FILE* f = std::fopen("d/VGA.DRV", "wb");
  Require(f != nullptr);
  std::fputs("QUENTARO VIDEO DRIVER\nwidth 640\nheight 480\ncolors 16\n", f);
  Require(std::fclose(f) == 0);
  emptyDirectory = fs::absolute("empty").string();
  static std::string root = pattern;
  std::atexit([] { fs::remove_all(root); });
  ready = true;
}

// Does `typed` name the directory "d", as the driver prompt reads it?
bool NamesTheDriverDirectory(std::string typed) {
  if (!typed.empty() && (typed.back() == '/' || typed.back() == '\\')) typed.pop_back();
  if (typed.empty() || typed.find('\0') != std::string::npos) return false;
  std::error_code error;
  return fs::equivalent(fs::path(typed) / "VGA.DRV", "d/VGA.DRV", error);
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (!ready) SetUp();
  std::vector<std::string> lines;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= bytes.size() && lines.size() < 64;) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }

  ResetPlatform(host);
  SetProgramDataDirectory(emptyDirectory);
  host = TestHost();
  for (const std::string& line : lines) host.Line(line);
  host.EndInput();
  int exitCode = 0;
  try {
    StartGraphics();
  } catch (const ProgramExit& exit) {
    exitCode = exit.code;
  }

  size_t attempts = 0;  // lines read
  while (attempts < lines.size() && !NamesTheDriverDirectory(lines[attempts].substr(0, 40))) {
    ++attempts;
  }
  const bool started = attempts < lines.size();
  if (started) ++attempts;
  Require(started ? exitCode == 0 && Video().graphicsMode && maxX == 639 && maxY == 479
                  : exitCode == 100 && host.standardOutput == "Runtime error 100 at 0000:0000.\n");
  const size_t failures = started ? attempts : attempts + 1;
  Require(host.textLines.size() == 3 * failures - (started ? 0 : 1));
  for (size_t i = 0; i < host.textLines.size(); ++i) {
    static const std::string Message[] = {"CANNOT FIND BGI DRIVER.  PLEASE ENTER THE FULL PATH TO",
                                          "THE DRIVER USING THE STANDARD DOS FORMAT.", ""};
    Require(host.textLines[i] == Message[i % 3]);
  }
  if (started) CloseGraph();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return timed::Run(data, size, FuzzOne);
}
