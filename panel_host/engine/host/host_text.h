// host_text.h - how the panel host writes numbers and addresses in its
// messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace gaugeview::host_text {

inline std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

inline std::string address(const void* p) {
    return hex(std::uint32_t(reinterpret_cast<std::uintptr_t>(p)));
}

// A pointer as the 32-bit word a gauge passes it as.
inline std::uint32_t word(const void* p) {
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace gaugeview::host_text
