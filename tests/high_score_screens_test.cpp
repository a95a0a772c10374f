#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics_test_support.h"
#include "platform/bitmap_fonts.h"
#include "platform/crt.h"
#include "platform/format.h"
#include "platform/graph.h"
#include "platform/video.h"
#include "scores/check_high_score.h"
#include "scores/default_colours.h"
#include "scores/enter_name.h"
#include "scores/high_score_file.h"
#include "scores/show_high_scores.h"
#include "scratch_directory.h"
#include "setup/graphics_startup.h"
#include "setup/palette.h"
#include "setup/settings.h"

using namespace std::string_literals;

namespace {

std::string Show(const HighScoreEntry& e) {
  return "[" + e.name + "] " + std::to_string(e.level) + " " + FormatReal(e.score, 0, 0);
}

// Scripts `keys` to arrive as soon as asked; a NUL makes the character after
// it the second code of an extended key.
void Type(TestHost& host, const std::string& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == 0) {
      host.ExtendedKey(static_cast<uint8_t>(keys[++i]));
    } else {
      host.Key(static_cast<uint8_t>(keys[i]));
    }
  }
}

// The name entry's key clicks: 1315 Hz for 5 ms.
std::vector<int64_t> Clicks(const TestHost& host) {
  std::vector<int64_t> at;
  const auto& s = host.speaker;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i].hz == 1315 && s[i + 1].hz == 0 && s[i + 1].at - s[i].at == 5000) at.push_back(s[i].at);
  }
  return at;
}

class HighScoreScreensTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTestGraphics(host); }

  // A file of ten entries R1..R10 scoring 1000, 900, ... 100.
  static void WriteFile() {
    for (int rank = 1; rank <= 10; ++rank) {
      highScores[rank] = {1100.0 - 100 * rank, 5, "R" + std::to_string(rank)};
    }
    SaveHighScores();
  }

  ScratchDirectory directory;
  TestHost host;
};

TEST_F(HighScoreScreensTest, AScoreEntersBelowEveryScoreNotLowerThanIt) {
  const struct {
    double score;
    int position;  // 0: does not qualify
  } cases[] = {{1001, 1}, {1000, 2}, {550, 6}, {101, 10}, {100, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    WriteFile();
    const std::string before = ReadWholeFile(HighScoreFileName);
    PutPixel(3, 3, 12);  // the GAME OVER screen stands for whatever is there
    difficultyChosen = true;
    if (c.position) Type(host, "New\r "s);
    CheckHighScore(c.score, 7);
    EXPECT_FALSE(difficultyChosen);
    EXPECT_TRUE(host.ScriptEmpty());
    if (c.position == 0) {
      EXPECT_EQ(ReadWholeFile(HighScoreFileName), before);
      EXPECT_EQ(GetPixel(3, 3), 12);  // nothing drawn
      continue;
    }
    LoadHighScores();
    for (int rank = 1; rank <= 10; ++rank) {
      int old = rank < c.position ? rank : rank - 1;  // the rank the entry had before
      if (rank == c.position) {
        EXPECT_EQ(highScores[rank].name, "New     ");
        EXPECT_EQ(highScores[rank].score, c.score);
        EXPECT_EQ(highScores[rank].level, 7);  // the level the game ended at
      } else {
        EXPECT_EQ(highScores[rank].name, ("R" + std::to_string(old) + "      ").substr(0, 8));
        EXPECT_EQ(highScores[rank].score, 1100 - 100 * old);
      }
    }
  }
}

TEST_F(HighScoreScreensTest, ANameIsTypedWithTheLeftArrowAsTheOnlyDelete) {
  const struct {
    std::string keys;
    const char* name;
  } cases[] = {
      {"\r", "        "},
      {"AB\0KC\r"s, "AC      "},
      {"ABCDEFGHIJ\r", "ABCDEFGH"},              // the ninth and tenth only click
      {"ABCDEFGHIJ\0KZ\r"s, "ABCDEFGZ"},         // the left arrow still works
      {"x\b\t\x1b\x01\x7f\xe9y\r", "xy      "},  // control keys and codes above 126
      {"\0Ka\0M\0S\0;\0Gb\r"s, "ab      "},      // other extended keys do nothing
      {" a B.c\r", " a B.c  "},                  // case, punctuation and blanks
      {"AB\0K\0K\0KC\r"s, "C       "},
      {"\0\r"s, "        "},  // an extended key with code 13 ends it too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.speaker.clear();
    for (int rank = 1; rank <= 10; ++rank) highScores[rank] = {0, 1, "old"};
    Type(host, c.keys);
    EnterName(500, 3, 4);
    EXPECT_EQ(highScores[4].name, c.name);
    EXPECT_EQ(highScores[4].score, 500);
    EXPECT_EQ(highScores[4].level, 3);
    size_t keystrokes = 0;
    for (char k : c.keys) keystrokes += k != 0;
    EXPECT_EQ(Clicks(host).size(), keystrokes);  // every keystroke clicks once
    EXPECT_TRUE(host.ScriptEmpty());
    EXPECT_FALSE(KeyPressed());
  }
}

TEST_F(HighScoreScreensTest, KeysTypedDuringTheTuneWaitForThePrompt) {
  host.Key('Z', 0, 1000000);
  host.Key(' ', 0, 2000000);
  host.Key('\r', 0, 3000000);
  EnterName(500, 3, 1);
  EXPECT_EQ(highScores[1].name, "Z       ");
  std::vector<int64_t> clicks = Clicks(host);
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_GT(clicks[0], 9000000);  // after the tune
  EXPECT_EQ(clicks[1], clicks[0] + 5000);
}

TEST_F(HighScoreScreensTest, MakesRoomBelowThePosition) {
  for (int position : {1, 10}) {
    for (int rank = 1; rank <= 10; ++rank) highScores[rank] = {0, 1, std::to_string(rank)};
    Type(host, "\r");
    EnterName(500, 3, static_cast<int16_t>(position));
    for (int rank = 1; rank <= 10; ++rank) {
      std::string expected = rank < position    ? std::to_string(rank)
                             : rank == position ? "        "
                                                : std::to_string(rank - 1);
      EXPECT_EQ(highScores[rank].name, expected) << position << " " << rank;
    }
  }
}

TEST_F(HighScoreScreensTest, ThePanelsMedalHasTheRanksRibbonInTheDefaultColours) {
  for (int16_t position : {1, 3, 6, 7}) {
    SCOPED_TRACE(position);
    SetGamePalette();
    Type(host, "\r");
    EnterName(500, 3, position);
    EXPECT_EQ(0, std::memcmp(Video().palette, DefaultEgaPalette, 16));
    EXPECT_EQ(GetPixel(85, 280), ribbonColour(position));
    EXPECT_EQ(GetPixel(85, 125), Yellow);  // the medal's top
    // The panel's arcs and lines close for its fills: the face and the depth
    // each fill to their outlines and no further.
    for (auto [x, y] : {std::pair{300, 380}, {300, 300}, {539, 370}, {530, 390}}) {
      EXPECT_EQ(GetPixel(x, y), LightGray) << x << "," << y;  // the face
    }
    for (auto [x, y] : {std::pair{180, 70}, {300, 100}, {580, 200}, {560, 80}}) {
      EXPECT_EQ(GetPixel(x, y), DarkGray) << x << "," << y;  // its depth
    }
    for (auto [x, y] :
         {std::pair{590, 380}, {0, 0}, {300, 401}, {541, 380}, {60, 110}, {600, 300}, {45, 125}}) {
      EXPECT_EQ(GetPixel(x, y), Black) << x << "," << y;  // around it
    }
  }
}

TEST_F(HighScoreScreensTest, RetypingAfterDeletingEverythingStartsAtTheSamePlace) {
  Type(host, "I\r");
  EnterName(500, 3, 2);
  std::vector<uint8_t> fresh(&Video().pixels[0][0], &Video().pixels[0][0] + 640 * 480);

  Type(host, "WM\0K\0KI\r"s);
  EnterName(500, 3, 2);
  std::vector<uint8_t> retyped(&Video().pixels[0][0], &Video().pixels[0][0] + 640 * 480);
  EXPECT_TRUE(fresh == retyped);
  SaveScreenPng((directory.outside() / "congratulations.png").string());
}

// The top-left corners of the pyramid's cards, by rank.
struct Card {
  int rank, x, y;
  uint16_t ribbon;
};
const Card Cards[] = {
    {1, 260, 112, Blue},  {2, 200, 174, Red},    {3, 320, 174, Red},  {4, 140, 236, White},
    {5, 260, 236, White}, {6, 380, 236, White},  {7, 80, 298, Green}, {8, 200, 298, Green},
    {9, 320, 298, Green}, {10, 440, 298, Green},
};

TEST_F(HighScoreScreensTest, RibbonColoursFollowTheRank) {
  for (const Card& card : Cards) EXPECT_EQ(ribbonColour(card.rank), card.ribbon) << card.rank;
}

// Whether `text` in the 8 x 8 font, centred on (cx, cy), stands there in
// `ink`, with no other `ink` in its character cells.
bool ShowsText(int cx, int cy, const std::string& text, uint16_t ink) {
  int left = cx - 4 * static_cast<int>(text.size()), top = cy - 4;
  for (size_t k = 0; k < text.size(); ++k) {
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        bool set = Font8x8[static_cast<uint8_t>(text[k])][row] & (0x80 >> col);
        int x = left + 8 * static_cast<int>(k) + col;
        if ((GetPixel(x, top + row) == ink) != set) return false;
      }
    }
  }
  return true;
}

TEST_F(HighScoreScreensTest, ThePyramidShowsEachRankOnItsCard) {
  // Nine lines: rank 10 comes out empty.
  std::string file = "NAME1   9 999999\r\n";
  for (int rank = 2; rank <= 9; ++rank) {
    file += "NAME" + std::to_string(rank) + "   " + std::to_string(10 - rank) + " " +
            FormatReal(1000 * (10 - rank), 6, 0) + "\r\n";
  }
  WriteWholeFile(HighScoreFileName, file);
  SetGamePalette();
  Type(host, "3");
  ShowHighScores();
  EXPECT_EQ(0, std::memcmp(Video().palette, DefaultEgaPalette, 16));
  SaveScreenPng((directory.outside() / "high_scores.png").string());
  EXPECT_FALSE(KeyPressed());  // the key that ended the screen is used up

  for (const Card& card : Cards) {
    SCOPED_TRACE(card.rank);
    const HighScoreEntry& entry = highScores[card.rank];
    EXPECT_EQ(GetPixel(card.x + 12, card.y + 10), Yellow);       // the medal
    EXPECT_EQ(GetPixel(card.x + 12, card.y + 40), card.ribbon);  // its ribbon
    EXPECT_EQ(GetPixel(card.x + 60, card.y + 2), DarkGray);      // the card's depth
    EXPECT_TRUE(ShowsText(card.x + 12, card.y + 20, std::to_string(card.rank), Black));
    EXPECT_TRUE(ShowsText(card.x + 60, card.y + 20, FormatReal(entry.score, 6, 0), Black));
    EXPECT_TRUE(ShowsText(card.x + 60, card.y + 34, std::to_string(entry.level), Black));
    EXPECT_TRUE(ShowsText(card.x + 65, card.y + 48, entry.name, Black));
  }
  EXPECT_EQ(highScores[1].score, 999999);
  EXPECT_EQ(Show(highScores[10]), "[] 0 0");
  // The first rim fill ran out into the background and over the headings.
  EXPECT_EQ(GetPixel(0, 0), LightGray);
  EXPECT_EQ(GetPixel(639, 479), LightGray);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_NE(GetPixel(x, y), LightBlue) << x << "," << y;
  }
  // What the screen leaves behind for the menu.
  EXPECT_EQ(GetColor(), Blue);
}

TEST_F(HighScoreScreensTest, AFirstEntryWithoutAFileCreatesItAndTheNextRunShowsIt) {
  Type(host, "Ada\r ");
  CheckHighScore(2000, 4);  // above the shipped table's tenth
  EXPECT_EQ(ReadWholeFile(HighScoreFileName).size(), 180u);

  TestHost nextRun;
  StartTestGraphics(nextRun);
  highScores = {};
  nextRun.Key(' ');
  ShowHighScores();
  const Card& tenth = Cards[9];
  EXPECT_TRUE(ShowsText(tenth.x + 65, tenth.y + 48, "Ada     ", Black));
  EXPECT_TRUE(ShowsText(tenth.x + 60, tenth.y + 20, "  2000", Black));
}

TEST_F(HighScoreScreensTest, AnExtendedKeyLeavesItsSecondCodeForTheMenu) {
  WriteFile();
  host.ExtendedKey('M');
  ShowHighScores();
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'M');
}

}  // namespace
