# Compiler settings shared by every part of the build.
#
# gauge_code_flags: what module code is compiled with on every target. The
# simulator's minimum machine is a Pentium: x87 floating point, no cmov, no SSE,
# and callers that keep the stack only 4-byte aligned.
# project_warnings: warnings as errors for everything we write.

add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)

add_library(gauge_code_flags INTERFACE)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_compile_options(gauge_code_flags INTERFACE
        -march=i586 -mtune=pentium -mfpmath=387 -mno-sse -mno-mmx
        -mincoming-stack-boundary=2 -mpreferred-stack-boundary=2
        -fno-ipa-icf)
endif()
target_compile_features(gauge_code_flags INTERFACE cxx_std_20)
