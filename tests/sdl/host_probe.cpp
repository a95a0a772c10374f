// Drives the desktop host through the platform's calls, for the end-to-end
// tests:
//   host_probe keys   shows a test picture and prints the code of every
//                     character ReadKey gives, one a line, until ended
//   host_probe click  plays the menu's key click, then ends
//   host_probe rested the same after 1.5 s of silence, once the sound device rests
//   host_probe text   asks for a line on the text screen and prints it
//   host_probe pad    plugs in a virtual game controller, works its buttons
//                     and stick, and prints the codes ReadKey gives for each
// It prints "ready" once the window shows its picture.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/crt.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/video.h"
#include "sound/tone.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Sixteen bars of the sixteen colours over a diagonal grid.
void DrawTestPicture() {
  VideoMemory& video = Video();
  std::memcpy(video.palette, DefaultEgaPalette, sizeof video.palette);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      video.pixels[y][x] = (x + y) % 32 == 0 ? 15 : static_cast<uint8_t>(x / 40);
    }
  }
  video.graphicsMode = true;
}

// Every code ReadKey gives within a second, on one line.
void SayCodesRead() {
  std::string codes;
  for (int waited = 0; waited < 1000; ++waited) {
    while (KeyPressed()) codes += std::to_string(static_cast<uint8_t>(ReadKey())) + " ";
    Delay(1);
  }
  Say(codes);
}

// A key pressed and let go, at the end of the events waiting.
void PushKey(SDL_Scancode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
  }
}

// A game controller plugged in while the program runs, played step by step.
void PlayVirtualController() {
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  description.name = "virtual controller";
  SDL_Joystick* pad = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&description));
  if (!pad) {
    Say(std::string("no virtual controller: ") + SDL_GetError());
    return;
  }
  Delay(100);  // the host sees it arrive
  auto button = [pad](SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pad, b, down);
    Delay(20);
  };
  button(SDL_CONTROLLER_BUTTON_A, true);
  button(SDL_CONTROLLER_BUTTON_A, false);
  SayCodesRead();
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  SayCodesRead();
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  Delay(20);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  button(SDL_CONTROLLER_BUTTON_START, true);
  button(SDL_CONTROLLER_BUTTON_START, false);
  SayCodesRead();
  // Held, it repeats as a key does: after half a second, 10.9 a second.
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  SayCodesRead();
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // A shoulder button held into a pause and let go during it is not Ctrl
  // after the pause: Pause, the release, then the key that resumes, in turn.
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  PushKey(SDL_SCANCODE_PAUSE);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  SDL_PumpEvents();
  PushKey(SDL_SCANCODE_SPACE);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  SayCodesRead();
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "keys";
  SdlHost host;
  SetHost(&host);
  if (what == "text") {
    TextMode(CO40);
    WriteLn("CANNOT FIND BGI DRIVER.  PLEASE ENTER THE FULL PATH TO");
    WriteLn("THE DRIVER USING THE STANDARD DOS FORMAT.");
    std::fprintf(stderr, "ready\n");
    std::string line = ReadLn();
    std::fprintf(stderr, "line: [%s]\n", line.c_str());
    Delay(500);  // long enough to be seen
    host.Exit(0);
  }
  DrawTestPicture();
  host.ModeChanged();
  Delay(100);
  Say("ready");
  if (what == "pad") {
    PlayVirtualController();
    host.Exit(0);
  }
  if (what == "click" || what == "rested") {
    if (what == "rested") Delay(1500);
    PlayTone(5, 5, 4, 0);
    Delay(200);
    host.Exit(0);
  }
  for (;;) {
    while (!KeyPressed()) {
    }
    Say(std::to_string(static_cast<uint8_t>(ReadKey())));
  }
}
