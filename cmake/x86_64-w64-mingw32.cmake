# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers. The posix-threads
# variant: the win32 one has no std::thread, which Qt needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTELO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTELO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTELO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTELO_MINGW_TRIPLE}-windres)

# Libraries and headers from the cross prefix (and from a Qt prefix added to the path by
# the caller), programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VANTELO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

