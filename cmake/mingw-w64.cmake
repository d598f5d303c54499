# Cross build for 64-bit Windows with mingw-w64 from Debian:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix thread model, because the win32 one has no std::thread or
# std::mutex. CMakeLists.txt adds the cross-built dependencies' prefix
# (scripts/deps.sh x86_64-w64-mingw32) to the find root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELLORAN_TARGET_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VELLORAN_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELLORAN_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELLORAN_TARGET_TRIPLE}-windres)

# Libraries and headers only from the target's own trees, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${VELLORAN_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
