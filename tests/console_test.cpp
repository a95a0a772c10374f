/*
 * Checks keyboard, clock, speaker, input and random numbers against a TestHost, whose time is
 * virtual and counted in microseconds. Keystrokes are pushed straight into the buffer or scripted
 * on the host for a later moment.
 */
#include <gtest/gtest.h>

#include "platform/crt.h"
#include "platform/hosts/test/test_host.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "program_exit.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(host); }
  TestHost host;
};

TEST_F(ConsoleTest, BufferHoldsFifteenKeystrokesAndDropsTheSixteenth) {
  for (int i = 0; i < KeyboardBufferSize; ++i) {
    EXPECT_TRUE(PushKeystroke({static_cast<uint8_t>('a' + i), 0}));
  }
  // The loop has pushed a to o. The refused z must not displace any of them, as the string read
  // back shows.
  EXPECT_FALSE(PushKeystroke({'z', 0}));
  std::string read;
  while (KeyPressed()) read += ReadKey();
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST_F(ConsoleTest, ExtendedKeyIsOneKeystrokeReadAsZeroThenScanCode) {
  PushKeystroke({0, 'M'});
  EXPECT_EQ(KeystrokesWaiting(), 1);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code is still waiting
  EXPECT_EQ(ReadKey(), 'M');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(ConsoleTest, BusyWaitRunsVirtualTimeToTheNextScriptedKey) {
  host.Key('x', 0, 250000);
  while (!KeyPressed()) {
  }
  EXPECT_EQ(host.now, 250000);
  EXPECT_EQ(ReadKey(), 'x');
  // The script has run out, so the host throws rather than let the loop spin forever.
  EXPECT_THROW(while (!KeyPressed()){}, ScriptEnded);
}

TEST_F(ConsoleTest, SingleKeyPressedPerTickDoesNotAdvanceTime) {
  host.Key('x', 0, 100000);
  EXPECT_FALSE(KeyPressed());
  Delay(37);
  // Only Delay has moved the clock, to 37000, short of the key due at 100000.
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(host.now, 37000);
}

TEST_F(ConsoleTest, SpeakerEventsAreTimeStamped) {
  Sound(1315);
  Delay(4);
  NoSound();
  EXPECT_EQ(host.speaker, (std::vector<TestHost::SpeakerEvent>{{0, 1315}, {4000, 0}}));
}

TEST_F(ConsoleTest, EndOfConsoleInputIsARunTimeError) {
  host.EndInput();
  ExpectRunTimeError(host, 100, [] { ReadLn(); });
}

TEST(RandomTest, FirstTenResultsFollowTheGenerator) {
  // seed := seed * 134775813 + 1 (mod 2^32), result := seed * 2 div 2^32; the
  // seeds run 1, 134775814, 3698175007, 870078620, 1172187917, 2884733762,
  // 1368768587, 694906232, 1598751577, 1828254910.
  RandSeed = 0;
  std::vector<int> results;
  for (int i = 0; i < 10; ++i) results.push_back(Random(2));
  // The third result, for example, is 3698175007 * 2 div 2^32 = 1.
  EXPECT_EQ(results, (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(RandSeed, 1828254910u);
}

}  // namespace
