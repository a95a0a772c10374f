// Any bytes as a recording whose last 8 bytes are made the checksum of the
// rest, so that a fuzzer reaches past the checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/replay/hash.h"

inline std::string Resigned(std::string bytes) {
  if (bytes.size() < 8) return bytes;
  RunHash sum;
  sum.AddBytes(bytes.data(), bytes.size() - 8);
  const uint64_t value = sum.Value();
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// Gives `attempt` the fuzzer's bytes as they are, then resigned.
inline void TryAsIsAndResigned(const uint8_t* data, size_t size,
                               void (*attempt)(std::string_view bytes)) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  attempt(bytes);
  if (bytes.size() >= 8) attempt(Resigned(bytes));
}
