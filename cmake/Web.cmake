# The browser build (configured with emcmake): the core and the browser host
# compiled to WebAssembly, and the page around them, in ${CMAKE_BINARY_DIR}/page.
# The converters that make the fonts cannot run under Emscripten, so the
# generated sources and the driver directory come from a desktop build of the
# same tree.
set(QUENTARO_NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH
  "A desktop build whose generated sources and driver directory the page uses")
set(NATIVE_GENERATED ${QUENTARO_NATIVE_BUILD_DIR}/generated)
if(NOT EXISTS ${NATIVE_GENERATED}/bitmap_fonts.cpp OR NOT EXISTS ${NATIVE_GENERATED}/starting_high_scores.cpp
   OR NOT EXISTS ${QUENTARO_NATIVE_BUILD_DIR}/data/VGA.DRV)
  message(FATAL_ERROR "The browser build needs a built desktop tree in ${QUENTARO_NATIVE_BUILD_DIR}")
endif()
target_sources(quentaro_platform PRIVATE ${NATIVE_GENERATED}/bitmap_fonts.cpp)
target_include_directories(quentaro_platform PUBLIC ${NATIVE_GENERATED})
target_sources(quentaro_game PRIVATE ${NATIVE_GENERATED}/starting_high_scores.cpp)
add_custom_target(quentaro_data)
# The page is downloaded before it plays: optimised for size, across the whole
# program at link time, which costs the game's ticks nothing they would notice.
string(REPLACE "-O3" "-Oz -flto" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/hosts/web)
set(PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)  # as linked
set(PAGE_DIR ${CMAKE_BINARY_DIR}/page)  # as served
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)
file(GLOB DRIVER_FILES CONFIGURE_DEPENDS ${QUENTARO_NATIVE_BUILD_DIR}/data/*)
add_executable(quentaro_web ${CMAKE_SOURCE_DIR}/src/web_main.cpp
  ${CMAKE_SOURCE_DIR}/src/high_score_replays.cpp ${WEB_HOST_SOURCES})
target_link_libraries(quentaro_web PRIVATE quentaro_game quentaro_hostcommon quentaro_replay)
set_target_properties(quentaro_web PROPERTIES OUTPUT_NAME quentaro SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PROGRAM_DIR}
  LINK_DEPENDS "${WEB_DIR}/web_pre.js;${WEB_DIR}/index.html;${WEB_DIR}/service_worker.js;${DRIVER_FILES}")
target_link_options(quentaro_web PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=WebYield,WebWait -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_WebFrame,_WebGameInProgress,_WebPlaybackSeek,_WebListReplays --pre-js ${WEB_DIR}/web_pre.js
  --preload-file ${QUENTARO_NATIVE_BUILD_DIR}/data@/data)
# The page names its version: the project's, given once at the top of CMakeLists.txt.
set(QUENTARO_VERSION ${PROJECT_VERSION})
configure_file(${WEB_DIR}/index.html ${PROGRAM_DIR}/index.html @ONLY)
# The page as a static web server serves it: names that carry their
# contents' hash, the icon, the manifest, the service worker, and each file
# compressed beside it.
add_custom_command(TARGET quentaro_web POST_BUILD
  COMMAND node ${CMAKE_SOURCE_DIR}/tools/publish_page.mjs ${PROGRAM_DIR} ${PAGE_DIR}
    ${CMAKE_SOURCE_DIR}/data/desktop/quentaro.svg
  COMMENT "Publishing the page in ${PAGE_DIR}")

include(CTest)
if(BUILD_TESTING)
  add_test(NAME web_e2e COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/e2e.mjs ${PAGE_DIR})
  add_test(NAME web_page COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/page.mjs ${PAGE_DIR})
  set_tests_properties(web_e2e web_page PROPERTIES LABELS e2e TIMEOUT 300)
  # Needs the desktop build's program and a virtual X server.
  add_test(NAME web_cross_host COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/cross_host.sh ${PAGE_DIR}
    ${QUENTARO_NATIVE_BUILD_DIR}/quentaro)
  set_tests_properties(web_cross_host PROPERTIES LABELS e2e TIMEOUT 300)
  # Needs the desktop build's program, which checks a run the page kept.
  add_test(NAME web_replays COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/replays.mjs ${PAGE_DIR}
    ${QUENTARO_NATIVE_BUILD_DIR}/quentaro)
  set_tests_properties(web_replays PROPERTIES LABELS e2e TIMEOUT 300)
  # Needs the desktop build's score server.
  add_test(NAME web_shared_table COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/shared_table.mjs
    ${PAGE_DIR} ${QUENTARO_NATIVE_BUILD_DIR}/quentaro-server)
  set_tests_properties(web_shared_table PROPERTIES LABELS e2e TIMEOUT 300)
endif()
