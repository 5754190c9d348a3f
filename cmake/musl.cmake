# Builds against musl instead of glibc, with Debian's musl-tools: the
# machine's gcc driven by musl-gcc's specs. Only what is C, or C++ without
# the C++ runtime (the library), can be built so: the C++ compiler gets
# musl's headers and no libstdc++ ones, and links nothing of C++'s.
set(CMAKE_SYSTEM_NAME Linux)
set(PLORN_MUSL_SPECS /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-musl/musl-gcc.specs)
if(NOT EXISTS "${PLORN_MUSL_SPECS}")
    message(FATAL_ERROR "no ${PLORN_MUSL_SPECS}: install Debian's musl-tools")
endif()
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-specs=${PLORN_MUSL_SPECS}")
set(CMAKE_CXX_FLAGS_INIT "-specs=${PLORN_MUSL_SPECS} -nostdinc++")
# The compiler checks would link a C++ program with libstdc++.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
