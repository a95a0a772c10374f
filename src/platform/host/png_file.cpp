#include "platform/host/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// The picture as a PNG on `file`; false when any of it could not be written.
bool WritePngTo(FILE* file, const VideoMemory& video) {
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
  return png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0 &&
         std::fflush(file) == 0;
}

// Puts `from` in place under the name `to` unless a file has that name.
bool MoveToNewName(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without that: a second name, then the first one removed.
  return link(from, to) == 0;
}

}  // namespace

bool WritePng(const std::string& path, const VideoMemory& video) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = WritePngTo(file, video);
  return std::fclose(file) == 0 && ok;
}

NewPngResult WriteNewPng(const std::string& path, const VideoMemory& video) {
  std::string unfinished = path + ".XXXXXX";
  int fd = mkstemp(unfinished.data());
  if (fd < 0) return NewPngResult::Failed;
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  bool ok = file != nullptr && WritePngTo(file, video) && fsync(fd) == 0;
  ok = (file != nullptr ? std::fclose(file) : close(fd)) == 0 && ok;
  int error = 0;
  if (ok && !MoveToNewName(unfinished.c_str(), path.c_str())) error = errno;
  unlink(unfinished.c_str());
  if (!ok) return NewPngResult::Failed;
  if (error != 0) return error == EEXIST ? NewPngResult::Taken : NewPngResult::Failed;
  return NewPngResult::Written;
}
