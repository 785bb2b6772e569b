# Integration tests of the Windows program under Wine.
#  - tests/wine/programs/NAME.cpp: a small mingw-built program (test child, stand-in tool),
#    built as build/windows/test-programs/NAME.exe (listed in WINE_TEST_PROGRAMS).
#  - tests/wine/harness/NAME.cpp: a test program that links the product's code (its layers and
#    the Windows host), built as build/windows/test-programs/NAME.exe (WINE_TEST_HARNESSES).
#  - tests/wine/NAME_test.sh: a test script, run by bash with the environment below (WINE_TESTS).
# All of them share one Wine prefix, started by the fixture with its stdio detached.

set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
set(WINE_TEST_ENVIRONMENT
  "UPDATER_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "UPDATER_BUILD_DIR=${CMAKE_BINARY_DIR}"
  "WINEPREFIX=${WINE_PREFIX_DIR}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"
  "LC_ALL=pt_BR.UTF-8")

set(WINE_TEST_PROGRAMS hold_file stand_in_tool test_child)
foreach(program ${WINE_TEST_PROGRAMS})
  add_executable(${program} ${CMAKE_SOURCE_DIR}/tests/wine/programs/${program}.cpp)
  set_target_properties(${program} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-programs)
  target_compile_definitions(${program} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_options(${program} PRIVATE -static)
endforeach()

set(WINE_TEST_HARNESSES
  console_lines host_file_calls procedures_harness runner_harness system_probe zip_harness)
foreach(harness ${WINE_TEST_HARNESSES})
  add_executable(${harness} ${CMAKE_SOURCE_DIR}/tests/wine/harness/${harness}.cpp)
  set_target_properties(${harness} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-programs)
  target_link_libraries(${harness} PRIVATE updater_wizard windows_host)
  target_link_options(${harness} PRIVATE -static)
endforeach()

add_test(NAME wine.prefix.setup COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/prefix.sh start)
add_test(NAME wine.prefix.stop COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/prefix.sh stop)
set_tests_properties(wine.prefix.setup PROPERTIES FIXTURES_SETUP wine_prefix
  ENVIRONMENT "${WINE_TEST_ENVIRONMENT}" ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
set_tests_properties(wine.prefix.stop PROPERTIES FIXTURES_CLEANUP wine_prefix
  ENVIRONMENT "${WINE_TEST_ENVIRONMENT}" ENVIRONMENT_MODIFICATION "DISPLAY=unset:")

set(WINE_TESTS
  ansi_code_page blank_folder child_environment drive_root failed_look firebird_start inputs interruption login_check
  menu console_question one_copy
  held_database odd_input option1 option2 option3 option4 privileges procedures recovery
  recovery_after_failed_look recovery_at_start
  registry runner
  site_check standard_input title warnings windows_host_files windows_host_folder_trees windows_host zip zuzudu)
foreach(name ${WINE_TESTS})
  add_test(NAME wine.${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/${name}_test.sh)
  set_tests_properties(wine.${name} PROPERTIES
    FIXTURES_REQUIRED wine_prefix
    RESOURCE_LOCK wine_prefix
    TIMEOUT 600
    ENVIRONMENT "${WINE_TEST_ENVIRONMENT}"
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
endforeach()
