// gauge_calls.h - how the panel calls into a library's code. Every call of a
// gauge routine, value routine or mouse function goes through a GaugeCaller,
// so that whoever loaded the library decides how the call is made: straight
// through the pointer for a gauge linked into the running program (the
// tests), or guarded against the library's faults for a library loaded from
// a file (win/gauge_guard.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/host/module_check.h"

namespace gaugeview {

// How long one call into a library's code may run before it is ended as a
// fault of the gauge (--call-limit), in seconds: the default and the range.
inline constexpr double DEFAULT_CALL_LIMIT = 2.0;
inline constexpr double LEAST_CALL_LIMIT = 0.1;
inline constexpr double MOST_CALL_LIMIT = 3600.0;

// One call into the library: a stdcall routine taking up to two 32-bit
// words, returning nothing, a 32-bit word (in EAX) or a double (in ST0).
struct GaugeCall {
    enum class Returns { nothing, word, real };
    const void* routine = nullptr;
    std::uint32_t args[2] = {0, 0};
    int arg_count = 0;
    Returns returns = Returns::nothing;
    // What the routine is, for messages: "update routine", "value routine of
    // element" (then `number` says which), "mouse function of entry".
    const char* role = "";
    int number = -1;
};

struct CallResult {
    std::uint32_t word = 0;
    double real = 0.0;
};

// The library's code faulted, broke the calling convention, or did not
// return in time. The text says what happened and where ("an illegal
// instruction at 0x10001234 (Vexlo.gau+0x1234)"); the panel puts the
// library's name and the routine it had called in front of it. `routine`
// names the routine that went wrong, which for a value routine or mouse
// function is called from inside a gauge routine.
class GaugeFault : public HostError {
  public:
    GaugeFault(const std::string& text, std::string routine)
        : HostError(text), routine_(std::move(routine)) {}
    const std::string& routine() const { return routine_; }

  private:
    std::string routine_;
};

class GaugeCaller {
  public:
    virtual ~GaugeCaller() = default;
    // Runs the routine; throws GaugeFault when it does not end as a routine
    // called by the panel must.
    virtual CallResult call(const GaugeCall& call) const = 0;
};

// Calls straight through the pointer, for a module linked into the running
// program, whose code is the program's own.
class DirectCaller final : public GaugeCaller {
  public:
    CallResult call(const GaugeCall& call) const override;
};

// The role of a call as a message names it: "the update routine", "the value
// routine of element 2".
std::string call_role(const GaugeCall& call);

} // namespace gaugeview
