#include "play/shield_hits.h"

#include "platform/graph.h"
#include "play/block_hits.h"
#include "play/probe_points.h"
#include "setup/graphics_startup.h"
#include "sound/tunes.h"

void HitShield(int16_t probe, int16_t ballX, int16_t ballY, int16_t level, const SpriteSet& sprites,
               double& score) {
  score -= 5 * level;
  if (score < 0) score = 0;
  ShowScore(score);
  BounceClick();

  // 40 columns of the band centred on the probe point, shifted, not
  // shortened, at the screen's sides. Shields are recorded nowhere but on
  // the screen, so a Shield hit off its middle keeps a piece.
  const int16_t hitOffset = ProbePoints[probe].offsetX;
  int16_t x = ballX + hitOffset - 20;
  if (x < 0) {
    x = 0;
  } else if (x > maxX - 40) {
    x = maxX - 40;
  }
  PutImage(x, 304, sprites.blankImage.data(), CopyPut);
  // The gap may have cut into the ball; it is drawn again whole, by copy.
  PutImage(ballX - 5, ballY - 5, sprites.ballImage.data(), CopyPut);
}
