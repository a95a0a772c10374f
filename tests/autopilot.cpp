#include "autopilot.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr int16_t MaxDeflectorX = ScreenWidth - 1 - 40;
constexpr int16_t LeftWallX = 7, RightWallX = ScreenWidth - 1 - 7;
constexpr int16_t FloorY = ScreenHeight - 1 - 6;
constexpr int DeflectorTop = 39;
constexpr int WatchRow = 298;   // above the Shield band, below the lowest catch
constexpr int16_t CatchY = 53;  // the ball's centre when its upper probes first reach the Deflector
constexpr int ContactRow = CatchY - 6;

uint8_t Pixel(int x, int y) { return Video().pixels[y][x]; }

int16_t Clamp(int t) { return static_cast<int16_t>(std::clamp(t, 0, int{MaxDeflectorX})); }

// One step of the ball along x, with the wall clamp and bounce.
void StepX(int16_t& x, int16_t& dx) {
  x = static_cast<int16_t>(std::clamp(x + 5 * dx, int{LeftWallX}, int{RightWallX}));
  if (x == LeftWallX || x == RightWallX) dx = static_cast<int16_t>(-dx);
}

}  // namespace

void Autopilot::NewGame() {
  quit_ = false;
  blockSeen_ = false;
  gameBoards = 0;
  lastSeen_ = -10;
  keys_.clear();
}

void Autopilot::PollKeyboard(bool busy) {
  TestHost::PollKeyboard(busy);
  if (busy) return;  // not a tick of play: some screen is waiting for a key
  ++ticks;
  if (lastPoll_ >= 0) shortestTick_ = std::min(shortestTick_, now - lastPoll_);
  lastPoll_ = now;
  Watch();
}

bool Autopilot::InPlay(int16_t& deflectorX) const {
  // The Deflector's top row: 40 white pixels, and nothing else on the row
  // but perhaps the ball.
  const uint8_t* row = Video().pixels[DeflectorTop];
  const uint8_t* left = std::find_if(row, row + ScreenWidth, [](uint8_t p) { return p != 0; });
  deflectorX = static_cast<int16_t>(left - row);
  return deflectorX <= MaxDeflectorX &&
         std::all_of(left, left + 40, [](uint8_t p) { return p == 15; }) &&
         (deflectorX + 40 == ScreenWidth || left[40] == 0);
}

void Autopilot::Watch() {
  int16_t deflectorX;
  if (quit_ || !InPlay(deflectorX)) {
    keys_.clear();  // some other screen, or the game is over
    return;
  }

  // A new board: the top-left block is back.
  const uint8_t corner = Pixel(20, 329);
  const bool newBoard = corner == 1 && !blockSeen_;
  blockSeen_ = corner != 0;
  if (newBoard) {
    ++boards;
    ++gameBoards;
    shortestTick_ = INT64_MAX;
    lastSeen_ = -10;
    keys_.clear();
  }
  if ((newBoard && quitAfterBoards > 0 && gameBoards > quitAfterBoards) ||
      (quitAfterTicks > 0 && ticks >= quitAfterTicks)) {
    quit_ = PushKeystroke({27, 1});
    return;
  }

  const uint8_t* row = Video().pixels[WatchRow];
  const uint8_t* first = std::find_if(row, row + ScreenWidth, [](uint8_t p) { return p != 0; });
  if (first != row + ScreenWidth) {
    // The middle of the ball's chord on the row, the top of that column
    // (5 above the centre) and the centre row, 11 pixels wide.
    int x = static_cast<int>(first - row), end = x;
    while (end + 1 < ScreenWidth && row[end + 1] != 0) ++end;
    x = (x + end) / 2;
    int top = WatchRow;
    while (Pixel(x, top - 1) != 0) --top;
    const int16_t y = static_cast<int16_t>(top + 5);
    while (x > 0 && Pixel(x - 1, y) != 0) --x;
    x += 5;
    if (lastSeen_ == ticks - 1 && y > lastY_) {
      keys_.clear();  // on its way down: caught, or served again
    } else if (lastSeen_ == ticks - 1 && y < WatchRow) {
      // Rising and clear of the Shield band: nothing turns it before the catch.
      int16_t dx = x > lastX_ ? 1 : -1;
      if (x == LeftWallX) dx = 1;
      if (x == RightWallX) dx = -1;
      PlanCatch(static_cast<int16_t>(x), dx, y, deflectorX);
    }
    lastX_ = static_cast<int16_t>(x);
    lastY_ = y;
    lastSeen_ = ticks;
  }

  if (!keys_.empty() && KeystrokesWaiting() == 0) {
    const uint8_t scan = keys_.front();
    keys_.pop_front();
    if (scan == ' ') {
      PushKeystroke({' ', 57});
    } else if (scan != 0) {
      PushKeystroke({0, scan});
    }
  }
}

int16_t Autopilot::ArrowStep() const {
  // No sound lengthens the shortest tick of a board: it is the level's delay.
  const int level = shortestTick_ == INT64_MAX ? 1 : (40 - int(shortestTick_ / 1000)) / 3;
  return static_cast<int16_t>((43 - 3 * std::clamp(level, 1, 9)) / 2);
}

Autopilot::Reach Autopilot::ReachFrom(int16_t start, int limit) const {
  const int16_t step = ArrowStep();
  const std::pair<int, uint8_t> moves[] = {{-40, 's'}, {40, 't'}, {-step, 'K'}, {step, 'M'}};
  Reach reach{std::vector<int16_t>(MaxDeflectorX + 1, -1), std::vector<int16_t>(MaxDeflectorX + 1),
              std::vector<uint8_t>(MaxDeflectorX + 1)};
  reach.depth[start] = 0;
  std::vector<int16_t> queue = {start};
  for (size_t i = 0; i < queue.size(); ++i) {
    const int16_t at = queue[i];
    if (reach.depth[at] >= limit) continue;
    for (const auto& [move, scan] : moves) {
      const int16_t to = Clamp(at + move);
      if (reach.depth[to] >= 0) continue;
      reach.depth[to] = static_cast<int16_t>(reach.depth[at] + 1);
      reach.from[to] = at;
      reach.by[to] = scan;
      queue.push_back(to);
    }
  }
  return reach;
}

std::deque<uint8_t> Autopilot::Reach::KeysTo(int to) const {
  std::deque<uint8_t> keys;
  for (int at = to; depth[at] > 0; at = from[at]) keys.push_front(by[at]);
  return keys;
}

int Autopilot::Reach::Nearest(int low, int high) const {
  int best = -1;
  for (int d = std::max(low, 0); d <= std::min(high, int{MaxDeflectorX}); ++d) {
    if (depth[d] >= 0 && (best < 0 || depth[d] < depth[best])) best = d;
  }
  return best;
}

bool Autopilot::CanStand(int low, int high) const {
  // Ctrl+arrow and arrow steps keep the place's remainder modulo their
  // common divisor; the sides of the screen add those of 0 and maxDeflectorX.
  const int g = std::gcd(40, int{ArrowStep()});
  for (int d = std::max(low, 0); d <= std::min(high, int{MaxDeflectorX}); ++d) {
    const int r = d % g;
    if (r == deflectorX_ % g || r == 0 || r == MaxDeflectorX % g) return true;
  }
  return false;
}

void Autopilot::PlanCatch(int16_t x, int16_t dx, int16_t y, int16_t deflectorX) {
  keys_.clear();
  deflectorX_ = deflectorX;
  const int keysLeft = (y - CatchY) / 5;  // a key a tick until the tick of the catch
  for (int16_t at = y; at > CatchY; at -= 5) StepX(x, dx);

  // Where the Deflector's contact row lies, relative to its left edge.
  low_ = 0;
  high_ = 39;
  while (low_ < 39 && Pixel(deflectorX + low_, ContactRow) == 0) ++low_;
  while (high_ > 0 && Pixel(deflectorX + high_, ContactRow) == 0) --high_;

  const Reach reach = ReachFrom(deflectorX, keysLeft);
  const int toLeft = reach.Nearest(LeftWindow(x).first, LeftWindow(x).second);
  const int toRight = reach.Nearest(RightWindow(x).first, RightWindow(x).second);
  ++rises_;
  if (miss) {
    const int away = x < ScreenWidth / 2 ? MaxDeflectorX : 0;
    if (reach.depth[away] >= 0) keys_ = reach.KeysTo(away);
    return;
  }
  if (toLeft < 0 && toRight < 0) {
    const int any = reach.Nearest(x - high_ - 6, x - low_ + 6);
    if (any >= 0) keys_ = reach.KeysTo(any);
    return;
  }

  int16_t way = Route(x, toLeft >= 0, toRight >= 0);
  if (way != 0) {
    stuckAt_ = -1;
  } else if (x == stuckAt_) {
    // The Shield did not help: let this ball go, to be served again from the
    // middle (or to end the game, when it is the last).
    stuckAt_ = -1;
    const int away = x < ScreenWidth / 2 ? MaxDeflectorX : 0;
    if (reach.depth[away] >= 0) keys_ = reach.KeysTo(away);
    return;
  } else {
    stuckAt_ = x;
  }
  if (way == 0 && LateCatch(x, dx, reach, keysLeft)) return;
  if (way == 0) {
    // No run of flights finds a block: a Shield where the ball will rise
    // next sends it down another way.
    seed_ = seed_ * 1103515245u + 12345u;
    way = toLeft < 0 ? 1 : toRight < 0 ? -1 : (seed_ >> 16 & 1) ? 1 : -1;
    const int target = way == 1 ? toRight : toLeft;
    // Anywhere across the ball's path, so that the same loop does not come
    // back with the same Shield in the same place.
    const int16_t riseX = Fly(x, way).riseX;
    std::vector<int> places;
    for (int d = std::max(riseX - 35, 0); d <= std::min(riseX - 5, int{MaxDeflectorX}); ++d) {
      if (reach.depth[d] >= 0) places.push_back(d);
    }
    seed_ = seed_ * 1103515245u + 12345u;
    const int shieldAt = places.empty() ? -1 : places[(seed_ >> 16) % places.size()];
    if (shieldAt >= 0) {
      const int there = reach.depth[shieldAt];
      const Reach back = ReachFrom(static_cast<int16_t>(shieldAt), keysLeft - there - 1);
      const std::pair<int, int> window = way == 1 ? RightWindow(x) : LeftWindow(x);
      const int catchAt = back.Nearest(window.first, window.second);
      if (catchAt >= 0) {
        keys_ = reach.KeysTo(shieldAt);
        keys_.push_back(' ');
        for (uint8_t key : back.KeysTo(catchAt)) keys_.push_back(key);
        return;
      }
    }
    keys_ = reach.KeysTo(target);
    return;
  }
  keys_ = reach.KeysTo(way == 1 ? toRight : toLeft);
  if (shieldEvery > 0 && rises_ % shieldEvery == 0) keys_.push_front(' ');
}

bool Autopilot::LateCatch(int16_t x, int16_t dx, const Reach& reach, int keysLeft) {
  // The Deflector away from the ball at y = 53, under it one tick later at
  // y = 48: then its rows 42 and 48 meet the probes, and the probe order
  // (right, left, upper left, upper right; the last one stands) gives the
  // ball ways back that a catch at y = 53 cannot.
  auto row = [](int16_t deflectorX, int y) {
    int low = 0, high = 39;
    while (low < 39 && Pixel(deflectorX + low, y) == 0) ++low;
    while (high > 0 && Pixel(deflectorX + high, y) == 0) --high;
    return std::pair{low, high};
  };
  const auto [low42, high42] = row(deflectorX_, CatchY - 11);
  const auto [low48, high48] = row(deflectorX_, CatchY - 5);
  int16_t lateX = x, lateDx = dx;
  StepX(lateX, lateDx);
  auto on = [](int o, int low, int high) { return o >= low && o <= high; };
  const int16_t step = ArrowStep();
  for (int first = 0; first <= MaxDeflectorX; ++first) {
    const int o53 = x - first;
    if (reach.depth[first] < 0 || reach.depth[first] > keysLeft - 1 ||
        on(o53, low_ - 6, high_ + 6)) {
      continue;
    }
    const std::pair<int, uint8_t> moves[] = {
        {0, 0}, {-40, 's'}, {40, 't'}, {-step, 'K'}, {step, 'M'}};
    for (const auto& [move, scan] : moves) {
      const int o = lateX - Clamp(first + move);
      const bool p2 = on(o, low42, high42), p7 = on(o - 6, low42, high42),
                 p8 = on(o + 6, low42, high42);
      if (!p2 && !p7 && !p8) continue;  // it would rise on past the Deflector
      int16_t away = lateDx;
      if (on(o + 6, low48, high48)) away = -1;
      if (on(o - 6, low48, high48)) away = 1;
      if (p7) away = 1;
      if (p8) away = -1;
      if (!Fly(lateX, away, CatchY - 5).hits) continue;
      keys_ = reach.KeysTo(first);
      while (static_cast<int>(keys_.size()) < keysLeft) keys_.push_back(0);
      keys_.push_back(scan);
      return true;
    }
  }
  return false;
}

// The probes above the ball lie at x - 6, x and x + 6. The upper-right one on
// the Deflector sends the ball left; the upper-left one alone sends it right.
std::pair<int, int> Autopilot::LeftWindow(int16_t x) const { return {x - high_ + 6, x - low_ + 6}; }
std::pair<int, int> Autopilot::RightWindow(int16_t x) const {
  return {x - high_ - 6, x - high_ + 5};
}

Autopilot::Flight Autopilot::Fly(int16_t x, int16_t dx, int16_t y) const {
  int16_t dy = 1, riseX = x;
  while (dy == 1 || y > CatchY) {
    StepX(x, dx);
    y = static_cast<int16_t>(std::min(y + 5 * dy, int{FloorY}));
    if (y == FloorY) dy = -1;
    if (dy == -1 && y == 308) riseX = x;
    if (y < WatchRow) continue;  // nothing but the ball between the Deflector and the Shields
    for (int px : {-6, 0, 6}) {
      for (int py : {-6, 0, 6}) {
        const uint8_t c = Pixel(x + px, y + py);
        if ((px != 0 || py != 0) && ((c >= 1 && c <= 8) || (c == 9 && dy == -1))) {
          return {true, x, riseX};
        }
      }
    }
  }
  return {false, x, riseX};
}

int16_t Autopilot::Route(int16_t x, bool canLeft, bool canRight) {
  if (x == routeX_ && !route_.empty() && (route_.back() == 1 ? canRight : canLeft)) {
    const int16_t way = route_.back();
    route_.pop_back();
    routeX_ = route_.empty() ? -1 : Fly(x, way).x;
    return way;
  }
  route_.clear();
  routeX_ = -1;
  // Both ways find a block: take turns.
  Flight left = Fly(x, -1), right = Fly(x, 1);
  left.hits = left.hits && canLeft;
  right.hits = right.hits && canRight;
  if (left.hits && right.hits) return (sendRight_ = !sendRight_) ? 1 : -1;
  if (left.hits != right.hits) return left.hits ? -1 : 1;
  // Else the shortest run of empty flights that ends on a block, breadth first.
  struct Node {
    int16_t x, way;
    int from;
  };
  std::vector<Node> nodes;
  std::vector<bool> seen(ScreenWidth, false);
  if (canLeft) nodes.push_back({left.x, -1, -1});
  if (canRight) nodes.push_back({right.x, 1, -1});
  for (const Node& n : nodes) seen[n.x] = true;
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (int16_t way : {-1, 1}) {
      const std::pair<int, int> window =
          way == 1 ? RightWindow(nodes[i].x) : LeftWindow(nodes[i].x);
      if (!CanStand(window.first, window.second)) continue;
      const Flight next = Fly(nodes[i].x, way);
      if (!next.hits) {
        if (!seen[next.x]) nodes.push_back({next.x, way, static_cast<int>(i)});
        seen[next.x] = true;
        continue;
      }
      // Found: the ways from this catch to that one, last first.
      route_ = {way};
      for (int n = static_cast<int>(i); n >= 0; n = nodes[n].from) route_.push_back(nodes[n].way);
      const int16_t first = route_.back();
      route_.pop_back();
      routeX_ = first == -1 ? left.x : right.x;
      return first;
    }
  }
  return 0;
}
