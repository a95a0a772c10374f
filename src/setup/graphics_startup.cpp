#include "setup/graphics_startup.h"

#include <string>

#include "platform/code_page_437.h"
#include "platform/crt.h"

int16_t maxColor;
int16_t maxX;
int16_t maxY;
PaletteType defaultPalette;

namespace {

// The directory the graphics library is given at the first attempt: where
// the game's driver and font files are installed.
const std::string builtInDriverPath = QUENTARO_INSTALLED_DATA_DIR;

// The directory typed after a failed attempt, at most 40 characters.
std::string driverPath;

}  // namespace

void StartGraphics() {
  int16_t driver = Detect;
  int16_t mode = 0;
  std::string directory = builtInDriverPath;
  for (;;) {
    InitGraph(driver, mode, directory);
    if (GraphResult() == grOk) break;
    TextMode(CO40);
    WriteLn("CANNOT FIND BGI DRIVER.  PLEASE ENTER THE FULL PATH TO");
    WriteLn("THE DRIVER USING THE STANDARD DOS FORMAT.");
    driverPath = ReadLn().substr(0, 40);
    WriteLn("");
    driver = Detect;
    // Typed in the PC's characters; the file system names folders in UTF-8.
    directory = CodePage437ToUtf8(driverPath);
  }
  RecordScreen();
}

void RecordScreen() {
  maxColor = GetMaxColor();
  maxY = GetMaxY();
  maxX = GetMaxX();
  GetPalette(defaultPalette);
}
