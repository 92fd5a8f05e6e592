# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix threads variant, which has
# std::thread), and runs what it builds under Wine: tests added with add_test(... COMMAND <target>)
# go through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOLLVANE_MINGW_TRIPLET x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${TOLLVANE_MINGW_TRIPLET}-gcc-posix ${TOLLVANE_MINGW_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${TOLLVANE_MINGW_TRIPLET}-g++-posix ${TOLLVANE_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TOLLVANE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOLLVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: no libstdc++, libgcc or winpthread DLLs to put next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TOLLVANE_WINE NAMES wine wine64)
if(TOLLVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLLVANE_WINE})
endif()
