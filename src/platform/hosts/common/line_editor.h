// The console's line editing on the text screen, as ReadLn does it.
#pragma once

#include <string>

#include "platform/hosts/common/text_screen.h"

// Reads keystrokes until Enter: typed characters echo, Backspace takes one
// back, cursor and function keys do nothing. Returns the line without Enter.
std::string EditLine(TextScreen& screen);
