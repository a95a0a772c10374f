/*
 * Builds a line from keystrokes, keeping the string and the screen in step.
 */
#include "platform/hosts/common/line_editor.h"

#include <cstddef>
#include <cstdint>

#include "platform/crt.h"

std::string EditLine(TextScreen& screen) {
  constexpr size_t LongestLine = 127;
  std::string line;
  for (;;) {
    char c = ReadKey();
    if (c == 0) {
      // The scan code follows the zero; left unread, it would be taken for a typed character.
      ReadKey();
    } else if (c == '\r') {
      screen.Write("\r\n");
      return line;
    } else if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        screen.Erase();
      }
    } else if (static_cast<uint8_t>(c) >= ' ' && c != 127 && line.size() < LongestLine) {
      line += c;
      screen.Write(std::string(1, c));
    }
  }
}
