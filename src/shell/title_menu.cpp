/*
 * Draws the menu screen from top to bottom, setting the font, size and colour before each group of
 * text because every output call uses the current settings.
 */
#include "shell/title_menu.h"

#include <string>

#include "platform/graph.h"
#include "setup/palette.h"

void DrawTitleMenu() {
  SetUserCharSize(3, 1, 5, 2);
  SetTextStyle(TriplexFont, HorizDir, UserCharSize);
  SetGamePalette();

  const std::string title = "QUENTARO";
  MoveTo(70, 10);
  // The title's eight letters match colours 1 to 8. OutText moves the current position on, so one
  // MoveTo places them all.
  for (int i = 1; i <= 8; ++i) {
    SetColor(i);
    OutText(title.substr(i - 1, 1));
  }

  SetColor(5);
  SetLineStyle(SolidLn, 0, NormWidth);

  // The credit line takes the colours 1 to 8 in turn, spaces included.
  SetUserCharSize(3, 2, 3, 2);
  SetTextStyle(SmallFont, HorizDir, UserCharSize);
  const std::string credit = "Program by Corwin Teale";
  MoveTo(196, 90);
  int c = 1;
  for (char character : credit) {
    SetColor(c);
    OutText(std::string(1, character));
    // Wraps 8 back to 1, so colour 0 is never used.
    c = c % 8 + 1;
  }

  SetColor(5);
  SetTextStyle(SansSerifFont, HorizDir, 4);
  OutTextXY(173, 230, "1. Instructions");
  OutTextXY(170, 270, "2. Set Difficulty Level");
  OutTextXY(170, 310, "3. View High Scores");
  OutTextXY(170, 350, "4. Start Game");
  OutTextXY(170, 390, "5. Exit to OS");
}
