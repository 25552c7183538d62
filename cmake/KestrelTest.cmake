# kestrel_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [LABELS <labels...>])
#
# Builds one Qt Test executable and registers it with CTest under <name>, with the
# offscreen platform, a private data root and a timeout, so every test runs alone and
# headless whatever the caller's environment holds.
function(kestrel_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  string(REGEX MATCH "^[a-z]+" area ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${area};${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KESTREL_ROOT=${CMAKE_BINARY_DIR}/test-root/${name};KESTREL_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# A test that runs on both stores: as registered (label store_sqlite) and again on the run's
# private server as <name>_pg (label store_pg), in a data root of its own. The server is the
# fixture pg_server of tests/CMakeLists.txt; without it the server run reports "skipped".
function(kestrel_on_both_stores name)
  set_property(TEST ${name} APPEND PROPERTY LABELS store_sqlite)
  add_test(NAME ${name}_pg COMMAND ${name})
  get_test_property(${name} ENVIRONMENT env)
  get_test_property(${name} TIMEOUT timeout)
  get_test_property(${name} LABELS labels)
  list(REMOVE_ITEM labels store_sqlite)
  string(REPLACE "test-root/${name}" "test-root/${name}_pg" env "${env}")
  set_tests_properties(${name}_pg PROPERTIES
    ENVIRONMENT "${env};KESTREL_TEST_PG=${KESTREL_PG_TEST_DIR}"
    FIXTURES_REQUIRED pg_server
    SKIP_RETURN_CODE 77
    TIMEOUT ${timeout}
    LABELS "${labels};store_pg")
endfunction()
