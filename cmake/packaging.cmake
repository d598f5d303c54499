# make install and make deb: the program, its manual page, and the guide
# and start page that F1 and a start without an argument look for in
# <prefix>/share/velloran (ui/bundled_files.cpp).
include(GNUInstallDirs)

set(VELLORAN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velloran)

# The installed pages sit side by side, so the start page's link to the
# guide loses the "../" it needs in the source tree.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/start.gmi)
file(READ ${CMAKE_SOURCE_DIR}/docs/start.gmi start_page)
string(REPLACE "=> ../README.md " "=> README.md " start_page "${start_page}")
file(WRITE ${CMAKE_BINARY_DIR}/installed/start.gmi "${start_page}")

# Windows: make windows-zip packs the program with the guide and the start
# page where it looks for them (bin/../share/velloran), and the licence
# texts of OpenSSL, libcurl and utf8proc, and of mingw-w64's runtime
# (winpthreads), which are linked into it.
if(WIN32)
  install(TARGETS velloran RUNTIME DESTINATION bin)
  install(FILES ${CMAKE_BINARY_DIR}/installed/start.gmi README.md DESTINATION share/velloran)
  install(DIRECTORY ${VELLORAN_DEPS_PREFIX}/share/licenses/ DESTINATION share/licenses)
  set(mingw_copyright /usr/share/doc/mingw-w64-common/copyright)
  if(NOT EXISTS ${mingw_copyright})
    message(FATAL_ERROR "${mingw_copyright} is missing (scripts/setup.sh windows installs it)")
  endif()
  install(FILES ${mingw_copyright} DESTINATION share/licenses/mingw-w64)
  install(FILES ${VELLORAN_DEPS_PREFIX}/SOURCE-VERSIONS DESTINATION share/licenses)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME velloran)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME velloran-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()


# Manual pages and changelogs are installed compressed, as Debian expects;
# -n leaves the time out, so the same source makes the same bytes.
set(installed ${CMAKE_BINARY_DIR}/installed)
add_custom_command(
  OUTPUT ${installed}/velloran.1.gz ${installed}/changelog.gz
  COMMAND sh -c "gzip -9n < ${CMAKE_SOURCE_DIR}/docs/velloran.1 > ${installed}/velloran.1.gz"
  COMMAND sh -c "gzip -9n < ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${installed}/changelog.gz"
  DEPENDS docs/velloran.1 cmake/debian/changelog VERBATIM)
add_custom_target(installed_docs ALL DEPENDS ${installed}/velloran.1.gz ${installed}/changelog.gz)

install(TARGETS velloran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${installed}/velloran.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${installed}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/installed/start.gmi README.md
              docs/sample.md docs/sample.html docs/sample.txt docs/sample.gopher
        DESTINATION ${VELLORAN_DATA_DIR})

# The Debian package. Its Depends come from dpkg-shlibdeps on the binary:
# the C library alone for the default static build, libcurl and OpenSSL
# too for a build against the system's libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velloran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(VELLORAN_DEB_MAINTAINER "velloran developers <velloran@velloran.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${VELLORAN_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fast, safe text-mode browser for Gemini, Gopher and the web")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "velloran reads gemini://, http://, https://, gopher:// and local files in a\n\
terminal, and lays out plain text, gemtext, Gopher menus, Markdown and\n\
well-formed HTML into one document that scrolls, searches and cycles links\n\
quickly. Nothing a page holds reaches the terminal as a control character.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# Built-Using: the source packages linked in statically, at the exact
# versions built against, so that a security update of one of them can be
# traced to the rebuild it needs.
if(NOT VELLORAN_SYSTEM_LIBS)
  file(STRINGS ${VELLORAN_DEPS_PREFIX}/SOURCE-VERSIONS curl_source LIMIT_COUNT 1)
  string(REGEX REPLACE "^([^_]+)_(.+)$" "\\1 (= \\2)" built_using "${curl_source}")
  execute_process(
    COMMAND dpkg-query -W "-f=, \${source:Package} (= \${source:Version})" libssl-dev libutf8proc-dev
    OUTPUT_VARIABLE system_sources RESULT_VARIABLE query_result)
  if(NOT query_result EQUAL 0 OR NOT built_using MATCHES "^curl \\(= ")
    message(FATAL_ERROR "cannot name the statically linked source packages for Built-Using")
  endif()
  # The copyright file carries the licences of what is linked in.
  file(READ ${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in copyright)
  foreach(package libcurl4-openssl-dev libssl-dev libutf8proc-dev)
    file(READ /usr/share/doc/${package}/copyright package_copyright)
    string(APPEND copyright "---- ${package}\n\n${package_copyright}\n")
  endforeach()
  file(WRITE ${installed}/copyright "${copyright}")
  install(FILES ${installed}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME velloran)
  # CPack writes no such field itself; the script adds it to the package.
  set(CPACK_DEBIAN_PACKAGE_BUILT_USING "${built_using}${system_sources}")
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_built_using.cmake)
endif()

include(CPack)
