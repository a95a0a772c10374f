# The driver directory's files, made or copied at build time into
# ${QUENTARO_BUILD_DATA_DIR}, and sources generated from data files.
set(GENERATED_SOURCES "")
set(DATA_OUTPUTS "")

file(MAKE_DIRECTORY ${QUENTARO_BUILD_DATA_DIR} ${CMAKE_BINARY_DIR}/generated)

foreach(name VGA.DRV)
  add_custom_command(OUTPUT ${QUENTARO_BUILD_DATA_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${name} ${QUENTARO_BUILD_DATA_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${name})
  list(APPEND DATA_OUTPUTS ${QUENTARO_BUILD_DATA_DIR}/${name})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/Fonts.cmake)

add_custom_target(quentaro_data ALL DEPENDS ${DATA_OUTPUTS})
