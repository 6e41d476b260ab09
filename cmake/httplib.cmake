# The HTTP library (cpp-httplib) of the control interface and the sandbox
# provider: Debian's compiled one on the host, or the header-only form of the
# same version (fetched by scripts/httplib_header.sh) where a build needs it:
# the Windows programs, and a sanitizer that must see into it (host-tsan).
if(WIN32)
  set(httplib_default_dir ${CMAKE_SOURCE_DIR}/build/third_party/cpp-httplib)
else()
  set(httplib_default_dir "")
endif()
set(ROVANTA_HTTPLIB_HEADER_DIR "${httplib_default_dir}" CACHE PATH "Folder of the header-only HTTP library; empty: the compiled one")
add_library(rovanta_httplib INTERFACE)
if(ROVANTA_HTTPLIB_HEADER_DIR)
  # The script returns at once when the header is there for this version and
  # patch; a changed patch puts it there anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/httplib-no-locale.patch)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/httplib_header.sh ${ROVANTA_HTTPLIB_HEADER_DIR}
                  RESULT_VARIABLE fetched)
  if(fetched)
    message(FATAL_ERROR "scripts/httplib_header.sh could not put the header into ${ROVANTA_HTTPLIB_HEADER_DIR}")
  endif()
  target_include_directories(rovanta_httplib SYSTEM BEFORE INTERFACE ${ROVANTA_HTTPLIB_HEADER_DIR})
  # Without the C++ locale: its facets are most of what the server would
  # bring into the Windows program (cmake/httplib-no-locale.patch).
  target_compile_definitions(rovanta_httplib INTERFACE CPPHTTPLIB_NO_LOCALE)
  if(WIN32)
    target_link_libraries(rovanta_httplib INTERFACE ws2_32)
  else()
    find_package(Threads REQUIRED)
    find_package(OpenSSL REQUIRED)
    target_compile_definitions(rovanta_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
    target_link_libraries(rovanta_httplib INTERFACE OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(rovanta_httplib INTERFACE PkgConfig::HTTPLIB)
endif()
