#include "play/keys.h"

#include <gtest/gtest.h>

#include "platform/crt.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "play_fixture.h"
#include "sound/tone.h"

namespace {

using KeysTest = PlayTest;

// The Deflector is on the screen at `x` and nowhere else in its band.
void ExpectDeflectorAt(int16_t x) {
  for (int16_t c = 0; c <= 639; ++c) {
    EXPECT_EQ(GetPixel(c, 39), c >= x && c < x + 40 ? 15 : 0) << "column " << c;
  }
}

TEST_F(KeysTest, ArrowStepShrinksWithTheLevelAndCtrlArrowIsForty) {
  const int16_t arrowStep[10] = {0, 20, 18, 17, 15, 14, 12, 11, 9, 8};
  for (int16_t level = 1; level <= 9; ++level) {
    SCOPED_TRACE(level);
    Serve(level);
    const struct {
      uint8_t scan;
      int expected;
    } cases[] = {{'M', 300 + arrowStep[level]}, {'K', 300}, {'s', 260}, {'t', 300}};
    for (const auto& c : cases) {
      PushKeystroke({0, c.scan});
      HandleKeys(game);
      EXPECT_EQ(game.deflectorX, c.expected) << "scan " << c.scan;
    }
    ExpectDeflectorAt(300);
  }
}

TEST_F(KeysTest, DeflectorStopsAtZeroAndAtMaxXMinusForty) {
  const struct {
    int16_t from;
    uint8_t scan;
    int16_t to;
  } cases[] = {{5, 'K', 0},     {0, 'K', 0},     {30, 's', 0},   {590, 'M', 599},
               {599, 'M', 599}, {570, 't', 599}, {580, 'K', 560}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.scan);
    Serve();
    PutImage(300, 39, game.sprites.deflectorImage.data(), XORPut);
    game.deflectorX = c.from;
    PutImage(c.from, 39, game.sprites.deflectorImage.data(), XORPut);
    PushKeystroke({0, c.scan});
    HandleKeys(game);
    EXPECT_EQ(game.deflectorX, c.to);
    ExpectDeflectorAt(c.to);
  }
}

TEST_F(KeysTest, OneKeyATickAndKeysWithoutAnActionAreConsumed) {
  Serve();
  host.ExtendedKey('M');
  host.ExtendedKey('M');
  host.ExtendedKey('H');  // up arrow
  host.Keys("a\r");
  Tick();
  EXPECT_EQ(game.deflectorX, 320);
  Tick();
  EXPECT_EQ(game.deflectorX, 340);
  std::vector<uint8_t> before(&Video().pixels[0][0], &Video().pixels[0][0] + 640 * 60);
  for (int i = 0; i < 3; ++i) {
    HandleKeys(game);  // the up arrow, "a" and Enter: one each, nothing done
    EXPECT_EQ(std::vector<uint8_t>(&Video().pixels[0][0], &Video().pixels[0][0] + 640 * 60),
              before);
  }
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(game.deflectorX, 340);
  EXPECT_FALSE(game.quit);
  EXPECT_TRUE(host.speaker.empty());
}

TEST_F(KeysTest, SpaceDropsAShieldUnderTheDeflectorWithItsSound) {
  Serve();
  ClearBlocks();
  // An older Shield to the left, overlapped by the new one, and the ball
  // inside the new one's rectangle.
  PutImage(280, 304, game.sprites.shieldImage.data(), CopyPut);
  PlaceBall(322, 308, 1, -1);
  PushKeystroke({' ', 57});
  HandleKeys(game);

  // The ball shows over the Shield by XOR, so taking it off leaves the Shield whole.
  EXPECT_EQ(GetPixel(322, 308), 15 ^ game.sprites.shieldImage[4 + 4 * 40 + 22]);
  PutImage(317, 303, game.sprites.ballImage.data(), XORPut);
  EXPECT_TRUE(Shows(300, 304, 40, 11, game.sprites.shieldImage));
  for (int16_t y = 304; y <= 314; ++y) EXPECT_EQ(GetPixel(280, y), 9);  // the old one's left edge

  std::vector<int> drop;
  for (int i = 0; i < 5; ++i) drop.insert(drop.end(), {658, 131, 329});
  EXPECT_EQ(Tones(), drop);
  EXPECT_EQ(host.now, 15 * 5000);
}

}  // namespace
