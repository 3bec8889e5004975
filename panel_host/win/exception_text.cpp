// exception_text.cpp - a Windows exception code as a message says it.

#include <windows.h>

#include <cstdio>

#include "exception_text.h"

namespace gaugeview {

// Turns a Windows exception code into a phrase that fits inside a longer message, with numbers
// written by one shared hex formatter. That formatter pads to eight uppercase digits and keeps the
// low 32 bits of the value, so ten characters and the terminator fit its buffer.
std::string hex8(std::uintptr_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

// Only an access violation reads `info0` and `info1`; for other codes their values do not matter.
std::string exception_text(std::uint32_t code, std::uintptr_t info0, std::uintptr_t info1) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return std::string("an access violation ") +
               (info0 == 1   ? "writing"
                : info0 == 8 ? "executing"
                             : "reading") +
               " " + hex8(info1);
    case EXCEPTION_BREAKPOINT:
        return "a breakpoint (int3)";
    case EXCEPTION_SINGLE_STEP:
        return "a single-step trap";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "an illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "a privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "an integer division by zero";
    case EXCEPTION_INT_OVERFLOW:
        return "an integer overflow";
    case EXCEPTION_STACK_OVERFLOW:
        return "a stack overflow (runaway recursion)";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        return "a floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION:
        return "an invalid floating-point operation";
    case EXCEPTION_FLT_OVERFLOW:
        return "a floating-point overflow";
    case EXCEPTION_FLT_UNDERFLOW:
        return "a floating-point underflow";
    case EXCEPTION_FLT_STACK_CHECK:
        return "an x87 register stack overflow";
    // These four share one general wording.
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
        return "a floating-point exception";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return "a bound range exceeded";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "a misaligned access";
    case EXCEPTION_IN_PAGE_ERROR:
        return "a page that could not be read in";
    case EXCEPTION_GUARD_PAGE:
        return "a guard page touched";
    default:
        // A code without a wording still shows its number: 0xE06D7363, a Visual C++ throw, gives
        // "exception 0xE06D7363".
        return "exception " + hex8(code);
    }
}

} // namespace gaugeview
