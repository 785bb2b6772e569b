# Integration tests of the Windows program under Wine.
#  - tests/wine/programs/NAME.cpp: a small mingw-built program (test child, stand-in tool),
#    built as build/windows/test-programs/NAME.exe.
#  - tests/wine/harness/NAME.cpp: a test program that links the product's code (core and Windows
#    host), built as build/windows/test-programs/NAME.exe.
#  - tests/wine/NAME_test.sh: a test script, run by bash with the environment below.
# All of them share one Wine prefix, started by the fixture with its stdio detached.

set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
set(WINE_TEST_ENVIRONMENT
  "UPDATER_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "UPDATER_BUILD_DIR=${CMAKE_BINARY_DIR}"
  "WINEPREFIX=${WINE_PREFIX_DIR}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"
  "LC_ALL=pt_BR.UTF-8")

file(GLOB WINE_TEST_PROGRAMS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/programs/*.cpp)
set(WINE_TEST_PROGRAM_TARGETS)
foreach(program_source ${WINE_TEST_PROGRAMS})
  get_filename_component(program ${program_source} NAME_WE)
  add_executable(${program} ${program_source})
  set_target_properties(${program} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-programs)
  target_compile_definitions(${program} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_options(${program} PRIVATE -static)
  list(APPEND WINE_TEST_PROGRAM_TARGETS ${program})
endforeach()

file(GLOB WINE_TEST_HARNESSES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/harness/*.cpp)
foreach(harness_source ${WINE_TEST_HARNESSES})
  get_filename_component(harness ${harness_source} NAME_WE)
  add_executable(${harness} ${harness_source})
  set_target_properties(${harness} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-programs)
  target_link_libraries(${harness} PRIVATE windows_host)
  target_link_options(${harness} PRIVATE -static)
endforeach()

add_test(NAME wine.prefix.setup COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/prefix.sh start)
add_test(NAME wine.prefix.stop COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/prefix.sh stop)
set_tests_properties(wine.prefix.setup PROPERTIES FIXTURES_SETUP wine_prefix
  ENVIRONMENT "${WINE_TEST_ENVIRONMENT}" ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
set_tests_properties(wine.prefix.stop PROPERTIES FIXTURES_CLEANUP wine_prefix
  ENVIRONMENT "${WINE_TEST_ENVIRONMENT}" ENVIRONMENT_MODIFICATION "DISPLAY=unset:")

file(GLOB WINE_TEST_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*_test.sh)
foreach(script ${WINE_TEST_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  string(REGEX REPLACE "_test$" "" name ${name})
  add_test(NAME wine.${name} COMMAND bash ${script})
  set_tests_properties(wine.${name} PROPERTIES
    FIXTURES_REQUIRED wine_prefix
    RESOURCE_LOCK wine_prefix
    TIMEOUT 600
    ENVIRONMENT "${WINE_TEST_ENVIRONMENT}"
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
endforeach()
