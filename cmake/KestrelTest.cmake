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
