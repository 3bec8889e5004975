// error.h - the one base of every error our code throws: gaugeview's, the
// file gate's and the PE and bitmap readers' that gaugeview and gauinfo
// share. Each carries a message for the user, naming the file (and the
// line) it is about; an entry point catches them once and prints what().
// Any other exception is a fault of our own, and the library's text for it
// ("vector::reserve") would tell the user nothing: user_message() gives the
// words shown instead.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace gaugeview {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* INTERNAL_ERROR = "an internal error stopped the run";
inline constexpr const char* OUT_OF_MEMORY = "ran out of memory";

// What the user is told of an exception caught.
inline std::string user_message(const std::exception& error) {
    if (dynamic_cast<const Error*>(&error) != nullptr) {
        return error.what();
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return OUT_OF_MEMORY;
    }
    return INTERNAL_ERROR;
}

} // namespace gaugeview
