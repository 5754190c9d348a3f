# Cross-builds for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu and
# runs what it built under qemu-user, with the target's libraries from
# Debian's cross packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(PLORN_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${PLORN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PLORN_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${PLORN_CROSS_TRIPLET})

set(CMAKE_FIND_ROOT_PATH /usr/${PLORN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(PLORN_QEMU NAMES qemu-aarch64 qemu-aarch64-static
             NO_CMAKE_FIND_ROOT_PATH)
if(PLORN_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${PLORN_QEMU};-L;/usr/${PLORN_CROSS_TRIPLET}")
endif()
