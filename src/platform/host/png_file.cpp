#include "platform/host/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WritePng(const std::string& path, const VideoMemory& video) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = ScreenWidth;
  image.height = ScreenHeight;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(ScreenWidth * ScreenHeight * 3);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      uint32_t colour = EgaToRgb(video.palette[video.pixels[y][x] & 15]);
      png_byte* p = &rgb[(y * ScreenWidth + x) * 3];
      p[0] = colour >> 16;
      p[1] = colour >> 8;
      p[2] = colour;
    }
  }
  bool ok = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}
