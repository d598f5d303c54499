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

install(TARGETS velloran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/velloran.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/installed/start.gmi README.md
              docs/sample.md docs/sample.html docs/sample.txt docs/sample.gopher
        DESTINATION ${VELLORAN_DATA_DIR})
