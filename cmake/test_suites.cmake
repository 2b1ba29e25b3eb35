# Read by CTest with the test tree (kelvra_add_suite_tests writes the file
# that includes this one): registers one CTest test per GoogleTest suite of
# an executable, EXECUTABLE.SUITE, run as `EXECUTABLE --gtest_filter=SUITE.*`. A process per
# case cost each case the executable's start and its sanitizers' exit check,
# about a third of a CPU-second, which for most cases is more than the case.
#
# In: kelvra_suite_target, kelvra_suite_executable, kelvra_suite_listing
# (where the executable's case list is kept between runs).
# Out: kelvra_suites and, per suite, kelvra_suite_cases_<suite>.

# The executables of one folder are read in one scope: the counts of the
# one read before go first.
foreach(kelvra_suite IN LISTS kelvra_suites)
  unset("kelvra_suite_cases_${kelvra_suite}")
endforeach()
set(kelvra_suites)

if(NOT EXISTS "${kelvra_suite_executable}")
  add_test("${kelvra_suite_target}_NOT_BUILT" "${kelvra_suite_target}_NOT_BUILT")
  set(kelvra_suites)
  return()
endif()

if(NOT EXISTS "${kelvra_suite_listing}" OR "${kelvra_suite_executable}" IS_NEWER_THAN "${kelvra_suite_listing}")
  execute_process(COMMAND "${kelvra_suite_executable}" --gtest_list_tests
                  OUTPUT_VARIABLE kelvra_listing RESULT_VARIABLE kelvra_listed TIMEOUT 60)
  if(NOT kelvra_listed EQUAL 0)
    # A test that fails and shows why, instead of a tree with the suites missing.
    add_test("${kelvra_suite_target}_LIST_FAILED" "${kelvra_suite_executable}" --gtest_list_tests)
    set(kelvra_suites)
    return()
  endif()
  file(WRITE "${kelvra_suite_listing}" "${kelvra_listing}")
else()
  file(READ "${kelvra_suite_listing}" kelvra_listing)
endif()

# The listing: "Suite." lines, each followed by its cases indented by two
# spaces; parameterised ones carry a "  # GetParam() = ..." comment, which
# may hold any character, so comments go first.
string(REGEX REPLACE "  #[^\n]*" "" kelvra_listing "${kelvra_listing}")
string(REPLACE ";" "" kelvra_listing "${kelvra_listing}")
string(REPLACE "\n" ";" kelvra_lines "${kelvra_listing}")
set(kelvra_suites)
set(kelvra_suite "")
foreach(kelvra_line IN LISTS kelvra_lines)
  if(kelvra_line MATCHES "^([^ ]+)\\.$")
    set(kelvra_suite "${CMAKE_MATCH_1}")
    if(kelvra_suite MATCHES "(^|/)DISABLED_")
      set(kelvra_suite "")
    endif()
  elseif(kelvra_line MATCHES "^  ([^ ]+)$" AND NOT kelvra_suite STREQUAL "")
    if(CMAKE_MATCH_1 MATCHES "^DISABLED_")
      continue()
    endif()
    if(NOT DEFINED "kelvra_suite_cases_${kelvra_suite}")
      list(APPEND kelvra_suites "${kelvra_suite}")
      set("kelvra_suite_cases_${kelvra_suite}" 0)
    endif()
    math(EXPR "kelvra_suite_cases_${kelvra_suite}" "${kelvra_suite_cases_${kelvra_suite}} + 1")
  endif()
endforeach()

# Named after the executable too: two executables of one folder may hold
# suites of one name, and CTest keeps only one test of a name.
foreach(kelvra_suite IN LISTS kelvra_suites)
  add_test("${kelvra_suite_target}.${kelvra_suite}" "${kelvra_suite_executable}" "--gtest_filter=${kelvra_suite}.*")
endforeach()
