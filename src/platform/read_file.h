// Data files read whole, with a bound, so that no file can exhaust memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The file's bytes, no more than limit + 1 of them (so a longer file shows as
// longer than `limit`), or nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileUpTo(const std::string& path, size_t limit);
