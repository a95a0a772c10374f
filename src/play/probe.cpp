#include "play/probe.h"

#include <algorithm>

#include "platform/graph.h"
#include "play/block_hits.h"
#include "play/probe_points.h"
#include "play/shield_hits.h"
#include "sound/tunes.h"

void ProbeCollisions(GameState& game, double& score) {
  // Each probe reads the screen as the earlier ones left it (a block taken by
  // one reads black for the next) and sees the directions they set.
  const int16_t ballX = game.ballX;
  const int16_t ballY = game.ballY;
  for (int16_t probe = 1; probe <= 8; ++probe) {
    const ProbePoint& point = ProbePoints[probe];
    const uint16_t colour = GetPixel(ballX + point.offsetX, ballY + point.offsetY);
    if (colour == 0) continue;
    if (std::find(CollisionColours.begin(), CollisionColours.end(), colour) !=
        CollisionColours.end()) {
      DispatchHit(colour, probe, ballX, ballY, game, score);
    }
    // A Shield is passed on the way down.
    if (colour == 9 && game.dy == 1) continue;
    if (point.turnX != 0) game.dx = point.turnX;
    if (point.turnY != 0) game.dy = point.turnY;
  }
}

void DispatchHit(uint16_t colour, int16_t probe, int16_t ballX, int16_t ballY, GameState& game,
                 double& score) {
  if (colour >= 1 && colour <= 8) {
    HitBlock(colour, probe, ballX, game, score);
  } else if (colour == 9) {
    if (game.dy == -1) HitShield(probe, ballX, ballY, game.level, game.sprites, score);
  } else if (colour == 15) {
    BounceClick();
  }
}
