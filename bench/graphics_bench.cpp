// How long the drawing operations the game leans on take: the per-tick
// image puts and pixel reads, and the big flood fills of the high-score
// screen. Prints microseconds per call.
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "platform/graph.h"
#include "platform/hosts/test/test_host.h"
#include "start_game.h"

int main() {
  TestHost host;
  if (!StartGameGraphics(host)) {
    std::fprintf(stderr, "graphics_bench: VGA.DRV not found\n");
    return 1;
  }
  SetColor(15);
  Circle(322, 68, 5);
  SetFillStyle(SolidFill, 15);
  FloodFill(322, 68, 15);
  std::vector<uint8_t> ball(ImageSize(317, 63, 327, 73));
  GetImage(317, 63, 327, 73, ball.data());

  volatile unsigned sink = 0;
  Measure("PutImage 11 x 11 XOR (ball)", 200000,
          [&](int i) { PutImage(100 + i % 400, 100 + i % 300, ball.data(), XORPut); });
  Measure("GetPixel", 10000000, [&](int i) { sink = sink + GetPixel(i % 640, i % 480); });
  Measure("Circle r = 50", 10000, [](int) { Circle(300, 200, 50); });
  SetColor(14);
  Circle(500, 300, 5);
  Measure("FloodFill disc r = 5 (ball)", 2000, [](int i) {
    SetFillStyle(SolidFill, i % 2 ? 8 : 7);
    FloodFill(500, 300, 14);
  });
  Measure("FloodFill whole screen", 200, [](int i) {
    SetFillStyle(SolidFill, 1 + i % 2);
    FloodFill(10, 10, 15);
  });
  Measure("ClearDevice", 2000, [](int) { ClearDevice(); });
  return 0;
}
