#include "scores/enter_name.h"

#include <string>

#include "platform/crt.h"
#include "platform/format.h"
#include "platform/graph.h"
#include "scores/default_colours.h"
#include "scores/high_score_table.h"
#include "scores/high_scores.h"
#include "setup/graphics_startup.h"
#include "sound/tone.h"
#include "sound/tunes.h"

namespace {

constexpr int NameLength = 8;
constexpr int16_t NameX = 245, NameY = 315;  // where the first typed character goes

// The name being typed: `typed` characters kept, the last one drawn
// `xOffset` pixels to the right of NameX.
struct NameEntry {
  int typed = 0;
  std::string kept = std::string(NameLength, ' ');
  int xOffset = 0;
};

std::string Char(char c) { return std::string(1, c); }

void Append(NameEntry& entry, char c) {
  entry.typed = entry.typed + 1;
  entry.kept[entry.typed - 1] = c;
  if (entry.typed > 1) entry.xOffset += TextWidth(Char(entry.kept[entry.typed - 2]));
  OutTextXY(NameX + entry.xOffset, NameY, Char(c));
}

// Draws the last character again in the panel's colour, which rubs it out.
void Delete(NameEntry& entry) {
  SetColor(LightGray);
  OutTextXY(NameX + entry.xOffset, NameY, Char(entry.kept[entry.typed - 1]));
  SetColor(Black);
  entry.typed = entry.typed - 1;
  if (entry.typed >= 1) entry.xOffset -= TextWidth(Char(entry.kept[entry.typed - 1]));
}

// A light-grey slab with corners rounded to 30, from (40, 120) to (540, 400),
// with a dark-grey depth along its top and right.
void DrawPanel() {
  SetColor(LightGray);
  SetFillStyle(SolidFill, LightGray);
  Arc(70, 150, 90, 180, 30);
  Line(70, 120, 510, 120);
  Arc(510, 150, 0, 90, 30);
  Line(40, 150, 40, 370);
  Line(540, 150, 540, 370);
  Arc(70, 370, 180, 270, 30);
  Arc(510, 370, 270, 360, 30);
  Line(70, 400, 510, 400);
  FloodFill(50, 130, LightGray);

  SetColor(DarkGray);
  SetFillStyle(SolidFill, DarkGray);
  Line(54, 124, 125, 65);
  Arc(565, 95, 0, 90, 30);
  Line(125, 65, 565, 65);
  Line(595, 95, 595, 315);
  Line(595, 315, 536, 385);
  // The face's outline again, in the depth's colour, closes the band.
  Arc(70, 150, 90, 120, 30);
  Line(70, 120, 510, 120);
  Arc(510, 150, 0, 90, 30);
  Line(540, 150, 540, 370);
  Arc(510, 370, 330, 360, 30);
  FloodFill(180, 70, DarkGray);
}

// A yellow disc over the panel's corner with a ribbon in `ribbon`.
void DrawMedal(uint16_t ribbon) {
  SetColor(Yellow);
  SetFillStyle(SolidFill, Yellow);
  Circle(85, 165, 50);
  FloodFill(85, 165, Yellow);

  SetColor(ribbon);
  SetFillStyle(SolidFill, ribbon);
  Line(65, 210, 45, 320);
  Line(45, 320, 85, 290);
  Line(85, 290, 125, 320);
  Line(125, 320, 105, 210);
  Arc(85, 165, 245, 295, 50);
  FloodFill(85, 280, ribbon);
}

}  // namespace

uint16_t ribbonColour(int16_t rank) {
  if (rank == 1) return Blue;
  if (rank <= 3) return Red;
  if (rank <= 6) return White;
  return Green;
}

void EnterName(double score, int16_t level, int16_t position) {
  const char levelChar = static_cast<char>(48 + level);

  ClearDevice();
  SetAllPalette(defaultPalette);

  SetTextStyle(TriplexFont, HorizDir, 4);
  SetTextJustify(CenterText, CenterText);
  SetColor(Yellow);
  OutTextXY(319, 20, "Congratulations!");

  DrawPanel();
  DrawMedal(ribbonColour(position));

  SetColor(Black);
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetTextJustify(CenterText, CenterText);
  OutTextXY(85, 165, std::to_string(position));
  OutTextXY(305, 165, FormatReal(score, 6, 0));
  OutTextXY(305, 240, Char(levelChar));

  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
  OutTextXY(155, 165, "Score:");
  OutTextXY(155, 240, "Level:");
  OutTextXY(155, 315, "Name:");

  CongratulationsTune();

  SetTextStyle(TriplexFont, HorizDir, 4);
  SetTextJustify(CenterText, CenterText);
  SetColor(Yellow);
  OutTextXY(319, 457, "Enter your name (8 characters max)");

  // Room for the new entry; the old tenth is lost.
  InsertEntry(highScores, position, {score, level, ""});

  SetColor(Black);
  SetTextJustify(LeftText, CenterText);
  NameEntry entry;
  unsigned char c;
  // Keys typed since the game's last tick have waited in the keyboard buffer
  // and are taken here one by one.
  do {
    while (!KeyPressed()) {
    }
    PlayTone(5, 5, 5, 0);
    c = static_cast<unsigned char>(ReadKey());
    if (c == 0) {
      c = static_cast<unsigned char>(ReadKey());  // an extended key: only the left arrow counts
      if (c == 'K' && entry.typed > 0) Delete(entry);
    } else if (c != '\r' && entry.typed < NameLength && c >= 32 && c <= 126) {
      Append(entry, static_cast<char>(c));
    }
  } while (c != '\r');

  highScores[position].name =
      entry.kept.substr(0, entry.typed) + std::string(NameLength - entry.typed, ' ');
  SetTextJustify(LeftText, TopText);
}
