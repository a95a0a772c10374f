// The save loop (crash/save_loop.cpp: the game's own high-score code and
// file layer) killed with SIGKILL at random moments, over and over: every
// time, the file is afterwards the generation saved last or the one being
// saved, whole, never a mix of the two, never cut short or empty. 50 trials;
// QUENTARO_CRASH_TRIALS=N for more.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "crash/generations.h"
#include "scores/high_score_file.h"
#include "scratch_directory.h"

extern char** environ;

namespace {

// Runs the save loop in `directory` for `us` microseconds and kills it; the
// generations it reported saved, one per line.
std::string RunAndKill(const std::string& directory, int us, int& status) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  char program[] = QUENTARO_SAVE_LOOP;
  std::string where = directory;
  char* argv[] = {program, where.data(), nullptr};
  pid_t pid;
  int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string reported;
  if (spawned == 0) {
    usleep(static_cast<useconds_t>(us));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    char chunk[4096];
    for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;) reported.append(chunk, got);
  }
  close(out[0]);
  return reported;
}

long LastReported(const std::string& reported, long otherwise) {
  size_t end = reported.rfind('\n');
  if (end == std::string::npos) return otherwise;
  size_t start = reported.rfind('\n', end - 1);
  return std::atol(reported.c_str() + (start == std::string::npos ? 0 : start + 1));
}

TEST(CrashSafetyTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const char* trialsSet = std::getenv("QUENTARO_CRASH_TRIALS");
  const int trials = trialsSet ? std::atoi(trialsSet) : 50;
  ScratchDirectory directory;
  const std::string file = (directory.path() / HighScoreFileName).string();
  WriteWholeFile(file, GenerationFile(0));
  std::mt19937 random(20261220);
  long generation = 0;  // in the file
  int killedBeforeTheFirstSave = 0, killedWithANewFileHalfDone = 0, killedAfterTheRename = 0;
  long filesBefore = 1;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    int status = 0;
    const int us = std::uniform_int_distribution<int>(0, 25000)(random);
    const std::string reported = RunAndKill(directory.path().string(), us, status);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the save loop ended by itself, exit code " << WEXITSTATUS(status);
    const long saved = LastReported(reported, generation);
    if (saved == generation) ++killedBeforeTheFirstSave;
    const std::string now = ReadWholeFile(file);
    if (now == GenerationFile(saved + 1)) {
      ++killedAfterTheRename;
      generation = saved + 1;
    } else {
      ASSERT_EQ(now, GenerationFile(saved)) << "killed after " << us << " us";
      generation = saved;
    }
    // A new file begun and not renamed stays behind under a name of its own.
    const long files = std::distance(std::filesystem::directory_iterator(directory.path()), {});
    if (files > filesBefore) ++killedWithANewFileHalfDone;
    filesBefore = files;
  }
  std::printf(
      "%d trials, %ld saves: killed before the first save %d, with a new file begun %d, "
      "between the rename and its report %d\n",
      trials, generation, killedBeforeTheFirstSave, killedWithANewFileHalfDone,
      killedAfterTheRename);
}

}  // namespace
