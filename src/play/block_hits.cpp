#include "play/block_hits.h"

#include <string>

#include "platform/format.h"
#include "platform/graph.h"
#include "play/probe_points.h"
#include "setup/graphics_startup.h"
#include "sound/tunes.h"

namespace {

constexpr double RollOver = 1000000;
constexpr double ExtraDeflectorStep = 10000;
constexpr int16_t BlocksPerBoard = 128;
constexpr int16_t TopLevel = 9;

std::string LevelDigit(int16_t level) { return std::string(1, static_cast<char>('0' + level)); }

}  // namespace

void HitBlock(uint16_t colour, int16_t probe, int16_t ballX, GameState& game, double& score) {
  score += colour * 5 * game.level;

  if (score >= RollOver) {
    score = 0;
    BonusTune();
    game.extraAwarded = 0;
  }

  // Strictly above the step: a score of exactly 10,000 does not earn it yet.
  if (score > (game.extraAwarded + 1) * ExtraDeflectorStep) {
    ++game.extraAwarded;
    const int16_t livesBefore = game.lives;
    ++game.lives;
    PutImage(120 + 20 * livesBefore, 9, game.sprites.spareImage.data(), CopyPut);
    ExtraDeflectorTune();
  }

  ShowScore(score);

  ++game.blocksCleared;
  if (game.blocksCleared >= BlocksPerBoard) {
    game.newRound = true;
    BonusTune();
    SetColor(0);
    OutTextXY(65, 0, LevelDigit(game.level));
    if (game.level < TopLevel) ++game.level;
    game.blocksCleared = 0;
  }

  BounceClick();
  SetColor(maxColor);
  OutTextXY(65, 0, LevelDigit(game.level));

  // The block goes last, after its sounds: its column is the 40-pixel column
  // that holds the probe point, its row follows from its colour.
  const int16_t hitOffset = ProbePoints[probe].offsetX;
  const int16_t x = (ballX + hitOffset) / 40 * 40;
  const int16_t y = 299 + 20 * colour;
  PutImage(x, y, game.sprites.blockImage[colour].data(), XORPut);
}

void ShowScore(double score) {
  const std::string text = FormatReal(score, 6, 0);
  SetFillStyle(SolidFill, 0);
  Bar(565, 0, 640, 16);
  SetColor(maxColor);
  SetTextStyle(SansSerifFont, HorizDir, 1);
  SetTextJustify(RightText, TopText);
  OutTextXY(640, 0, text);
  SetTextJustify(LeftText, TopText);
}
