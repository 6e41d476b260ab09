# rvskin.dll, the skin library the program carries inside itself (see
# ui/skin_library/). Built for the program's own architecture without the C
# runtime's start-up code, since it is mapped from memory rather than loaded
# by the system; its entry point is its own.
add_library(rvskin SHARED ${CMAKE_SOURCE_DIR}/ui/skin_library/skin_library.cpp ${CMAKE_SOURCE_DIR}/ui/skin_format.cpp)
target_include_directories(rvskin PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(rvskin PROPERTIES PREFIX "" OUTPUT_NAME rvskin RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_definitions(rvskin PRIVATE WIN32_LEAN_AND_MEAN UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601)
target_compile_options(rvskin PRIVATE -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-stack-protector)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # Exported stdcall names without their @N decoration. Relocations kept:
  # the preferred base may be taken.
  target_link_options(rvskin PRIVATE -nostdlib -Wl,--entry,_SkinLibraryEntry@12 -Wl,--kill-at -Wl,--dynamicbase -Wl,--enable-reloc-section)
else()
  target_link_options(rvskin PRIVATE -nostdlib -Wl,--entry,SkinLibraryEntry -Wl,--dynamicbase -Wl,--enable-reloc-section)
endif()
target_link_libraries(rvskin PRIVATE user32 gdi32 comctl32 kernel32 gcc)
# Carried without its symbol table (its exports are a table of their own).
target_link_options(rvskin PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

# Embedded in the program under the name the skin wiring looks up (ui/skin.h).
set(ROVANTA_EMBED_EXTRA "rvskin.dll|${CMAKE_BINARY_DIR}/rvskin.dll")
set(ROVANTA_EMBED_DEPENDS rvskin)
