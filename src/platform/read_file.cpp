/*
 * Reads in chunks until the file ends or the limit is passed.
 */
#include "platform/read_file.h"

#include <cstdio>
#include <memory>

std::optional<std::string> ReadFileUpTo(const std::string& path, size_t limit) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  // At exactly `limit` bytes it reads on: with limit 4096, a 5000-byte file comes back as 4097.
  while (bytes.size() <= limit) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  // A short read may be an error, not the end.
  if (std::ferror(file.get())) return std::nullopt;
  if (bytes.size() > limit) bytes.resize(limit + 1);
  return bytes;
}
