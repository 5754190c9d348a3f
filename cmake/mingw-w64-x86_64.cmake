# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the -posix
# compilers, whose C++ runtime GoogleTest needs) and runs what it built
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLORN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLORN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLORN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PLORN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PLORN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian keeps Wine's 64-bit loader and server off PATH.
find_program(PLORN_WINE NAMES wine64 wine PATHS /usr/lib/wine
             NO_CMAKE_FIND_ROOT_PATH)
find_program(PLORN_WINESERVER NAMES wineserver64 wineserver
             PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
# Every Windows program runs with the address space laid out without
# randomization, as do the processes Wine starts for it: a random layout
# makes one Wine start-up in a few thousand fail (see fixed-layout).
set(PLORN_FIXED_LAYOUT "${CMAKE_CURRENT_LIST_DIR}/fixed-layout")
if(PLORN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${PLORN_FIXED_LAYOUT};${PLORN_WINE}")
endif()
