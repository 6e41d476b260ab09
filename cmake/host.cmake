# Host build: simulated platform, POSIX facilities, headless view, tests, sandbox.
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)

file(GLOB SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backends/sim/*.cpp)
file(GLOB POSIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
list(FILTER POSIX_SOURCES EXCLUDE REGEX ".*/(codepage_iconv|path_attributes_posix|local_files_posix|secure_random_posix)\\.cpp$")  # in rovanta_platform
file(GLOB HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/headless/*.cpp)
# The program's sandbox client and the wire it shares with the provider.
file(GLOB SANDBOX_CLIENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backends/sandbox/*.cpp
     ${CMAKE_SOURCE_DIR}/platform/sandbox/*.cpp)

add_library(rovanta_host STATIC ${SIM_SOURCES} ${POSIX_SOURCES} ${HEADLESS_SOURCES} ${SANDBOX_CLIENT_SOURCES})
target_link_libraries(rovanta_host PUBLIC rovanta_core Threads::Threads CURL::libcurl)
target_link_libraries(rovanta_core PUBLIC Threads::Threads)

file(GLOB SANDBOX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sandbox/*.cpp)
list(FILTER SANDBOX_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
if(SANDBOX_SOURCES)
  find_package(OpenSSL REQUIRED)
  add_library(rovanta_sandbox_lib STATIC ${SANDBOX_SOURCES})
  target_link_libraries(rovanta_sandbox_lib PUBLIC rovanta_host OpenSSL::SSL OpenSSL::Crypto PRIVATE rovanta_httplib)
  add_executable(rovanta-sandbox ${CMAKE_SOURCE_DIR}/sandbox/main.cpp)
  target_link_libraries(rovanta-sandbox PRIVATE rovanta_sandbox_lib)
endif()

enable_testing()
# Every include points down the layering of docs/architecture.md.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME IncludeLayering COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/check_layers.py ${CMAKE_SOURCE_DIR})
# Every handle the Windows code makes is owned, released in its function or marked with its reason.
add_test(NAME HandleOwnership COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/check_handles.py ${CMAKE_SOURCE_DIR})
find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/scenario/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/integration/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_executable(rovanta_tests ${TEST_SOURCES})
target_include_directories(rovanta_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(rovanta_tests PRIVATE rovanta_host GTest::gtest GTest::gtest_main GTest::gmock)
if(TARGET rovanta_sandbox_lib)
  target_link_libraries(rovanta_tests PRIVATE rovanta_sandbox_lib)
endif()
target_compile_definitions(rovanta_tests PRIVATE ROVANTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# rvctl, the control interface's console client, built for the host too: the
# tests run it against the interface.
add_executable(rvctl ${CMAKE_SOURCE_DIR}/tools/rvctl/main.cpp)
target_link_libraries(rvctl PRIVATE rovanta_core rovanta_httplib)
target_link_libraries(rovanta_tests PRIVATE rovanta_httplib)
target_compile_definitions(rovanta_tests PRIVATE ROVANTA_RVCTL_BIN="$<TARGET_FILE:rvctl>")
add_dependencies(rovanta_tests rvctl)
gtest_discover_tests(rovanta_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

# End-to-end tests of the Windows program under Wine; they need the 64-bit build.
set(ROVANTA_WIN64_DIR "" CACHE PATH "Build folder of the 64-bit Windows program")
file(GLOB WINE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.cpp)
if(ROVANTA_WIN64_DIR AND WINE_TEST_SOURCES)
  add_executable(rovanta_wine_tests ${WINE_TEST_SOURCES})
  target_include_directories(rovanta_wine_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(rovanta_wine_tests PRIVATE rovanta_host GTest::gtest GTest::gtest_main)
  if(TARGET rovanta_sandbox_lib)
    target_link_libraries(rovanta_wine_tests PRIVATE rovanta_sandbox_lib)
  endif()
  target_compile_definitions(rovanta_wine_tests PRIVATE
    ROVANTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ROVANTA_WIN64_DIR="${ROVANTA_WIN64_DIR}"
    ROVANTA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts"
    ROVANTA_WINE_CACHE_DIR="${CMAKE_BINARY_DIR}/wine-prefix")
  if(TARGET rovanta-sandbox)
    # The fault tests run the provider as a process of its own, to kill it.
    target_compile_definitions(rovanta_wine_tests PRIVATE ROVANTA_SANDBOX_BIN="$<TARGET_FILE:rovanta-sandbox>")
    add_dependencies(rovanta_wine_tests rovanta-sandbox)
  endif()
  gtest_discover_tests(rovanta_wine_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE LABELS wine)
endif()

file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/bench/*.cpp)
file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
set(WINE_BENCH_SOURCES ${BENCH_SOURCES})
list(FILTER BENCH_SOURCES EXCLUDE REGEX ".*_wine_bench\\.cpp$")
list(FILTER WINE_BENCH_SOURCES INCLUDE REGEX ".*_wine_bench\\.cpp$")
foreach(src ${BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  # A benchmark may run a whole program in the simulator (tests/support).
  add_executable(${name} ${src} ${SUPPORT_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE rovanta_host GTest::gtest)
endforeach()
# A *_wine_bench.cpp runs the real 64-bit program under Wine against the
# sandbox provider, with the Wine tests' host, process and driver classes.
if(ROVANTA_WIN64_DIR AND TARGET rovanta_sandbox_lib)
  foreach(src ${WINE_BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${CMAKE_SOURCE_DIR}/tests/wine/wine_session.cpp
                   ${CMAKE_SOURCE_DIR}/tests/wine/sandbox_program.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE rovanta_sandbox_lib rovanta_httplib GTest::gtest)
    target_compile_definitions(${name} PRIVATE
      ROVANTA_WIN64_DIR="${ROVANTA_WIN64_DIR}"
      ROVANTA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts"
      ROVANTA_WINE_CACHE_DIR="${CMAKE_BINARY_DIR}/wine-prefix")
  endforeach()
endif()

# Fuzz targets (tests/fuzz/*_fuzz.cpp). Under host-fuzz each is a libFuzzer
# program (scripts/fuzz.sh runs them). In every other host build each is a
# plain program with replay_main.cpp, and a test feeds it its seed corpus and
# its regression cases once, so the normal test run checks them in seconds.
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
add_custom_target(rovanta_fuzz_targets)
foreach(src ${FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" corpus ${name})
  if(ROVANTA_SANITIZE STREQUAL "fuzzer")
    add_executable(${name} ${src})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
  endif()
  # host-tsan builds only the host tests; the replays run under ASan+UBSan.
  if(NOT ROVANTA_SANITIZE MATCHES "^(fuzzer|thread)$")
    add_test(NAME Fuzz.${corpus} COMMAND ${name}
             ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${corpus}
             ${CMAKE_SOURCE_DIR}/tests/fuzz/regressions/${corpus})
    set_tests_properties(Fuzz.${corpus} PROPERTIES TIMEOUT 120)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE rovanta_host)
  # The provider's own files (its scenario) are read by the provider's code.
  if(name MATCHES "^sandbox_scenario")
    target_link_libraries(${name} PRIVATE rovanta_sandbox_lib)
  endif()
  add_dependencies(rovanta_fuzz_targets ${name})
endforeach()

# rovanta-protect: makes the protected strings of the provider's addresses.
add_executable(rovanta-protect ${CMAKE_SOURCE_DIR}/tools/protect/main.cpp)
target_link_libraries(rovanta-protect PRIVATE rovanta_core)
