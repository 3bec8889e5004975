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

# windows_tool_flags: how the Windows tools (gaugeview.exe, gauinfo.exe) link
# for the kit: one file each that runs from any folder under any Windows or
# Wine prefix (no run-time DLLs beside it), the same bytes from every build
# (no time stamp), without the symbol table nobody who runs it can use.
add_library(windows_tool_flags INTERFACE)
if(WIN32)
    target_link_options(windows_tool_flags INTERFACE -static -static-libgcc -static-libstdc++
                        -Wl,--no-insert-timestamp -s)
endif()
