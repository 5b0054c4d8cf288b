# Build helpers shared by every directory: warnings, sanitizers, test, fuzz and bench targets.
include_guard(GLOBAL)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_library(quenda_options INTERFACE)
target_compile_options(quenda_options INTERFACE -Wall -Wextra)
# Project headers are included by their path from the repository root.
target_include_directories(quenda_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(quenda_options INTERFACE QUENDA_VERSION_TEXT="${PROJECT_VERSION}")

if(QUENDA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(quenda_options INTERFACE ${_san})
  target_link_options(quenda_options INTERFACE ${_san})
  # Every sanitized program, and only programs, carries the run-time defaults of this build.
  add_library(quenda_sanitizer_defaults OBJECT ${PROJECT_SOURCE_DIR}/testing/sanitizer_defaults/sanitizer_defaults.c)
  target_link_libraries(quenda_options INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:quenda_sanitizer_defaults>>")
endif()
if(QUENDA_FUZZ)
  # Undefined behaviour aborts, so that libFuzzer keeps the input as a crash.
  target_compile_options(quenda_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(quenda_options INTERFACE -fsanitize=address,undefined)
endif()

# A static library of framework code, compiled into each deliverable that carries it.
function(quenda_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC quenda_options ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
endfunction()

# Any program may create an application object (the toolkit makes one when its host has
# none) and reach the virtual display, which under load now and then refuses a client: a
# test run of `target` that failed for exactly such a reason is started again (every
# add_test(COMMAND target ...) runs through the tool).
function(quenda_retry_on_runner_fault target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/retry-test-on-runner-fault)
endfunction()

# A GoogleTest executable; every test case becomes a ctest test.
# Tests that create a QApplication in main pass NO_GTEST_MAIN and PRE_TEST discovery.
# PREFIX (optional) goes before each test's name.
function(quenda_test name)
  if(NOT QUENDA_TESTS OR QUENDA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_GTEST_MAIN;GL;SERIAL" "TIMEOUT;PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE quenda_options GTest::gtest GTest::gmock ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE quenda_options GTest::gtest_main GTest::gmock ${ARG_LIBS})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Tests find their committed fixtures through this path.
  target_compile_definitions(${name} PRIVATE QUENDA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Discovery writes each property as one value and splits lists apart: every
  # property here carries a single entry (the GL suppressions go through
  # ENVIRONMENT_MODIFICATION).
  set(_props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_SERIAL)
    # Timing-sensitive tests, and tests sharing names visible across processes, run alone.
    list(APPEND _props RUN_SERIAL TRUE)
  endif()
  quenda_retry_on_runner_fault(${name})
  if(ARG_GL)
    # The system's GL, X and D-Bus libraries leak small amounts on context creation.
    list(APPEND _props ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/testing/lsan-gl.supp:print_suppressions=0")
  endif()
  # Listing the tests starts the program, display and all: on a loaded machine that takes
  # longer than the default five seconds, retries included.
  # PREFIX names the tests of one source built into several programs apart ("<prefix>Suite.Test").
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${_props}
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endfunction()

# The window fit tests of `target` (its tests named "*Fit*") run once more with the fonts drawn at 144 dots
# per inch on a display that does not scale the windows: the room texts get on a large-font desktop.
function(quenda_fit_tests_at_144dpi target)
  if(NOT QUENDA_TESTS OR QUENDA_FUZZ)
    return()
  endif()
  add_test(NAME ${target}.FitAt144Dpi COMMAND ${target} --gtest_filter=*Fit*
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  set_tests_properties(${target}.FitAt144Dpi PROPERTIES TIMEOUT 600
    ENVIRONMENT "QT_FONT_DPI=144;QT_ENABLE_HIGHDPI_SCALING=0"
    ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/testing/lsan-gl.supp:print_suppressions=0")
endfunction()

# A libFuzzer target. In the fuzz build it links libFuzzer; in every other build
# it links a replay driver and runs its committed seed corpus as a test.
set(QUENDA_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt CACHE INTERNAL "")
file(WRITE ${QUENDA_FUZZ_LIST} "")
add_custom_target(fuzzers)
function(quenda_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_CORPUS)
    message(FATAL_ERROR "fuzzer ${name} needs a CORPUS folder")
  endif()
  get_filename_component(_corpus ${ARG_CORPUS} ABSOLUTE)
  if(NOT IS_DIRECTORY ${_corpus})
    message(FATAL_ERROR "fuzzer ${name}: seed corpus folder ${_corpus} is missing (commit a few small seeds)")
  endif()
  if(QUENDA_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quenda_options ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    file(APPEND ${QUENDA_FUZZ_LIST} "${name} ${_corpus}\n")
  elseif(QUENDA_TESTS)
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name} PRIVATE quenda_options ${ARG_LIBS})
    quenda_retry_on_runner_fault(${name})
    add_test(NAME ${name}.corpus COMMAND ${name} ${_corpus})
    set_tests_properties(${name}.corpus PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# A Google Benchmark program, built by the release preset only.
function(quenda_benchmark name)
  if(NOT QUENDA_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_BENCHMARK_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_NO_BENCHMARK_MAIN)
    target_link_libraries(${name} PRIVATE quenda_options benchmark::benchmark ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE quenda_options benchmark::benchmark_main ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QUENDA_BENCHMARKS ${name})
endfunction()

include(GoogleTest)

# A directory built the common way: its *.cpp form one static library `name`;
# tests/*_test.cpp one test program, fuzz/*_fuzz.cpp one fuzz target each (seeds in
# fuzz/corpus/<file name>), bench/*_bench.cpp one benchmark program each.
function(quenda_module name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;LIBS;TEST_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  quenda_library(${name} SOURCES ${sources} PUBLIC_LIBS ${ARG_PUBLIC_LIBS} LIBS ${ARG_LIBS})
  string(REGEX REPLACE "^quenda_" "" short ${name})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp)
  if(tests)
    quenda_test(${short}_tests SOURCES ${tests} LIBS ${name} ${ARG_TEST_LIBS})
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${dir}/fuzz/*_fuzz.cpp)
  foreach(src IN LISTS fuzzers)
    get_filename_component(fname ${src} NAME_WE)
    quenda_fuzzer(${short}_${fname} SOURCES ${src} LIBS ${name} CORPUS ${dir}/fuzz/corpus/${fname})
  endforeach()
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench/*_bench.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(fname ${src} NAME_WE)
    quenda_benchmark(bench_${short}_${fname} SOURCES ${src} LIBS ${name} ${ARG_TEST_LIBS})
  endforeach()
endfunction()

# A device library: its *.cpp as the static library `<short>_core` (tests link it whole, with
# their replaceable environment) and as the shared library `name` that plug-ins link;
# tests/*_test.cpp with the simulated device `SIM`, fuzz/*_fuzz.cpp and bench/*_bench.cpp.
function(quenda_device_library name)
  cmake_parse_arguments(ARG "" "SHORT;SIM" "" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  quenda_library(${ARG_SHORT}_core SOURCES ${sources} PUBLIC_LIBS quenda_platform)
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PRIVATE quenda_options quenda_platform)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp)
  if(tests)
    quenda_test(${ARG_SHORT}_tests SOURCES ${tests} LIBS ${ARG_SHORT}_core ${ARG_SIM})
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${dir}/fuzz/*_fuzz.cpp)
  foreach(src IN LISTS fuzzers)
    get_filename_component(fname ${src} NAME_WE)
    quenda_fuzzer(${ARG_SHORT}_${fname} SOURCES ${src} LIBS ${ARG_SHORT}_core CORPUS ${dir}/fuzz/corpus/${fname})
  endforeach()
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench/*_bench.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(fname ${src} NAME_WE)
    quenda_benchmark(bench_${ARG_SHORT}_${fname} SOURCES ${src} LIBS ${ARG_SHORT}_core ${ARG_SIM})
  endforeach()
endfunction()
