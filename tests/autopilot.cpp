#include "autopilot.h"

#include <algorithm>
#include <utility>

#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr int16_t maxDeflectorX = ScreenWidth - 1 - 40;
constexpr int16_t leftWallX = 7, rightWallX = ScreenWidth - 1 - 7, floorY = ScreenHeight - 1 - 6;
constexpr int deflectorTop = 39;
constexpr int watchRow = 298;  // above the Shield band, below the ball's highest catch
constexpr int16_t catchY = 53; // the ball's centre when its upper probes first reach the Deflector
constexpr int contactRow = catchY - 6;

uint8_t Pixel(int x, int y) { return Video().pixels[y][x]; }

int16_t Clamp(int t) { return static_cast<int16_t>(std::clamp(t, 0, int{maxDeflectorX})); }

// One step of the ball along x, with the wall clamp and bounce.
void StepX(int16_t& x, int16_t& dx) {
  x = static_cast<int16_t>(std::clamp(x + 5 * dx, int{leftWallX}, int{rightWallX}));
  if (x == leftWallX || x == rightWallX) dx = static_cast<int16_t>(-dx);
}

int Distance(int d, int low, int high) { return d < low ? low - d : d > high ? d - high : 0; }

}  // namespace

void Autopilot::NewGame() {
  blockSeen_ = false;
  gameBoards = 0;
  last_ = {0, 0, -10};
  planned_ = false;
}

void Autopilot::PollKeyboard(bool busy) {
  TestHost::PollKeyboard(busy);
  if (busy) return;  // not a tick of play: some screen is waiting for a key
  ++ticks;
  Watch();
}

void Autopilot::Watch() {
  // A new board: the top-left block is back.
  const uint8_t corner = Pixel(20, 329);
  if (corner == 1 && !blockSeen_) {
    ++boards;
    ++gameBoards;
    arrowStep_ = 0;
    planned_ = false;
    last_ = {0, 0, -10};
    if (quitAfterBoards > 0 && gameBoards > quitAfterBoards) {
      blockSeen_ = true;
      if (KeystrokesWaiting() == 0) PushKeystroke(27, 1);
      return;
    }
  }
  blockSeen_ = corner != 0;

  int16_t deflectorX = 0;
  while (deflectorX < maxDeflectorX && Pixel(deflectorX, deflectorTop) == 0) ++deflectorX;
  if (pressedArrow_ && deflectorX != 0 && deflectorX != maxDeflectorX) {
    const int moved = std::abs(deflectorX - lastDeflectorX_);
    if (moved > 0 && moved < 40) arrowStep_ = static_cast<int16_t>(moved);
  }
  pressedArrow_ = false;
  lastDeflectorX_ = deflectorX;

  const uint8_t* row = Video().pixels[watchRow];
  const uint8_t* first = std::find_if(row, row + ScreenWidth, [](uint8_t p) { return p != 0; });
  if (first != row + ScreenWidth) {
    int right = ScreenWidth - 1;
    while (row[right] == 0) --right;
    const int16_t x = static_cast<int16_t>((first - row + right) / 2);
    int top = watchRow;
    while (Pixel(x, top - 1) != 0) --top;
    const Sighting seen{x, static_cast<int16_t>(top + 5), ticks};
    if (last_.tick == ticks - 1) {
      if (seen.y < last_.y) {
        int16_t dx = seen.x > last_.x ? 1 : -1;
        if (seen.x == leftWallX) dx = 1;
        if (seen.x == rightWallX) dx = -1;
        PlanCatch(seen.x, dx, seen.y);
      } else {
        planned_ = false;  // on its way down: caught, or served again
      }
    }
    last_ = seen;
  }

  if (planned_ && KeystrokesWaiting() == 0) Steer(deflectorX);
}

void Autopilot::PlanCatch(int16_t x, int16_t dx, int16_t y) {
  for (int16_t at = y; at > catchY; at -= 5) StepX(x, dx);

  // Where the Deflector's contact row lies, relative to its left edge.
  int low = 0, high = 39;
  while (low < 39 && Pixel(lastDeflectorX_ + low, contactRow) == 0) ++low;
  while (high > 0 && Pixel(lastDeflectorX_ + high, contactRow) == 0) --high;
  // The probes above the ball lie at x - 6, x and x + 6. The upper-right one
  // on the Deflector sends the ball left; the upper-left one alone sends it right.
  catchLow_ = Clamp(x - high - 6);
  catchHigh_ = Clamp(x - low + 6);
  const std::pair<int, int> left{x - high + 6, x - low + 6};
  const std::pair<int, int> right{x - high - 6, x - high + 5};

  auto reachable = [](std::pair<int, int> w) { return w.second >= 0 && w.first <= maxDeflectorX; };
  int leftSteps = reachable(left) ? StepsToABlock(x, -1) : -2;
  int rightSteps = reachable(right) ? StepsToABlock(x, 1) : -2;
  sendRight_ = !sendRight_;
  bool goRight;
  if (leftSteps == -2 || rightSteps == -2) {
    goRight = rightSteps != -2;
  } else if ((leftSteps >= 0) != (rightSteps >= 0)) {
    goRight = rightSteps >= 0;
  } else {
    goRight = sendRight_;
  }
  const std::pair<int, int> aim = goRight ? right : left;
  aimLow_ = Clamp(aim.first);
  aimHigh_ = Clamp(aim.second);
  planned_ = true;
  ++rises_;
  dropShield_ = shieldEvery > 0 && rises_ % shieldEvery == 0;
}

int Autopilot::StepsToABlock(int16_t x, int16_t dx) const {
  int16_t y = catchY, dy = 1;
  for (int step = 1; step <= 300; ++step) {
    StepX(x, dx);
    y = static_cast<int16_t>(std::min(y + 5 * dy, int{floorY}));
    if (y == floorY) dy = -1;
    if (dy == -1 && y < watchRow) return -1;
    for (int px : {-6, 0, 6}) {
      for (int py : {-6, 0, 6}) {
        const uint8_t c = Pixel(x + px, y + py);
        if (c >= 1 && c <= 8) return step;
      }
    }
  }
  return -1;
}

void Autopilot::Steer(int16_t deflectorX) {
  if (dropShield_) {
    PushKeystroke(' ', 57);
    dropShield_ = false;
    return;
  }
  auto cost = [this](int d) {
    return std::pair{Distance(d, catchLow_, catchHigh_), Distance(d, aimLow_, aimHigh_)};
  };
  const int16_t step = arrowStep_ != 0 ? arrowStep_ : 14;
  const std::pair<int, uint8_t> moves[] = {
      {deflectorX - 40, 's'}, {deflectorX + 40, 't'}, {deflectorX - step, 'K'}, {deflectorX + step, 'M'}};
  auto best = cost(deflectorX);
  uint8_t key = 0;
  for (const auto& [to, scan] : moves) {
    const auto c = cost(Clamp(to));
    if (c < best) {
      best = c;
      key = scan;
    }
  }
  if (key == 0) return;
  PushKeystroke(0, key);
  pressedArrow_ = key == 'K' || key == 'M';
}
