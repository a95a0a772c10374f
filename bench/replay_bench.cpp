// Recorded games: how fast a long recording checks out on the headless host
// (what --verify does), how big a recording of 10 minutes of play is, and
// what recording costs a tick of play.
//   bench/replay_bench [runs]      (from the build directory; default 10)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/datadir.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/run_to_end.h"
#include "recorded_games.h"
#include "shell/program.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A game with Shields that the autopilot plays until 10 minutes of the
// program's own time have passed, or it ends.
RecordedScenario TenMinutes() {
  return {"ten_minutes", "", [](Director& d) {
            d.steps = {{Typed("4"), [](Autopilot& pilot) { pilot.shieldEvery = 3; }}};
            d.onTick = [](Director& director) {
              if (director.now >= 600 * int64_t{1000000}) throw ScriptEnded{};
            };
          }};
}

// The same run without the recorder: its ticks and real time.
double PlayWithoutRecording(const RecordedScenario& scenario, int64_t& ticks) {
  Director director;
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  scenario.script(director);
  ResetPlatform(director);
  SetProgramDataDirectory(QUENTARO_BUILD_DATA_DIR);
  const auto start = Clock::now();
  try {
    RunToEnd(director, RunProgram);
  } catch (const ScriptEnded&) {
  }
  ticks = director.ticks;
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("quentaro-replay-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  std::filesystem::current_path(scratch);

  Recording long_;
  std::string error;
  if (!LoadRecording(QUENTARO_RECORDINGS_DIR "/level_nine.qrec", long_, error)) {
    std::fprintf(stderr, "replay_bench: %s\n", error.c_str());
    return 1;
  }
  uint64_t ticks = 0;
  auto start = Clock::now();
  for (int i = 0; i < runs; ++i) {
    const PlaybackResult result = VerifyRecording(long_, QUENTARO_BUILD_DATA_DIR);
    if (result.kind != PlaybackResult::Kind::Same) {
      std::fprintf(stderr, "replay_bench: %s\n", result.message.c_str());
      return 1;
    }
    ticks += result.delays;
  }
  double took = Seconds(start);
  std::printf("checking level_nine.qrec %d times: %llu ticks in %.3f s, %.0f ticks per second\n",
              runs, static_cast<unsigned long long>(ticks), took, ticks / took);

  const RecordedScenario scenario = TenMinutes();
  start = Clock::now();
  const Recording recording = RecordScenario(scenario, QUENTARO_BUILD_DATA_DIR);
  const double recordingTook = Seconds(start);
  const size_t bytes = EncodeRecording(recording).size();
  std::printf("%.1f minutes of play: %zu keystrokes, %llu waits, %zu bytes (%.2f per keystroke)\n",
              recording.end.ms / 60000.0, recording.keystrokes.Count(),
              static_cast<unsigned long long>(recording.end.delays), bytes,
              static_cast<double>(bytes) / std::max<size_t>(1, recording.keystrokes.Count()));

  int64_t plainTicks = 0;
  double plain = 0;
  for (int i = 0; i < runs; ++i) plain += PlayWithoutRecording(scenario, plainTicks);
  double recorded = recordingTook;
  for (int i = 1; i < runs; ++i) {
    start = Clock::now();
    RecordScenario(scenario, QUENTARO_BUILD_DATA_DIR);
    recorded += Seconds(start);
  }
  std::printf("the same play %d times: %.1f us a tick without the recorder, %.1f us with it\n",
              runs, 1e6 * plain / (runs * plainTicks), 1e6 * recorded / (runs * plainTicks));

  std::filesystem::current_path("/");
  std::filesystem::remove_all(scratch);
}
