// Plays a recorded game on the headless host and writes the screen it ends
// on as a window of WIDTH x HEIGHT would show it with the scaling MODE: the
// scaler's picture in its frame, black around it (a binary PPM):
//   scaled_screen RECORDING MODE WIDTH HEIGHT PPM
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/settings.h"
#include "platform/hosts/common/scaler.h"
#include "platform/hosts/test/test_host.h"
#include "platform/video.h"
#include "recorded_games.h"

namespace {

bool WritePpm(const char* path, const std::vector<uint32_t>& picture, int w, int h) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", w, h);
  std::vector<unsigned char> bytes;
  for (uint32_t rgb : picture)
    bytes.insert(bytes.end(),
                 {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                  static_cast<unsigned char>(rgb)});
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;  // the scaling named as the settings file names it
  const int w = argc == 6 ? std::atoi(argv[3]) : 0, h = argc == 6 ? std::atoi(argv[4]) : 0;
  if (argc != 6 || !ApplySetting(settings, "scale", argv[2]).empty() || w < 160 || h < 120 ||
      w > 8192 || h > 8192) {
    std::fprintf(stderr, "usage: scaled_screen RECORDING sharp|integer|smooth WIDTH HEIGHT PPM\n");
    return 2;
  }
  if (!PlayRecordingFile(argv[1], QUENTARO_BUILD_DATA_DIR)) return 1;
  const Scaling scaling = settings.scaling;
  const VideoMemory& video = Video();
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = EgaToRgb(video.palette[i]);
  const Rect frame = PictureFrame(w, h, scaling);
  Scaler scaler;
  scaler.Configure(ScreenWidth, ScreenHeight, frame.w, frame.h, scaling);
  std::vector<uint32_t> picture(static_cast<size_t>(w) * h, 0);
  scaler.Draw(&video.pixels[0][0], colours, {0, 0, ScreenWidth, ScreenHeight},
              &picture[static_cast<size_t>(frame.y) * w + frame.x], w);
  return WritePpm(argv[5], picture, w, h) ? 0 : 1;
}
