# The driver directory's files, made or copied at build time into
# ${QUENTARO_BUILD_DATA_DIR}, and sources generated from data files.
set(PLATFORM_GENERATED_SOURCES "")
set(GAME_GENERATED_SOURCES "")
set(DATA_OUTPUTS "")

file(MAKE_DIRECTORY ${QUENTARO_BUILD_DATA_DIR} ${CMAKE_BINARY_DIR}/generated)

foreach(name VGA.DRV QNTRHIGH.TXT)
  add_custom_command(OUTPUT ${QUENTARO_BUILD_DATA_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${name} ${QUENTARO_BUILD_DATA_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${name})
  list(APPEND DATA_OUTPUTS ${QUENTARO_BUILD_DATA_DIR}/${name})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/Fonts.cmake)

# XXH3, the screen hash of recorded games, used header-only: its one header
# (Debian's libxxhash-dev) is copied beside the generated sources, where the
# browser and cross builds, which take those, find it too.
find_file(XXHASH_HEADER xxhash.h HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
configure_file(${XXHASH_HEADER} ${CMAKE_BINARY_DIR}/generated/xxhash.h COPYONLY)

# The starting high-score table, built into the program: the game reads it
# when there is no high-score file yet.
set(starting_scores ${CMAKE_BINARY_DIR}/generated/starting_high_scores.cpp)
add_custom_command(OUTPUT ${starting_scores}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/data/QNTRHIGH.TXT -DOUTPUT=${starting_scores}
    -DHEADER=scores/starting_high_scores.h -DNAME=StartingHighScores
    -P ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/data/QNTRHIGH.TXT ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake)
list(APPEND GAME_GENERATED_SOURCES ${starting_scores})

add_custom_target(quentaro_data ALL DEPENDS ${DATA_OUTPUTS})
