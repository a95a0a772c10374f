// The BIOS keyboard buffer that the console library reads. Hosts put
// keystrokes into it; ReadKey and KeyPressed take them out.
#pragma once

#include <cstdint>

constexpr int KeyboardBufferSize = 15;  // keystrokes; a 16th is dropped

// One keystroke: its ASCII character (0 for an extended key) and scan code.
// Returns false when the buffer was full and the keystroke was lost.
bool PushKeystroke(uint8_t ascii, uint8_t scan);
int KeystrokesWaiting();
void ClearKeyboard();
