# Fonts made at build time from Debian's packages: the bitmap fonts become a
# generated source, the stroked fonts become font files in the driver directory.
set(QUENTARO_CONSOLE_FONTS_DIR "/usr/share/consolefonts" CACHE PATH
  "Where console-setup-linux keeps its PSF fonts")

find_package(ZLIB REQUIRED)
add_executable(psf_to_cpp ${CMAKE_SOURCE_DIR}/tools/psf_to_cpp.cpp)
target_link_libraries(psf_to_cpp PRIVATE ZLIB::ZLIB)

set(FONT_8X8_PSF ${QUENTARO_CONSOLE_FONTS_DIR}/Uni2-VGA8.psf.gz)
set(FONT_8X16_PSF ${QUENTARO_CONSOLE_FONTS_DIR}/FullGreek-VGA16.psf.gz)
set(BITMAP_FONTS_CPP ${CMAKE_BINARY_DIR}/generated/bitmap_fonts.cpp)
add_custom_command(OUTPUT ${BITMAP_FONTS_CPP}
  COMMAND psf_to_cpp ${BITMAP_FONTS_CPP} Font8x8 8 ${FONT_8X8_PSF} Font8x16 16 ${FONT_8X16_PSF}
  DEPENDS psf_to_cpp ${FONT_8X8_PSF} ${FONT_8X16_PSF}
  COMMENT "Converting the console fonts")
list(APPEND GENERATED_SOURCES ${BITMAP_FONTS_CPP})
