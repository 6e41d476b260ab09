# Sanitizers of the host builds (ROVANTA_SANITIZE). Included before any
# library or program is defined, so the directory's options reach every one
# of them: the program's own libraries as much as the tests.
if(ROVANTA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ROVANTA_SANITIZE STREQUAL "fuzzer")
  # host-fuzz (clang): the program's code carries libFuzzer's coverage hooks;
  # the fuzz targets link the fuzzing engine itself (cmake/host.cmake).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ROVANTA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(ROVANTA_SANITIZE)
  message(FATAL_ERROR "ROVANTA_SANITIZE must be address, thread, fuzzer or empty, not '${ROVANTA_SANITIZE}'")
endif()
