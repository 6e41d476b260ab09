# Windows build with mingw-w64: one self-contained exe with the Win32 platform and windows.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++)

file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp
  ${CMAKE_SOURCE_DIR}/ui/win32/*.cpp
  ${CMAKE_SOURCE_DIR}/backends/sandbox/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/sandbox/*.cpp)
list(FILTER WIN32_SOURCES EXCLUDE REGEX ".*/(codepage_win32|path_attributes_win32|local_files_win32|wide|secure_random_win32)\\.cpp$")  # in rovanta_platform
add_library(rovanta_win32 STATIC ${WIN32_SOURCES})
target_link_libraries(rovanta_win32 PUBLIC rovanta_core)
set(WIN32_LIBS rasapi32 ole32 oleaut32 uuid wbemuuid comctl32 comdlg32 gdi32 user32 shell32 shlwapi wininet winhttp winmm gdiplus advapi32 ws2_32)
target_link_libraries(rovanta_win32 PUBLIC ${WIN32_LIBS})

add_executable(Rovanta WIN32 ${CMAKE_SOURCE_DIR}/app/win32/main.cpp)
target_link_libraries(Rovanta PRIVATE rovanta_win32)
target_link_options(Rovanta PRIVATE -municode)
# The program that is run and shipped is the optimised build (the presets'
# Release) without its symbol table; the build says how big it came out, and
# fails when it comes out over 3 MB.
target_link_options(Rovanta PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
add_custom_command(TARGET Rovanta POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:Rovanta> -DBUILD_TYPE=$<CONFIG> -DLIMIT=3000000
          -P ${CMAKE_SOURCE_DIR}/cmake/print_size.cmake
  VERBATIM)

# The Windows-side test driver: finds windows by title and controls by id.
file(GLOB DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/driver/*.cpp)
add_executable(rvdriver ${DRIVER_SOURCES} ${CMAKE_SOURCE_DIR}/ui/win32/menu_text.cpp)
target_include_directories(rvdriver PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(rvdriver PRIVATE rovanta_core user32 gdi32 comctl32 gdiplus ole32 shell32)
target_link_options(rvdriver PRIVATE -municode)

# A console probe of the real HTTP request object, run under Wine by the tests.
file(GLOB HTTPPROBE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/httpprobe/*.cpp)
add_executable(httpprobe ${HTTPPROBE_SOURCES})
target_link_libraries(httpprobe PRIVATE rovanta_win32)

# The GBK conversions of the Windows build, for the Wine tests.
add_executable(textprobe ${CMAKE_SOURCE_DIR}/tools/textprobe/main.cpp)
target_link_libraries(textprobe PRIVATE rovanta_win32)

# The network-environment probe of the Wine tests: the real backends, one command a run.
add_executable(netprobe ${CMAKE_SOURCE_DIR}/tools/netprobe/main.cpp)
target_link_options(netprobe PRIVATE -municode)
target_link_libraries(netprobe PRIVATE rovanta_win32)

# The private-profile probe of the Wine tests: the program's INI backend, driven from standard input.
add_executable(iniprobe ${CMAKE_SOURCE_DIR}/tools/iniprobe/main.cpp)
target_link_libraries(iniprobe PRIVATE rovanta_win32)

# rvctl.exe: the console client of the control interface, shipped beside the program.
add_executable(rvctl ${CMAKE_SOURCE_DIR}/tools/rvctl/main.cpp)
target_link_libraries(rvctl PRIVATE rovanta_core rovanta_httplib)
target_link_options(rvctl PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
