# Prints the size of the program just linked, and fails an optimised build
# over LIMIT bytes when one is given:
#   cmake -DPROGRAM=FILE -DBUILD_TYPE=CONFIG [-DLIMIT=BYTES] -P print_size.cmake
file(SIZE "${PROGRAM}" bytes)
math(EXPR kib "(${bytes} + 512) / 1024")
get_filename_component(name "${PROGRAM}" NAME)
if(BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(kind "optimised, stripped")
else()
  set(kind "${BUILD_TYPE} build, with symbols")
endif()
message(NOTICE "${name}: ${bytes} bytes (${kib} KiB, ${kind})")
if(LIMIT AND BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND bytes GREATER LIMIT)
  message(FATAL_ERROR "${name} is over its ${LIMIT} bytes: the README's table of what the program's file holds says where its bytes go")
endif()
