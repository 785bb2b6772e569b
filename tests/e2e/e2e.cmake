# The end-to-end migration of the sample site (tests/e2e/run.sh): Updater.exe (option 4) under
# Wine against two real Firebird 3 servers on loopback. The stand-in tools of the site are one
# mingw program (tests/e2e/standin.cpp), built as e2e/standin.exe and copied by the run under
# each tool's name.

add_executable(e2e_standin ${CMAKE_SOURCE_DIR}/tests/e2e/standin.cpp)
set_target_properties(e2e_standin PROPERTIES
  OUTPUT_NAME standin
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e)
target_compile_definitions(e2e_standin PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(e2e_standin PRIVATE ws2_32)
target_link_options(e2e_standin PRIVATE -static -municode)

# The migration and a second run on the migrated site; a migration whose backup is damaged
# before the restore on Firebird 3, which must give the site back, then a run on that site that
# migrates it; a migration whose privileges script lacks one user, which the check of the logins
# must catch and give the site back; a migration whose database lacks a procedure that the
# privileges script calls, which must stop the run and give the site back; option 1 on a site whose 2.1 server runs as the default
# instance; the site check on a copy of the sample database with Firebird 3 reserved words, which
# must change nothing; the rehearsal (/ensaiar) of the sample site while an isql of its own stays
# connected, which must change nothing and say how long the night takes; the rehearsal of a site
# whose removal script drops an inactive unique index over duplicate keys, which must block;
# the rehearsal of a database with a table of a million rows, then option 4 on it, whose time the
# rehearsal's estimate must come within 25 % of. All use the ports 3052 and 3053: one at a time.
add_test(NAME e2e.migration
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh ${CMAKE_BINARY_DIR})
add_test(NAME e2e.damaged_backup
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --damaged-backup ${CMAKE_BINARY_DIR})
add_test(NAME e2e.refused_login
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --refused-login ${CMAKE_BINARY_DIR})
add_test(NAME e2e.missing_procedure
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --missing-procedure ${CMAKE_BINARY_DIR})
add_test(NAME e2e.option1
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --option1 ${CMAKE_BINARY_DIR})
add_test(NAME e2e.site_check
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --site-check ${CMAKE_BINARY_DIR})
add_test(NAME e2e.accented_texts
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --accented-texts ${CMAKE_BINARY_DIR})
add_test(NAME e2e.forced_switches
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --forced-switches ${CMAKE_BINARY_DIR})
add_test(NAME e2e.wrong_password
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --wrong-password ${CMAKE_BINARY_DIR})
add_test(NAME e2e.open_connection
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --open-connection ${CMAKE_BINARY_DIR})
add_test(NAME e2e.damaged_backup_terminal
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --damaged-backup-terminal ${CMAKE_BINARY_DIR})
add_test(NAME e2e.firebird3_logins
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --firebird3-logins ${CMAKE_BINARY_DIR})
add_test(NAME e2e.rehearsal
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --rehearsal ${CMAKE_BINARY_DIR})
add_test(NAME e2e.rehearsal_duplicates
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --rehearsal-duplicates ${CMAKE_BINARY_DIR})
add_test(NAME e2e.rehearsal_estimate
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run.sh --rehearsal-estimate ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.migration e2e.damaged_backup e2e.refused_login e2e.missing_procedure
  e2e.option1 e2e.site_check
  e2e.accented_texts e2e.forced_switches e2e.wrong_password e2e.open_connection
  e2e.firebird3_logins e2e.damaged_backup_terminal
  e2e.rehearsal e2e.rehearsal_duplicates e2e.rehearsal_estimate
  PROPERTIES
  TIMEOUT 900
  RUN_SERIAL TRUE
  ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
