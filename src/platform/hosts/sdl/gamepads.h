// The game controllers plugged in: each one SDL knows as a game controller
// is opened when it arrives (those plugged in at the start arrive too) and
// closed when it goes, so its buttons and sticks send their events.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>

class Gamepads {
 public:
  // Starts listening for controllers.
  void Open();
  // A controller arrived or went.
  void Changed(const SDL_ControllerDeviceEvent& event);
  // Whether any is plugged in.
  bool Any() const { return !open_.empty(); }

 private:
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};
