// Starting graphics in a test, as the program does.
#pragma once

#include <gtest/gtest.h>

#include "start_game.h"

inline void StartTestGraphics(TestHost& host) { ASSERT_TRUE(StartGameGraphics(host)); }
