# The Windows build: every source file sees the POSIX calls the platform
# makes, carried out with Win32 (src/platform/windows), and the program links
# everything it needs into itself.
add_compile_definitions(_FILE_OFFSET_BITS=64 WIN32_LEAN_AND_MEAN NOMINMAX _CRT_RAND_S)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/windows/posix.h>")
include_directories(BEFORE ${CMAKE_SOURCE_DIR}/src/platform/windows/include)
add_link_options(-static -static-libgcc -static-libstdc++)
link_libraries(shell32 ole32)  # the player's known folders
# pkg-config looks at the Windows libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${QUENTARO_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The build's own tools (the font converters) run on this machine: they come
# from a build for it, QUENTARO_HOST_TOOLS.
set(QUENTARO_HOST_TOOLS "" CACHE PATH "A native build's folder that holds psf_to_cpp and hershey_to_font")
if(NOT QUENTARO_HOST_TOOLS)
  message(FATAL_ERROR "The Windows build needs -DQUENTARO_HOST_TOOLS=<a native build folder>")
endif()
foreach(tool psf_to_cpp hershey_to_font)
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${QUENTARO_HOST_TOOLS}/${tool}
    CROSSCOMPILING_EMULATOR "")
endforeach()
