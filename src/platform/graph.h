// The graphics library the game draws with: a 640 x 480 screen of palette
// indices 0..15 and a 16-entry palette of 6-bit EGA values. Drawing state
// (colour, fill, line and text style, justification, current position) is
// global, as the game expects. Every operation clips to the screen.
#pragma once

#include <cstdint>
#include <string>

// GraphResult codes.
enum : int16_t {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grFontNotFound = -8,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};

// Drivers and modes.
enum : int16_t { Detect = 0, VGA = 9 };
enum : int16_t { VGAHi = 2 };

// Fonts, directions and the user size.
enum : uint16_t { DefaultFont = 0, TriplexFont = 1, SmallFont = 2, SansSerifFont = 3 };
enum : uint16_t { HorizDir = 0, VertDir = 1 };
enum : uint16_t { UserCharSize = 0 };

// Text justification.
enum : uint16_t { LeftText = 0, CenterText = 1, RightText = 2 };
enum : uint16_t { BottomText = 0, TopText = 2 };

// Line styles and widths.
enum : uint16_t { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum : uint16_t { NormWidth = 1, ThickWidth = 3 };

// Fill patterns.
enum : uint16_t {
  EmptyFill = 0,
  SolidFill = 1,
  LineFill = 2,
  LtSlashFill = 3,
  SlashFill = 4,
  BkSlashFill = 5,
  LtBkSlashFill = 6,
  HatchFill = 7,
  XHatchFill = 8,
  InterleaveFill = 9,
  WideDotFill = 10,
  CloseDotFill = 11,
  UserFill = 12,
};

// PutImage operations.
enum : uint16_t { CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };

constexpr int MaxColors = 15;

struct PaletteType {
  uint8_t size;
  int8_t colors[MaxColors + 1];
};

struct PointType {
  int16_t x, y;
};

void InitGraph(int16_t& driver, int16_t& mode, const std::string& pathToDriver);
int16_t GraphResult();
void CloseGraph();

int16_t GetMaxColor();
int16_t GetMaxX();
int16_t GetMaxY();

void GetPalette(PaletteType& palette);
void SetAllPalette(const PaletteType& palette);
void SetPalette(uint16_t colorNum, int16_t color);

void ClearDevice();
void SetColor(uint16_t color);
uint16_t GetColor();
void SetFillStyle(uint16_t pattern, uint16_t color);
void SetLineStyle(uint16_t lineStyle, uint16_t pattern, uint16_t thickness);

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize);
void SetUserCharSize(uint16_t multX, uint16_t divX, uint16_t multY, uint16_t divY);
void SetTextJustify(uint16_t horiz, uint16_t vert);
void MoveTo(int16_t x, int16_t y);
int16_t GetX();
int16_t GetY();
void OutText(const std::string& text);
void OutTextXY(int16_t x, int16_t y, const std::string& text);
uint16_t TextWidth(const std::string& text);
uint16_t TextHeight(const std::string& text);

void PutPixel(int16_t x, int16_t y, uint16_t color);
uint16_t GetPixel(int16_t x, int16_t y);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Arc(int16_t x, int16_t y, uint16_t stAngle, uint16_t endAngle, uint16_t radius);
void Circle(int16_t x, int16_t y, uint16_t radius);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FillPoly(uint16_t numPoints, const PointType* polyPoints);
void FloodFill(int16_t x, int16_t y, uint16_t border);

// Images: a buffer of ImageSize bytes holds the rectangle's size and pixels.
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitMap);
void PutImage(int16_t x, int16_t y, const void* bitMap, uint16_t bitBlt);
