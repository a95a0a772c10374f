#pragma once

// Menu choice "1": the game's manual, until a key is pressed.
void ShowInstructions();

// The manual's fourteen body lines, typos and double spaces included, each
// with its place k: the line stands at y = 80 + k x TextHeight("M").
struct InstructionLine {
  int k;
  const char* text;
};
extern const InstructionLine InstructionLines[14];
