/*
 * Plays single tones and whole tunes on a test host with a virtual clock, then compares what
 * reached the speaker and how much time passed. Playing adds timestamped events to the host's
 * speaker log and moves its clock on, and Notes turns the log into notes with a start and an end.
 * Log and clock count microseconds, so the millisecond figures are multiplied by 1000.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/hosts/test/test_host.h"
#include "sound/tone.h"
#include "sound/tunes.h"
#include "speaker_log.h"

namespace {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(host); }
  TestHost host;
};

TEST_F(SoundTest, PlayToneFrequenciesAndTimeSplits) {
  struct Case {
    int16_t octave, note, duration, style;
    int hz;
    int64_t soundingMs, totalMs;
  };
  // The style splits the duration into tone and silence: 133 ms in style 2 sounds for 67 and is
  // silent for 66, 190 ms in style 1 sounds for 143 and is silent for 47.
  const Case cases[] = {
      {1, 1, 4, 0, 65, 4, 4},       {2, 1, 4, 0, 131, 4, 4},      {3, 1, 4, 0, 261, 4, 4},
      {3, 0, 4, 0, 261, 4, 4},  // note 0 sounds as note 1
      {3, 10, 4, 0, 439, 4, 4},     {4, 1, 4, 0, 522, 4, 4},      {5, 5, 4, 0, 1315, 4, 4},
      {3, 1, 100, 2, 261, 50, 100}, {3, 1, 133, 2, 261, 67, 133}, {3, 1, 190, 1, 261, 143, 190},
      {3, 1, 100, 4, 261, 0, 4},  // all silence: shortened to 4 ms, on and straight off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.octave << "," << c.note << "," << c.duration << "," << c.style);
    // The cases share one host: the log is emptied so that Notes sees a single call, but the clock
    // runs on, so its start is kept.
    host.speaker.clear();
    int64_t start = host.now;
    PlayTone(c.octave, c.note, c.duration, c.style);
    std::vector<HeardNote> notes = Notes(host.speaker);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hz, c.hz);
    EXPECT_EQ(notes[0].Length(), c.soundingMs * 1000);
    EXPECT_EQ(host.now - start, c.totalMs * 1000);
  }
}

TEST_F(SoundTest, DurationZeroLeavesTheToneOnAndReturnsAtOnce) {
  PlayTone(5, 5, 0, 0);
  EXPECT_EQ(host.speaker, (std::vector<TestHost::SpeakerEvent>{{0, 1315}}));
  EXPECT_EQ(host.now, 0);
}

TEST_F(SoundTest, TunesPlayTheirNotesForTheirLength) {
  struct Tune {
    const char* name;
    std::function<void()> play;
    std::vector<int> hz;
    int64_t totalMs;
  };
  std::vector<int> gameOver = {87, 82, 78, 73, 69, 65, 65};
  for (int i = 0; i < 50; ++i) gameOver.insert(gameOver.end(), {261, 293, 1476});
  const Tune tunes[] = {
      {"BounceClick", BounceClick, {329, 164, 1315}, 15},
      {"BonusTune", BonusTune, {391, 439, 493, 522, 493, 439, 493, 439, 414, 391, 522, 261}, 1900},
      {"ExtraDeflectorTune", ExtraDeflectorTune, {261, 329, 391, 522, 391, 522}, 1199},
      {"GameOverTune", GameOverTune, gameOver, 4870},
      {"CongratulationsTune",
       CongratulationsTune,
       {131, 131, 131, 131, 98,  131, 146, 164, 164, 164, 164, 131, 164, 174, 196,
        196, 219, 196, 174, 196, 196, 185, 196, 219, 207, 219, 233, 246, 261},
       9199},
  };
  for (const Tune& tune : tunes) {
    SCOPED_TRACE(tune.name);
    ResetPlatform(host);
    host.speaker.clear();
    host.now = 0;
    tune.play();
    EXPECT_EQ(Frequencies(Notes(host.speaker)), tune.hz);
    EXPECT_EQ(host.now, tune.totalMs * 1000);
    // A last tone left on would still match by frequency, so the final event itself must be a
    // switch-off.
    EXPECT_EQ(host.speaker.back().hz, 0) << "the speaker is left silent";
  }
}

TEST_F(SoundTest, GameOverTuneWaitsBeforeAndAfterItsLongNote) {
  GameOverTune();
  std::vector<HeardNote> notes = Notes(host.speaker);
  // The long note ends at 500000 + 1400000 = 1900000, which leaves 200 ms of silence before the
  // next one.
  EXPECT_EQ(notes[0].start, 500000);
  EXPECT_EQ(notes[0].Length(), 1400000);
  EXPECT_EQ(notes[1].start, 2100000);
}

}  // namespace
