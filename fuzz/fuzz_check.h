// fuzz_check.h - what every fuzz target holds a reader to: malformed input
// may only end in the reader's own error, and that error must name the input.
// Anything else (a crash, a sanitizer report, another exception, an error
// that does not say which file) stops the run with a message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void defect(const std::string& what) {
    std::fprintf(stderr, "fuzz defect: %s\n", what.c_str());
    std::abort();
}

// The message of a reader's error must start by naming the input.
inline void check_names_input(const char* message, const std::string& name) {
    if (std::string(message).rfind(name, 0) != 0) {
        defect("error message does not start with the input's name \"" + name + "\": " + message);
    }
}

} // namespace fuzz
