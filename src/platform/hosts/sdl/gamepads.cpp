/*
 * Keeps the handle of each open controller under its joystick instance id, the id by which SDL's
 * removal event names it.
 */
#include "platform/hosts/sdl/gamepads.h"

#include <SDL.h>

#include "platform/hosts/sdl/quiet_stderr.h"

void Gamepads::Open() {
  QuietStandardError quiet;  // a system without controllers is no news
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Changed(const SDL_ControllerDeviceEvent& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // `which` is a device index here but an instance id on removal.
    if (SDL_GameController* controller = SDL_GameControllerOpen(event.which)) {
      open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))] = controller;
    }
    return;
  }
  if (auto gone = open_.find(event.which); gone != open_.end()) {
    SDL_GameControllerClose(gone->second);
    open_.erase(gone);
  }
}
