// exception_text.h - a Windows exception code as a message says it.
#pragma once

#include <cstdint>
#include <string>

namespace gaugeview {

// "a breakpoint (int3)", "an access violation writing 0x00401000", ...
// (`info0` and `info1`: the exception's first two parameters).
std::string exception_text(std::uint32_t code, std::uintptr_t info0, std::uintptr_t info1);

// "0x00401000"
std::string hex8(std::uintptr_t value);

} // namespace gaugeview
