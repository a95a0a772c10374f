// Start-up, palette, drawing state and single pixels.
#include <cstring>

#include "platform/datadir.h"
#include "platform/driver_file.h"
#include "platform/graph.h"
#include "platform/graph_state.h"
#include "platform/host.h"
#include "platform/safe_files.h"
#include "platform/video.h"

namespace {

constexpr char DriverFileName[] = "VGA.DRV";
constexpr size_t MaxDriverFileSize = 64 * 1024;

// The line styles' 16-pixel patterns, the first pixel in the top bit.
constexpr uint16_t LinePatterns[] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted: two on, two off
    0xFC78,  // centre: a long dash and a short one
    0xFFC0,  // dashed: ten on, six off
};

// Holds only the latest failure: a second one before GraphResult is called replaces the first.
void Fail(int16_t result) { Graph().result = result; }

// Loads the driver file for the screen's mode; the GraphResult code.
int16_t LoadDriver(const std::string& directory) {
  std::optional<std::string> path = FindDriverFile(directory, DriverFileName);
  if (!path) return grFileNotFound;
  std::string bytes;
  // EFBIG means the file is there but too big to be a driver file; other read errors count as not
  // found.
  if (const int error = ReadFileGuarded(*path, MaxDriverFileSize, bytes)) {
    return error == EFBIG ? grInvalidDriver : grFileNotFound;
  }
  std::optional<DriverMode> mode = ParseDriverFile(bytes);
  if (!mode) return grInvalidDriver;
  // A well-formed file can still name another mode: 320 x 200 with 16 colours parses, but gives
  // grInvalidMode.
  if (mode->width != ScreenWidth || mode->height != ScreenHeight || mode->colors != 16) {
    return grInvalidMode;
  }
  return grOk;
}

}  // namespace

// Every check comes before the first change of state, so a failure leaves the screen and drawing
// state alone. The code then goes both to GraphResult and into `driver`: driver 9 with mode 0
// comes back as driver -10. With Detect, the incoming `mode` is ignored.
void InitGraph(int16_t& driver, int16_t& mode, const std::string& pathToDriver) {
  int16_t result = grOk;
  if (driver == Detect) {
    if (!TheHost().DetectGraphics()) result = grNotDetected;
  } else if (driver != VGA) {
    result = grInvalidDriver;
  } else if (mode != VGAHi) {
    result = grInvalidMode;
  }
  if (result == grOk) result = LoadDriver(pathToDriver);
  if (result != grOk) {
    driver = result;
    Fail(result);
    return;
  }

  driver = VGA;
  mode = VGAHi;
  // The reset must come first, as it would wipe the two fields set next.
  Graph() = GraphState{};
  Graph().active = true;
  Graph().driverDirectory = pathToDriver;
  VideoMemory& video = Video();
  BlankScreen();
  std::memcpy(video.palette, DefaultEgaPalette, sizeof video.palette);
  video.graphicsMode = true;
  TheHost().ModeChanged();
}

// Reading clears the result, so a caller that needs it twice must keep it.
int16_t GraphResult() {
  int16_t result = Graph().result;
  Graph().result = grOk;
  return result;
}

void CloseGraph() {
  Graph().active = false;
  Video().graphicsMode = false;
  TheHost().ModeChanged();
}

int16_t GetMaxColor() { return MaxColors; }
int16_t GetMaxX() { return ScreenWidth - 1; }
int16_t GetMaxY() { return ScreenHeight - 1; }

void GetPalette(PaletteType& palette) {
  palette.size = MaxColors + 1;
  std::memcpy(palette.colors, Video().palette, sizeof palette.colors);
}

void SetAllPalette(const PaletteType& palette) {
  // `size` comes from the caller and may exceed the array: 20 is cut to 16, while 4 touches
  // entries 0 to 3 only.
  int count = palette.size < MaxColors + 1 ? palette.size : MaxColors + 1;
  for (int i = 0; i < count; ++i) {
    int8_t color = palette.colors[i];
    if (color == -1) continue;  // -1 leaves the entry as it is
    // A bad value skips just its own entry: 5, 70, 7 sets entries 0 and 2 and reports grError.
    if (color < 0 || color > 63) {
      Fail(grError);
      continue;
    }
    Video().palette[i] = color;
  }
}

void SetPalette(uint16_t colorNum, int16_t color) {
  // Here -1 is an error, unlike in SetAllPalette.
  if (colorNum > MaxColors || color < 0 || color > 63) return Fail(grError);
  Video().palette[colorNum] = static_cast<int8_t>(color);
}

void ClearDevice() {
  BlankScreen();
  Graph().cpX = 0;
  Graph().cpY = 0;
}

void SetColor(uint16_t color) {
  if (color > MaxColors) return Fail(grError);
  Graph().color = static_cast<uint8_t>(color);
}

uint16_t GetColor() { return Graph().color; }

void SetFillStyle(uint16_t pattern, uint16_t color) {
  // FillColorAt indexes its pattern table with this value, so the bound matters.
  if (pattern > UserFill || color > MaxColors) return Fail(grError);
  Graph().fillPattern = pattern;
  Graph().fillColor = static_cast<uint8_t>(color);
}

void SetLineStyle(uint16_t lineStyle, uint16_t pattern, uint16_t thickness) {
  if (lineStyle > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) {
    return Fail(grError);
  }
  Graph().lineStyle = lineStyle;
  // `pattern` counts only for UserBitLn; the check above keeps other styles within the table's
  // four entries.
  Graph().linePattern = lineStyle == UserBitLn ? pattern : LinePatterns[lineStyle];
  Graph().thickness = thickness;
}

void MoveTo(int16_t x, int16_t y) {
  Graph().cpX = x;
  Graph().cpY = y;
}

int16_t GetX() { return Graph().cpX; }
int16_t GetY() { return Graph().cpY; }

// Keeps the low four bits instead of failing as SetColor does: 17 draws as 1.
void PutPixel(int16_t x, int16_t y, uint16_t color) { PlotPixel(x, y, color & 15); }

uint16_t GetPixel(int16_t x, int16_t y) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
  return Video().pixels[y][x];
}
