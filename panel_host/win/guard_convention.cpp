// guard_convention.cpp - the checks of the calling convention on what a
// returned routine left, as the thunk noted it: the stack pointer, EBX, ESI,
// EDI and EBP, the direction flag, the x87 register stack, the x87 control
// word and MXCSR, in that order.

#include <cstdio>

#include "guard_state.h"

namespace gaugeview::guard {

namespace {

std::string hex4(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(value));
    return text;
}

} // namespace

std::string convention_breach(const GuardFrame& f, const GaugeCall& call) {
    const std::uint32_t due = 4 * f.arg_count;
    if (f.after_esp != f.saved_esp) {
        const std::int64_t removed = std::int64_t(f.after_esp) - f.saved_esp + due;
        return removed >= 0 ? "removed " + std::to_string(removed) +
                                  " bytes of arguments from the stack, where it must remove " +
                                  std::to_string(due)
                            : "left " + std::to_string(-removed) +
                                  " bytes on the stack, where it must remove " +
                                  std::to_string(due) + " bytes of arguments";
    }
    static const char* const NAMES[] = {"EBX", "ESI", "EDI", "EBP"};
    for (int i = 0; i < 4; ++i) {
        if (f.after[i] != f.saved[i]) {
            return std::string("changed ") + NAMES[i] +
                   ", which a routine must leave as it found it";
        }
    }
    if ((f.after_flags & 0x400) != 0) {
        return "left the direction flag set";
    }
    const std::uint32_t tags = f.fpu_env[2] & 0xFFFF;
    int used = 0;
    for (int i = 0; i < 8; ++i) {
        used += ((tags >> (2 * i)) & 3) != 3 ? 1 : 0;
    }
    const bool real = call.returns == GaugeCall::Returns::real;
    if (real && (f.st0_status & 0x4500) == 0x4100) {
        return "returned no value on the x87 register stack, where its result belongs";
    }
    if (used != (real ? 1 : 0)) {
        return "left " + std::to_string(used) + " value" + (used == 1 ? "" : "s") +
               " on the x87 register stack, where it must leave " +
               (real ? "one, its result" : "none");
    }
    // The masks, precision and rounding of the control word; MXCSR without
    // its flags, which record what happened rather than set anything.
    constexpr std::uint32_t CONTROL = 0x1F3F;
    constexpr std::uint32_t MXCSR_CONTROL = 0xFFC0;
    if (((f.fpu_env[0] ^ f.control_word) & CONTROL) != 0) {
        return "changed the x87 control word from " + hex4(f.control_word) + " to " +
               hex4(f.fpu_env[0] & 0xFFFF);
    }
    if (((f.after_mxcsr ^ f.mxcsr) & MXCSR_CONTROL) != 0) {
        return "changed MXCSR from " + hex4(f.mxcsr & MXCSR_CONTROL) + " to " +
               hex4(f.after_mxcsr & MXCSR_CONTROL);
    }
    return {};
}

} // namespace gaugeview::guard
