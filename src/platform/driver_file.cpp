/*
 * A driver file is accepted whole or not at all: the magic line first, then width, height and
 * colors once each, in any order. NextLine eats its way through a view of the caller's bytes and
 * SplitKeyValue checks each line it yields.
 */
#include "platform/driver_file.h"

#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view Magic = "QUENTARO VIDEO DRIVER";

// The next line of `rest` without its line end; `rest` moves past it.
std::string_view NextLine(std::string_view& rest) {
  // Without a final line feed the last line takes all that is left, and `rest` becomes empty,
  // which ends the parser's loop.
  size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// "key value" with a single blank between them and a value of 1 to 65535.
bool SplitKeyValue(std::string_view line, std::string_view& key, int& value) {
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  key = line.substr(0, blank);
  std::string_view digits = line.substr(blank + 1);
  // The first character must be a digit because from_chars would take a minus sign. Leading zeros
  // pass, so "00640" is 640, but "640 " fails as the number ends before the text does.
  if (digits.empty() || digits.size() > 5 || digits.front() < '0' || digits.front() > '9') {
    return false;
  }
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value >= 1 &&
         value <= 65535;
}

}  // namespace

std::optional<DriverMode> ParseDriverFile(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  std::string_view rest = bytes;
  if (NextLine(rest) != Magic) return std::nullopt;

  DriverMode mode;
  while (!rest.empty()) {
    std::string_view line = NextLine(rest);
    if (line.empty()) continue;
    std::string_view key;
    int value = 0;
    if (!SplitKeyValue(line, key, value)) return std::nullopt;
    int* field = key == "width"    ? &mode.width
                 : key == "height" ? &mode.height
                 : key == "colors" ? &mode.colors
                                   : nullptr;
    // Zero marks a field not yet set, which works because SplitKeyValue refuses 0 as a value; a
    // repeated key is therefore refused, like an unknown one.
    if (field == nullptr || *field != 0) return std::nullopt;
    *field = value;
  }
  if (mode.width == 0 || mode.height == 0 || mode.colors == 0) return std::nullopt;
  return mode;
}
