// routine_call.h - a call into one of the library's routines, as the panel
// host's units make it (gauge_calls.h runs it).
#pragma once

#include <cstdint>

#include "engine/host/gauge_calls.h"

namespace gaugeview {

// The routine, the role a fault names it by, and its one argument if any.
template <typename Routine>
GaugeCall routine_call(Routine routine, const char* role, int arg_count = 0,
                       std::uint32_t arg = 0) {
    GaugeCall call;
    call.routine = reinterpret_cast<const void*>(routine);
    call.arg_count = arg_count;
    call.args[0] = arg;
    call.role = role;
    return call;
}

} // namespace gaugeview
