/*
 * Turns the screen's palette indices into RGB bytes, has libpng encode them in memory and hands
 * the finished bytes to WriteFileSafely. Both public functions go through WritePngAs, which
 * returns 0 or an errno value, and differ in whether an existing file may be replaced.
 */
#include "platform/hosts/png_file.h"

#include <cerrno>
#include <vector>

#include "platform/hosts/png_writer.h"
#include "platform/safe_files.h"

namespace {

// The picture as a PNG file's bytes; empty when it could not be made.
std::string PngOf(const VideoMemory& video) {
  const PngWriteToMemory write = PngWriter();
  if (write == nullptr) return "";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = ScreenWidth;
  image.height = ScreenHeight;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(ScreenWidth * ScreenHeight * 3);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // The mask keeps the index within 0 to 15: a pixel of 18 reads entry 2.
      uint32_t colour = EgaToRgb(video.palette[video.pixels[y][x] & 15]);
      png_byte* p = &rgb[(y * ScreenWidth + x) * 3];
      p[0] = colour >> 16;
      p[1] = colour >> 8;
      p[2] = colour;
    }
  }
  png_alloc_size_t size = 0;
  // Without a buffer this call only works out the size; the second one fills it.
  if (!write(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return "";
  std::string bytes(size, '\0');
  if (!write(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) {
    return "";
  }
  bytes.resize(size);
  return bytes;
}

int WritePngAs(const std::string& path, const VideoMemory& video, bool replace) {
  const std::string bytes = PngOf(video);
  // Also covers libpng being absent; callers only tell 0 and EEXIST from the rest.
  if (bytes.empty()) return ENOMEM;
  return WriteFileSafely(AT_FDCWD, path, bytes, {replace, std::nullopt});
}

}  // namespace

bool WritePng(const std::string& path, const VideoMemory& video) {
  return WritePngAs(path, video, true) == 0;
}

NewPngResult WriteNewPng(const std::string& path, const VideoMemory& video) {
  switch (WritePngAs(path, video, false)) {
    case 0:
      return NewPngResult::Written;
    case EEXIST:
      return NewPngResult::Taken;
    default:
      return NewPngResult::Failed;
  }
}
