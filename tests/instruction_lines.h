// The instructions screen's fourteen body lines as the game's manual has
// them, typos and double spaces included, each with its place k: the line
// stands at y = 80 + k x TextHeight("M").
#pragma once

struct InstructionLine {
  int k;
  const char* text;
};

inline constexpr InstructionLine InstructionLines[] = {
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
