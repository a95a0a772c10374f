// Pausing stops the program's clock: a game paused anywhere plays out exactly
// as without the pauses, and the speaker, silent while paused, sounds every
// tone for its whole length in all.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <random>
#include <vector>

#include "graphics_test_support.h"
#include "platform/crt.h"
#include "platform/hosts/common/host_clock.h"
#include "platform/hosts/common/pause_clock.h"
#include "platform/video.h"
#include "scores/high_score_file.h"
#include "scratch_directory.h"
#include "soak_game.h"
#include "speaker_log.h"

namespace {

// The desktop's clock, as the pausing host moves it.
int64_t desktopNow = 0;
int64_t DesktopNow() { return desktopNow; }

// The soak game's player on a host whose waits run on the desktop's clock,
// the clock's pauses coming where `pauses` puts them.
class PausingHost : public SoakHost {
 public:
  explicit PausingHost(uint32_t seed) : SoakHost(seed) { desktopNow = 0; }

  struct Pause {
    int64_t at, length;  // on the desktop's clock
  };
  std::deque<Pause> pauses;         // in time order
  std::vector<SpeakerEvent> heard;  // the speaker on the desktop's clock
  std::vector<Pause> taken;         // the pauses as they came
  std::vector<int64_t> waits;       // the deadlines of the program's waits

  void WaitUntil(int64_t deadline) override {
    waits.push_back(deadline);
    while (!pauses.empty() && pauses.front().at < clock_.RealTime(deadline)) {
      desktopNow = std::max(desktopNow, pauses.front().at);
      if (clock_.Pause(desktopNow)) heard.push_back({desktopNow, clock_.Heard()});
      taken.push_back({desktopNow, pauses.front().length});
      desktopNow += pauses.front().length;
      if (clock_.Resume(desktopNow)) heard.push_back({desktopNow, clock_.Heard()});
      pauses.pop_front();
    }
    desktopNow = std::max(desktopNow, clock_.RealTime(deadline));
    clock_.WaitEnded(deadline);
    now = clock_.Now();
  }

  void Speaker(int hz) override {
    SoakHost::Speaker(hz);
    clock_.SetTone(hz, [&](int64_t at) { heard.push_back({at, clock_.Heard()}); });
  }

 private:
  HostClock clock_{DesktopNow, 2000};
};

// Notes as a listener tells them apart: none of no length, and a note
// followed at once by the same tone is one note.
std::vector<HeardNote> Joined(const std::vector<TestHost::SpeakerEvent>& log) {
  std::vector<HeardNote> notes;
  for (const HeardNote& note : Notes(log)) {
    if (note.end == note.start) continue;
    if (!notes.empty() && notes.back().hz == note.hz && notes.back().end == note.start) {
      notes.back().end = note.end;
    } else {
      notes.push_back(note);
    }
  }
  return notes;
}

// The speaker as heard with the pauses cut out of the desktop's clock.
std::vector<HeardNote> WithoutPauses(const PausingHost& host) {
  std::vector<TestHost::SpeakerEvent> log;
  for (const TestHost::SpeakerEvent& event : host.heard) {
    int64_t at = event.at;
    for (const PausingHost::Pause& pause : host.taken) {
      if (pause.at < event.at) at -= std::min(pause.length, event.at - pause.at);
    }
    log.push_back({at, event.hz});
  }
  return Joined(log);
}

TEST(PauseClockTest, StandsStillWhilePausedAndGoesOnFromWhereItStopped) {
  PauseClock clock;
  EXPECT_EQ(clock.Now(1000), 1000);
  EXPECT_TRUE(clock.Pause(1500));
  EXPECT_FALSE(clock.Pause(1700));  // already paused: the first moment counts
  EXPECT_EQ(clock.Now(9000), 1500);
  EXPECT_TRUE(clock.Resume(9500));
  EXPECT_FALSE(clock.Resume(9600));
  EXPECT_EQ(clock.Now(9600), 1600);
  EXPECT_EQ(clock.RealTime(2000), 10000);
  clock.SetTone(440);
  clock.Pause(10000);
  EXPECT_EQ(clock.Heard(), 0);
  EXPECT_EQ(clock.Tone(), 440);
  clock.Resume(10100);
  EXPECT_EQ(clock.Heard(), 440);
}

TEST(PauseTest, ATonePausedMidNoteSoundsItsWholeLengthInAll) {
  PausingHost host(1);
  ResetPlatform(host);
  host.pauses = {{30000, 5000000}, {5060000, 1000}};
  Sound(440);
  Delay(100);
  NoSound();
  EXPECT_EQ(host.now, 100000);
  EXPECT_EQ(host.speaker, (std::vector<TestHost::SpeakerEvent>{{0, 440}, {100000, 0}}));
  EXPECT_EQ(host.heard,
            (std::vector<TestHost::SpeakerEvent>{
                {0, 440}, {30000, 0}, {5030000, 440}, {5060000, 0}, {5061000, 440}, {5101000, 0}}));
}

TEST(PauseTest, PausesAnywhereInWholeGamesChangeNothingTheGameSees) {
  ScratchDirectory directory;
  for (int16_t level : {1, 5, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    struct Played {
      std::vector<TestHost::SpeakerEvent> speaker;
      std::vector<uint8_t> screen;
      std::vector<int64_t> waits;
      int64_t now;
      std::vector<HeardNote> heard;
    } runs[2];
    for (int paused = 0; paused < 2; ++paused) {
      std::filesystem::remove(HighScoreFileName);
      PausingHost host(level);
      host.randomKeys = false;
      host.NewGame();
      host.missAfter = 1500;
      if (paused) {
        // Pauses of up to a second every few hundred milliseconds, at any
        // microsecond: in ticks, in tones, in the tunes and screens after.
        std::mt19937 random(level);
        for (int64_t at = 0; at < 600000000;) {
          at += std::uniform_int_distribution<int64_t>(1, 400000)(random);
          const int64_t length = std::uniform_int_distribution<int64_t>(1, 1000000)(random);
          host.pauses.push_back({at, length});
          at += length;
        }
      }
      StartTestGraphics(host);
      difficultyChosen = true;
      RunGame(level);
      if (paused) {
        EXPECT_GT(host.taken.size(), 100u);
      }
      const auto& pixels = Video().pixels;
      runs[paused] = {host.speaker,
                      std::vector<uint8_t>(&pixels[0][0], &pixels[0][0] + sizeof pixels),
                      host.waits, host.now, WithoutPauses(host)};
    }
    EXPECT_GT(runs[0].speaker.size(), 100u);
    EXPECT_TRUE(runs[0].speaker == runs[1].speaker);
    EXPECT_TRUE(runs[0].screen == runs[1].screen);
    EXPECT_TRUE(runs[0].waits == runs[1].waits);
    EXPECT_EQ(runs[0].now, runs[1].now);
    // The speaker as heard, pauses cut out, is the speaker the game played:
    // each pause silenced the tone and sounded it again.
    const std::vector<HeardNote> played = Joined(runs[0].speaker);
    ASSERT_EQ(runs[1].heard.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i) {
      EXPECT_EQ(runs[1].heard[i].hz, played[i].hz);
      EXPECT_EQ(runs[1].heard[i].start, played[i].start);
      EXPECT_EQ(runs[1].heard[i].end, played[i].end);
    }
  }
}

}  // namespace
