// The Windows game is a program of the desktop: started from Explorer it
// opens no console window. Started from a console (cmd, PowerShell), its
// text (--help, --version, a message before exit) goes to that console; the
// program's output that is redirected to a file or a pipe stays there.
#include <windows.h>

#include <cstdio>

namespace {

bool HasStream(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

struct ParentConsole {
  ParentConsole() {
    const bool output = HasStream(STD_OUTPUT_HANDLE), error = HasStream(STD_ERROR_HANDLE);
    if (output && error) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!output) std::freopen("CONOUT$", "w", stdout);
    if (!error) std::freopen("CONOUT$", "w", stderr);
  }
};

const ParentConsole parentConsole;

}  // namespace
