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

bool ReadPng(const std::string& path, VideoMemory& video) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  if (image.width != ScreenWidth || image.height != ScreenHeight) {
    png_image_free(&image);
    return false;
  }
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const png_byte* p = &rgb[(y * ScreenWidth + x) * 3];
      uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      int index = -1;
      for (int i = 0; i < 16 && index < 0; ++i) {
        if (EgaToRgb(video.palette[i]) == colour) index = i;
      }
      if (index < 0) return false;
      video.pixels[y][x] = static_cast<uint8_t>(index);
    }
  }
  return true;
}
