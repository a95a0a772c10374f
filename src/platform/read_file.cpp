#include "platform/read_file.h"

#include <fstream>

std::optional<std::string> ReadFileUpTo(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  while (bytes.size() <= limit && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
    bytes.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  if (bytes.size() > limit) bytes.resize(limit + 1);
  return bytes;
}
