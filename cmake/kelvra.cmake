include(${CMAKE_CURRENT_LIST_DIR}/layer_order.cmake)

# kelvra_add_library(<target> [DEPS <targets...>])
# One library per folder: every .cpp directly in the folder and in its
# subfolders, except tests/, bench/ and fuzz/.
function(kelvra_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # Filtered relative to the folder, so a checkout under a folder named
  # like one of these still builds.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)(tests|bench|fuzz)/")
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  # A subfolder with a CMakeLists.txt of its own builds its own target.
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(nested_list ${nested_lists})
    get_filename_component(nested_dir ${nested_list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  # Qt's keyword macros (signals, emit) would reach the Asio code of a
  # neighbour, so what links Qt keeps a translation unit per file.
  if(NOT "${ARG_DEPS}" MATCHES "Qt6::")
    kelvra_batch_product_code(${target})
  endif()
endfunction()

# kelvra_batch_product_code(<targets...>)
# In the sanitizer build a library's files compile in unity batches: most of
# a file's compile time there is the headers it shares with its neighbours
# (Asio, the window register, the standard library) and the inline code they
# instantiate, which a batch parses and emits once. The Release build keeps a
# translation unit per file, which also keeps each file's includes honest.
# Files that clash with a neighbour inside a batch are listed in
# kelvra_product_compiled_alone.
set(kelvra_product_batch_size 8)
function(kelvra_batch_product_code)
  if(NOT KELVRA_SANITIZE)
    return()
  endif()
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${kelvra_product_batch_size})
    # A batch includes its files, so GCC takes their coroutine frames of
    # unnamed-namespace types for a header's entities using them.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    kelvra_compile_alone(${target} ${kelvra_product_compiled_alone})
  endforeach()
endfunction()

# kelvra_compile_alone(<target> <paths relative to the checkout...>)
# Leaves those of the unity-built target's files out of its batches.
function(kelvra_compile_alone target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative IN_LIST ARGN)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
set(kelvra_product_compiled_alone
    # An unnamed-namespace Clock (std::chrono::steady_clock) would hide
    # kelvra::Clock from the files after them.
    app/account/signin/callback_server.cpp
    app/controller/virtual_driver_install.cpp
    app/managed/node_discovery.cpp
    app/session/meeting_session.cpp
    app/venue/venue_session.cpp
    app/venue/venue_state.cpp
    audio/capture_writer.cpp
    audio/stream_callbacks.cpp
    audio-host/pulse_capture_client.cpp
    audio-routing/reference_preview.cpp
    engine/gated_venue_provider.cpp
    engine/venue_engine.cpp
    platform/linux/pulse_client.cpp
    platform/linux/xdg_url_opener.cpp
    # The same for an unnamed-namespace Error (the enrollment error).
    providers/voice_enrollment/doubao_voice_enrollment.cpp
    providers/voice_enrollment/doubao_voice_status.cpp
    providers/voice_enrollment/enrollment_reply.cpp
    providers/voice_enrollment/qwen_clone_reply.cpp
    providers/voice_enrollment/qwen_voice_enrollment.cpp
    # Helpers named like one of a neighbour's.
    app/account/signin/callback_request.cpp
    app/account/signin/sms_sign_in.cpp
    app/controller/catalog_drain.cpp
    app/managed/managed_relay_provider.cpp
    app/venue/venue_settings_checks.cpp
    app/voices/reference_controller.cpp)

# Test files that give a helper in their unnamed namespace the name of one in
# another file of their executable: a unity batch would see both, so each of
# these is compiled on its own.
set(kelvra_tests_compiled_alone
    app/account/signin/tests/login_callback_test.cpp
    audio/tests/sample_ring_test.cpp
    audio/tests/speak_monitor_test.cpp
    # Coroutine frames of a header template holding these files' local types
    # (-Wsubobject-linkage once the file is included into a batch).
    audio/tests/playback_forwarder_test.cpp
    audio/tests/playback_worker_test.cpp
    base/tests/select_test.cpp
    platform/tests/device/endpoint_format_control_contract_test.cpp
    providers/tests/doubao_session_test.cpp
    providers/tests/json_socket_tasks_test.cpp
    providers/tests/openai_session_test.cpp
    providers/tests/qwen_session_test.cpp)

# kelvra_add_tests(<name> [DIR <dir>] [DEPS <targets...>] [LABELS <labels...>]
#                  [FIXTURES <fixtures...>] [ENVIRONMENT <NAME=value...>])
# Builds every *_test.cpp of DIR (default tests/) into one GoogleTest
# executable and registers its cases with CTest.
function(kelvra_add_tests name)
  if(NOT KELVRA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS;FIXTURES;ENVIRONMENT" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  kelvra_test_code(${name})
  kelvra_use_test_headers(${name} ${ARG_DEPS})
  # Twelve test files per translation unit: each batch compiles the same
  # GoogleTest, Asio and coroutine code again. The managed tests' twelve
  # files cost 41 CPU-seconds as one batch and 60 as two of six.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  kelvra_compile_alone(${name} ${kelvra_tests_compiled_alone})
  kelvra_add_suite_tests(${name} LABELS ${ARG_LABELS} FIXTURES ${ARG_FIXTURES} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# What each sound server's lane of the device tests sets: the fixture's
# server, and for PipeWire the shared server's folder (the "pipewire"
# fixture's, audio/CMakeLists.txt).
set(kelvra_pulseaudio_lane_environment KELVRA_SOUND_SERVER=pulseaudio)
set(kelvra_pipewire_lane_environment KELVRA_SOUND_SERVER=pipewire
    "KELVRA_TEST_PULSE_DIR=${CMAKE_BINARY_DIR}/testing/pipewire")

# kelvra_add_suite_tests(<target> [LABELS <labels...>] [FIXTURES <fixtures...>]
#                        [ENVIRONMENT <NAME=value...>])
# Registers one CTest test per GoogleTest suite of <target>, listed when
# CTest runs (cmake/test_suites.cmake): the cases of a suite share one
# process. Each case may take up to 300 s, a suite at most 1,200 s.
function(kelvra_add_suite_tests target)
  cmake_parse_arguments(ARG "" "" "LABELS;FIXTURES;ENVIRONMENT" ${ARGN})
  # The device tests (fixture "pulse") run on both sound servers: on
  # PulseAudio, and again as EXECUTABLE.SUITE@pipewire on PipeWire (fixture
  # "pipewire", label "pipewire" too).
  set(pipewire_block "")
  if("pulse" IN_LIST ARG_FIXTURES)
    set(pipewire_labels ${ARG_LABELS} pipewire)
    set(pipewire_fixtures ${ARG_FIXTURES})
    list(TRANSFORM pipewire_fixtures REPLACE "^pulse$" "pipewire")
    set(pipewire_environment ${ARG_ENVIRONMENT} ${kelvra_pipewire_lane_environment})
    # libpulse against pipewire-pulse now and then loses an allocation of
    # its own in the freeze tests (88 bytes, allocated inside libpulse, not
    # yet traced): on this lane what libpulse allocates is not leak-checked;
    # the PulseAudio lane checks it still.
    if(NOT "${ARG_ENVIRONMENT}" MATCHES "LSAN_OPTIONS=")
      list(APPEND pipewire_environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/pulse/lsan_suppressions.txt")
    endif()
    list(APPEND ARG_ENVIRONMENT ${kelvra_pulseaudio_lane_environment})
    set(pipewire_block "
  add_test(\"\${kelvra_suite_target}.\${kelvra_suite}@pipewire\" \"\${kelvra_suite_executable}\" \"--gtest_filter=\${kelvra_suite}.*\")
  set_tests_properties(\"\${kelvra_suite_target}.\${kelvra_suite}@pipewire\" PROPERTIES TIMEOUT \${kelvra_timeout}
                       LABELS [==[${pipewire_labels}]==] FIXTURES_REQUIRED [==[${pipewire_fixtures}]==]
                       ENVIRONMENT [==[${pipewire_environment}]==])")
  endif()
  # Each value goes into the generated file as one bracket argument, so a
  # list (several variables) stays one property value.
  set(properties "")
  foreach(pair "LABELS;ARG_LABELS" "FIXTURES_REQUIRED;ARG_FIXTURES" "ENVIRONMENT;ARG_ENVIRONMENT")
    list(GET pair 0 property)
    list(GET pair 1 variable)
    if(${variable})
      string(APPEND properties " ${property} [==[${${variable}}]==]")
    endif()
  endforeach()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(kelvra_suite_target [==[${target}]==])
set(kelvra_suite_executable [==[$<TARGET_FILE:${target}>]==])
set(kelvra_suite_listing [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake]==])
foreach(kelvra_suite IN LISTS kelvra_suites)
  math(EXPR kelvra_timeout \"300 * \${kelvra_suite_cases_\${kelvra_suite}}\")
  if(kelvra_timeout GREATER 1200)
    set(kelvra_timeout 1200)
  endif()
  set_tests_properties(\"\${kelvra_suite_target}.\${kelvra_suite}\" PROPERTIES TIMEOUT \${kelvra_timeout}${properties})${pipewire_block}
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# kelvra_add_fuzzers([DIR <folder>] DEPS <targets...>)
# With KELVRA_FUZZ, builds each <folder>/fuzz/<name>_fuzz.cpp (the current
# folder by default) into its own libFuzzer executable <name>_fuzz;
# scripts/fuzz.sh builds and runs them.
function(kelvra_add_fuzzers)
  if(NOT KELVRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR .)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/fuzz/*_fuzz.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# kelvra_quiet_coroutine_warnings(<targets...>)
# GCC 12 reports optionals kept in coroutine frames (Asio's co_spawn keeps
# the task's value in one) as maybe-uninitialized even where they are not,
# and pairs Asio's coroutine frame allocator with the wrong delete. Both
# warnings are noise in a target that runs coroutines, and stay on elsewhere.
function(kelvra_quiet_coroutine_warnings)
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
                                               $<$<CXX_COMPILER_ID:GNU>:-Wno-mismatched-new-delete>)
    endif()
  endforeach()
endfunction()

# The compile options, in the sanitizer build, of the files that only
# instantiate Asio's and Beast's templates (net/CMakeLists.txt).
set(kelvra_library_instantiation_options -O0 -fno-sanitize=undefined)

# kelvra_test_code(<targets...>)
# Code that only tests build (the tests, their peers and fakes) is compiled
# without optimisation in the sanitizer build, and without the
# undefined-behaviour checks, which are for the code under test (that keeps
# the build's level and both sanitizers): AddressSanitizer stays on, every
# memory access is checked, and such a file compiles in about 40 % of the
# time (a unity batch of managed tests: 30 CPU-seconds with the checks, 22
# without them). A library so marked is no part of its folder's layer
# (kelvra_layers_from_links).
function(kelvra_test_code)
  foreach(target ${ARGN})
    set_property(TARGET ${target} PROPERTY KELVRA_TEST_CODE TRUE)
    if(KELVRA_SANITIZE)
      target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined)
    endif()
  endforeach()
endfunction()

# The environment of tests that run Qt in their own process. Debian's Qt is
# not built with the sanitizers: its own leaks and the hand-overs of its own
# threads are left to it (ui/tests/*_suppressions.txt).
if(KELVRA_TSAN)
  set(kelvra_qt_test_environment
      "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=${PROJECT_SOURCE_DIR}/ui/tests/tsan_suppressions.txt")
else()
  set(kelvra_qt_test_environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/ui/tests/lsan_suppressions.txt")
endif()

# kelvra_test_headers: the precompiled headers of every test executable
# (GoogleTest, Asio, Beast, nlohmann-json, fmt), parsed once instead of in
# each unity batch. GCC takes a precompiled header only where the user's
# flags and the definitions its headers test match those it was made with,
# so the tests are built like this target: test code (-O0 in the sanitizer
# build), and _REENTRANT everywhere (PulseAudio's flags add it to some
# tests; Boost tests it, glibc ignores it under _GNU_SOURCE). Tests that link
# Qt compile position-independent and parse the headers themselves.
if(KELVRA_TESTS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kelvra_test_headers.cpp CONTENT "// Holds the tests' precompiled headers.\n")
  add_library(kelvra_test_headers STATIC ${CMAKE_BINARY_DIR}/kelvra_test_headers.cpp)
  target_link_libraries(kelvra_test_headers PRIVATE Boost::headers GTest::gtest nlohmann_json::nlohmann_json fmt::fmt)
  target_compile_definitions(kelvra_test_headers PRIVATE _REENTRANT)
  target_precompile_headers(kelvra_test_headers PRIVATE
    <gtest/gtest.h>
    <nlohmann/json.hpp>
    <fmt/format.h>
    <boost/asio/awaitable.hpp>
    <boost/asio/co_spawn.hpp>
    <boost/asio/detached.hpp>
    <boost/asio/io_context.hpp>
    <boost/asio/ip/tcp.hpp>
    <boost/asio/post.hpp>
    <boost/asio/steady_timer.hpp>
    <boost/asio/this_coro.hpp>
    <boost/asio/use_awaitable.hpp>
    <boost/asio/as_tuple.hpp>
    <boost/beast/core/flat_buffer.hpp>
    <boost/beast/http/message.hpp>
    <boost/beast/http/string_body.hpp>
    <boost/beast/websocket/stream.hpp>)
  kelvra_test_code(kelvra_test_headers)
endif()

# kelvra_use_test_headers(<target> [<its dependencies>...])
function(kelvra_use_test_headers target)
  if(NOT TARGET kelvra_test_headers OR "${ARGN}" MATCHES "Qt6::|kelvra_window_start")
    return()
  endif()
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  target_precompile_headers(${target} REUSE_FROM kelvra_test_headers)
endfunction()
