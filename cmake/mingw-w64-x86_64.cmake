# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for std::thread
# and friends). Programs link statically so that they run under Wine without hunting for DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TROVIK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TROVIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TROVIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TROVIK_MINGW_TRIPLE}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Headers and libraries come from the MinGW sysroot only; packages may also come from prefixes the
# caller adds (the cross-built GoogleTest).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TROVIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
