// guard_state.cpp - the guard's one state and the call thunk's frames
// (guard_thunk.S reaches these by their C names).

#include "guard_state.h"

extern "C" {
gaugeview::guard::GuardFrame gv_frames[gaugeview::guard::MAX_DEPTH];
gaugeview::guard::GuardFrame* gv_current_frame = nullptr;
const void* gv_call_target = nullptr;
}

namespace gaugeview::guard {

GuardState& state() {
    static GuardState s;
    return s;
}

} // namespace gaugeview::guard
