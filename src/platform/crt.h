// The console and speaker library: keyboard, delays, the PC speaker and the
// text screen.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t CO40 = 1;  // 40-column colour text
constexpr int16_t CO80 = 3;

// True when a character is waiting; never waits itself.
bool KeyPressed();
// The next character, waiting for a keystroke when none is buffered. An
// extended key is character 0 and then its scan-code character.
char ReadKey();
void Delay(uint16_t ms);
void Sound(uint16_t hz);
void NoSound();
void TextMode(int16_t mode);

// Whole lines on the text screen. ReadLn edits the line on the keyboard; the
// end of the console's input ends the program with the run-time error report.
void WriteLn(const std::string& line);
std::string ReadLn();
