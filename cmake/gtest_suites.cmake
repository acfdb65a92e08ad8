# Run after a test binary is linked (cmake -P): asks it for its cases and
# writes one CTest test per suite into OUT. One process per suite, not per
# case: a test binary takes about a tenth of a CPU-second to be loaded and
# to fault its pages in, which over thousands of cases was a large part of
# the unit tests' time on a small machine.
#
#   -D BINARY=<test binary> -D PREFIX=<name prefix> -D OUT=<file>
#   -D ENVIRONMENT=<VAR=value;...> (set for the listing and for each test)
foreach(_var IN ITEMS BINARY PREFIX OUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "gtest_suites.cmake needs -D ${_var}=...")
  endif()
endforeach()

foreach(_env IN LISTS ENVIRONMENT)
  if(_env MATCHES "^([^=]+)=(.*)$")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endif()
endforeach()

execute_process(COMMAND "${BINARY}" --gtest_list_tests
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  # A binary that cannot list its cases must not pass as one with none.
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${_rc}):\n${_errors}${_listing}")
endif()

string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites "")
foreach(_line IN LISTS _lines)
  # A suite line starts in the first column and ends its name with a dot;
  # typed and value-parameterised suites add "  # TypeParam = ...".
  if(_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    list(APPEND _suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _suites)
if(NOT _suites)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${BINARY} lists no test suite")
endif()

set(_text "")
foreach(_suite IN LISTS _suites)
  set(_name "${PREFIX}${_suite}")
  string(APPEND _text
    "add_test([==[${_name}]==] [==[${BINARY}]==] [==[--gtest_filter=${_suite}.*]==])\n")
  if(ENVIRONMENT)
    string(APPEND _text
      "set_tests_properties([==[${_name}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "${_text}")
file(RENAME "${OUT}.tmp" "${OUT}")
