# Cross-building the desktop game for 64-bit Windows with Debian's mingw-w64
# (the POSIX-thread compilers, so std::thread and std::mutex work):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64.cmake
# The libraries come from QUENTARO_WINDOWS_DEPS (./build.sh windows builds
# them there from Debian's sources). Tests and tools run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT QUENTARO_WINDOWS_DEPS)
  set(QUENTARO_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/deps/prefix")
endif()
set(QUENTARO_WINDOWS_DEPS "${QUENTARO_WINDOWS_DEPS}" CACHE PATH
  "Where the Windows builds of SDL2, libpng, zlib, inih and CLI11 are installed")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${QUENTARO_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs what was built: tests, tools at build time.
find_program(QUENTARO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUENTARO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${QUENTARO_WINE}")
endif()
