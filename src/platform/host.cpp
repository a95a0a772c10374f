#include "platform/host.h"

#include <cstdlib>

namespace {
Host* current = nullptr;
}

Host::~Host() {
  if (current == this) current = nullptr;
}

Host& TheHost() {
  if (current == nullptr) std::abort();  // a host is chosen before anything runs
  return *current;
}

void SetHost(Host* host) { current = host; }

bool HostChosen() { return current != nullptr; }
