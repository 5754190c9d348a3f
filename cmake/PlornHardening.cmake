# The hardening every shipped module carries, checked from the built file by
# the module test:
#   ELF  calls of the C runtime checked where the compiler can tell a
#        buffer's size (_FORTIFY_SOURCE), a stack protector, probes of
#        every page of a large stack frame (stack clash protection, where
#        the compiler has it), relocations
#        read-only and bound at load (full RELRO), and control-flow
#        protection (IBT and shadow stacks on x86-64, BTI and PAC on
#        64-bit ARM) where the compiler has it
#   PE   ASLR with high entropy and no execution of data (NX)
#
#   plorn_harden(<target>)                   the module: all of the above
#   plorn_hardening_compile_options(<target>) the compiler's part alone, for a
#                                            program measured beside the
#                                            module (bench/)
include(CheckCXXCompilerFlag)

function(plorn_hardening_compile_options target)
    if(WIN32)
        return()
    endif()
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
    # PLORN_STACK_CLASH_PROTECTION tells the module test to look for the
    # probes.
    check_cxx_compiler_flag(-fstack-clash-protection PLORN_HAS_STACK_CLASH_PROTECTION)
    set(PLORN_STACK_CLASH_PROTECTION ${PLORN_HAS_STACK_CLASH_PROTECTION} PARENT_SCOPE)
    if(PLORN_HAS_STACK_CLASH_PROTECTION)
        target_compile_options(${target} PRIVATE -fstack-clash-protection)
    endif()
    # The checked calls need the optimizer's knowledge of sizes: an
    # unoptimized build has none, and glibc warns there. Checking marks
    # scanf as a function whose result must be used; the library ignores it
    # on purpose (input that does not convert is not reported).
    # A sanitized build goes without: the checked calls (__printf_chk and
    # the like) are not the ones the sanitizers intercept, so a read the C
    # runtime makes for the library (a freed prompt) would go unseen.
    if(PLORN_SANITIZER)
        target_compile_options(${target} PRIVATE -U_FORTIFY_SOURCE
                               -D_FORTIFY_SOURCE=0 -Wno-unused-result)
    else()
        target_compile_options(${target} PRIVATE
            "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-Wno-unused-result>")
    endif()
    # PLORN_CF_PROTECTION tells the module test to look for the marks.
    set(PLORN_CF_PROTECTION OFF PARENT_SCOPE)
    foreach(flag IN ITEMS -fcf-protection=full -mbranch-protection=standard)
        string(MAKE_C_IDENTIFIER "PLORN_HAS${flag}" known)
        string(TOUPPER "${known}" known)
        check_cxx_compiler_flag(${flag} ${known})
        if(${known})
            target_compile_options(${target} PRIVATE ${flag})
            set(PLORN_CF_PROTECTION ON PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

function(plorn_harden target)
    plorn_hardening_compile_options(${target})
    set(PLORN_CF_PROTECTION ${PLORN_CF_PROTECTION} PARENT_SCOPE)
    set(PLORN_STACK_CLASH_PROTECTION ${PLORN_STACK_CLASH_PROTECTION} PARENT_SCOPE)
    if(WIN32)
        # mingw-w64 10 has no stack protector of its own: gcc's libssp would
        # bring ADVAPI32.dll (for the guard's random value) or libssp-0.dll,
        # and the DLL needs only msvcrt.dll and KERNEL32.dll.
        target_link_options(${target} PRIVATE
            LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
        return()
    endif()
    # The module has no constructors or destructors, so it is linked without
    # the C runtime's start files: glibc's crti.o and crtn.o carry no
    # control-flow protection marks, and the linker would drop ours for
    # theirs. No compiler's name is left in a .comment section either.
    target_link_options(${target} PRIVATE -nostartfiles
        LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
    check_cxx_compiler_flag(-fno-ident PLORN_HAS_NO_IDENT)
    if(PLORN_HAS_NO_IDENT)
        target_compile_options(${target} PRIVATE -fno-ident)
    endif()
endfunction()
