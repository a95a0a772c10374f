/*
 * Paints the manual over the whole screen and waits for a key. It draws in maxColor, so
 * StartGraphics must have run before, and it spaces the body by the height of the font in force.
 */
#include "shell/instructions.h"

#include "platform/crt.h"
#include "platform/graph.h"
#include "setup/graphics_startup.h"
#include "setup/palette.h"
#include "sound/tone.h"

// k counts text heights, 2 from line to line and 3 before the second paragraph: with a height of 8
// the first line stands at 8 * 3 + 80 = 104 and the last at 8 * 30 + 80 = 320.
const InstructionLine InstructionLines[14] = {
    {3, "Blocks are removed when they are hit by a bouncing white ball.  You"},
    {5, "control the Deflector, a block located at the top of the screen, which"},
    {7, "deflects the ball towards the bottom of the screen.  The left and right"},
    {9, "arrow keys control the Deflector.  Pressing the Ctrl key while pressing"},
    {11, "either arrow key \"turbos\" the Deflector.  You start the game with three"},
    {13, "Deflectors and are awarded an extra Deflector every 10,000 points.  If"},
    {15, "the ball gets passed the Deflector, however, you lose one Deflector."},
    {17, "Play continues until all deflectors have been lost. You may stop play at"},
    {19, "ant time by pressing the Esc key."},
    {22, "You may also place a Shield block below the Deflector by pressing the"},
    {24, "spacebar. The Shield acts as a one-way barrier between the Deflector and"},
    {26, "the blocks. The Shield is not very strong, however, and is destroyed if"},
    {28, "hit by the ball.  Note that points are subtracted from your score if the"},
    {30, "ball hits a Shield block."},
};

void ShowInstructions() {
  ClearDevice();
  SetGamePalette();

  SetTextStyle(TriplexFont, HorizDir, 4);
  SetTextJustify(LeftText, TopText);
  SetColor(9);
  OutTextXY(210, 12, "INSTRUCTIONS");

  SetColor(maxColor);
  SetUserCharSize(3, 2, 3, 2);
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  OutTextXY(50, 70, "Object: Remove all colored blocks from the bottom of the screen");

  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(9);
  Rectangle(15, 55, 625, TextHeight("M") + 85);

  SetColor(maxColor);
  // Measured while the small font is set; the heading's font would give the lines another spacing.
  int h = TextHeight("M");
  for (const InstructionLine& line : InstructionLines) OutTextXY(10, h * line.k + 80, line.text);

  SetColor(9);
  SetTextJustify(CenterText, CenterText);
  OutTextXY(319, 460, "Press any key");

  while (!KeyPressed()) {
  }
  PlayTone(5, 5, 5, 0);
  // Takes the key out of the buffer, or the menu would read it as a choice: a '4' would start a
  // game.
  ReadKey();

  SetTextJustify(LeftText, TopText);
  SetLineStyle(SolidLn, 0, NormWidth);
}
