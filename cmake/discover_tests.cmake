# kestrel_discover_tests(TARGET [TEST_PREFIX PREFIX] [ENVIRONMENT VAR=VALUE...]):
# gtest_discover_tests with the program's environment set on every test it
# finds. gtest_discover_tests itself passes only the first item of a list
# property on, so the variables are set by a script CTest reads right after
# the discovered tests (TEST_INCLUDE_FILES), on the list of them.
include(GoogleTest)

function(kestrel_discover_tests target)
  cmake_parse_arguments(arg "" "TEST_PREFIX" "ENVIRONMENT" ${ARGN})
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kestrel_discover_tests: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(list_name kestrel_tests_of_${target})
  gtest_discover_tests(${target} TEST_PREFIX "${arg_TEST_PREFIX}" DISCOVERY_TIMEOUT 60 TEST_LIST ${list_name})
  if(NOT arg_ENVIRONMENT)
    return()
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
    "if(${list_name})\n  set_tests_properties(\${${list_name}} PROPERTIES ENVIRONMENT [==[${arg_ENVIRONMENT}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
