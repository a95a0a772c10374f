# Fonts made at build time from Debian's packages: the bitmap fonts become a
# generated source, the stroked fonts become font files in the driver directory.
set(QUENTARO_CONSOLE_FONTS_DIR "/usr/share/consolefonts" CACHE PATH
  "Where console-setup-linux keeps its PSF fonts")

# A cross build takes the two converters from a native one.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(ZLIB REQUIRED)
  add_executable(psf_to_cpp ${CMAKE_SOURCE_DIR}/tools/psf_to_cpp.cpp)
  target_link_libraries(psf_to_cpp PRIVATE ZLIB::ZLIB)
endif()

set(FONT_8X8_PSF ${QUENTARO_CONSOLE_FONTS_DIR}/Uni2-VGA8.psf.gz)
set(FONT_8X16_PSF ${QUENTARO_CONSOLE_FONTS_DIR}/FullGreek-VGA16.psf.gz)
set(BITMAP_FONTS_CPP ${CMAKE_BINARY_DIR}/generated/bitmap_fonts.cpp)
add_custom_command(OUTPUT ${BITMAP_FONTS_CPP}
  COMMAND psf_to_cpp ${BITMAP_FONTS_CPP} Font8x8 8 ${FONT_8X8_PSF} Font8x16 16 ${FONT_8X16_PSF}
  DEPENDS psf_to_cpp ${FONT_8X8_PSF} ${FONT_8X16_PSF}
  COMMENT "Converting the console fonts")
list(APPEND PLATFORM_GENERATED_SOURCES ${BITMAP_FONTS_CPP})

# The stroked fonts: triplex, small and sans-serif, with the Hershey fonts'
# licence, whose acknowledgements travel with the data.
set(QUENTARO_HERSHEY_FONTS_DIR "/usr/share/hershey-fonts" CACHE PATH
  "Where hershey-fonts-data keeps its .jhf fonts")
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(hershey_to_font ${CMAKE_SOURCE_DIR}/tools/hershey_to_font.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/stroked_font.cpp ${CMAKE_SOURCE_DIR}/src/platform/safe_files.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/file_calls.cpp ${CMAKE_SOURCE_DIR}/src/platform/host.cpp)
  target_include_directories(hershey_to_font PRIVATE ${CMAKE_SOURCE_DIR}/src)
endif()

foreach(pair TRIP.FNT:rowmant SMAL.FNT:rowmans SANS.FNT:futuram)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 hershey)
  set(source ${QUENTARO_HERSHEY_FONTS_DIR}/${hershey}.jhf)
  add_custom_command(OUTPUT ${QUENTARO_BUILD_DATA_DIR}/${name}
    COMMAND hershey_to_font ${source} ${QUENTARO_BUILD_DATA_DIR}/${name}
    DEPENDS hershey_to_font ${source}
    COMMENT "Converting ${hershey} into ${name}")
  list(APPEND DATA_OUTPUTS ${QUENTARO_BUILD_DATA_DIR}/${name})
endforeach()

add_custom_command(OUTPUT ${QUENTARO_BUILD_DATA_DIR}/HERSHEY-FONTS-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/HERSHEY-FONTS-LICENSE.txt
    ${QUENTARO_BUILD_DATA_DIR}/HERSHEY-FONTS-LICENSE.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/data/HERSHEY-FONTS-LICENSE.txt)
list(APPEND DATA_OUTPUTS ${QUENTARO_BUILD_DATA_DIR}/HERSHEY-FONTS-LICENSE.txt)
