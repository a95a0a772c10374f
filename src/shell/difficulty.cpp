/*
 * Asks for the starting level and reads keys, a tone before each, until one is a digit from 1 to
 * 9.
 */
#include "shell/difficulty.h"

#include "platform/crt.h"
#include "platform/graph.h"
#include "sound/tone.h"

void ChooseDifficulty(int16_t& level, bool& chosen) {
  SetTextStyle(TriplexFont, HorizDir, 3);
  SetColor(5);
  OutTextXY(90, 135, "To set the difficulty level, press a");
  OutTextXY(90, 160, "number from 1 to 9, where level 1 is");
  OutTextXY(90, 185, "easiest and level 9 is most difficult.");

  while (!KeyPressed()) {
  }
  char key;
  do {
    PlayTone(5, 5, 4, 0);
    key = ReadKey();
  } while (key < '1' || key > '9');
  // Digit characters are consecutive: '7' - '0' gives 7.
  level = key - '0';
  chosen = true;
}
