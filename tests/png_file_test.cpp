// Print Screen's pictures: written whole or not at all, and never over a
// file that is there.
#include "platform/hosts/png_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Listing() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NewPngTest, WholeOrNotAtAllAndNeverOverAFile) {
  ScratchDirectory directory;
  auto video = std::make_unique<VideoMemory>();
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) video->pixels[y][x] = (x * y + x / 3) % 16;
  }
  std::copy(std::begin(DefaultEgaPalette), std::end(DefaultEgaPalette), video->palette);

  EXPECT_EQ(WriteNewPng("a.png", *video), NewPngResult::Written);
  EXPECT_EQ(ReadWholeFile("a.png").substr(0, 8), "\x89PNG\r\n\x1a\n");

  WriteWholeFile("b.png", "the player's own");
  EXPECT_EQ(WriteNewPng("b.png", *video), NewPngResult::Taken);
  EXPECT_TRUE(ReadWholeFile("b.png") == "the player's own") << "a file written over";

  // A disk that fills up after a few hundred bytes: a child whose files may
  // grow no further.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(WriteNewPng("c.png", *video) == NewPngResult::Failed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the full disk went unnoticed";
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.png", "b.png"}));
}

}  // namespace
