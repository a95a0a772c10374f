// The BIOS keyboard buffer that the console library reads. Hosts put
// keystrokes into it; ReadKey and KeyPressed take them out.
#pragma once

#include <cstdint>

constexpr int KeyboardBufferSize = 15;  // keystrokes; a 16th is dropped

// One keystroke as the BIOS buffers it: its character and the key's scan
// code. Character 0 is an extended key, which ReadKey delivers as 0 and then
// the scan code.
struct Keystroke {
  uint8_t ascii, scan;
  bool operator==(const Keystroke&) const = default;
};

// Returns false when the buffer was full and the keystroke was lost. A run
// tap, when one is installed, decides instead (it may refuse the player's
// keys while a recorded game plays).
bool PushKeystroke(Keystroke key);
// Straight into the buffer, past any run tap.
bool BufferKeystroke(Keystroke key);
int KeystrokesWaiting();
void ClearKeyboard();
