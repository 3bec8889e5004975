// gauge_calls.cpp - the direct caller, and the names of calls in messages.

#include "gauge_calls.h"

#include "frame/gauge_records.h"

namespace gaugeview {

// Calls a routine straight through its pointer, cast to the stdcall signature the call record
// describes. The return kind is looked at first, so a real routine gets args[0] whatever arg_count
// says; otherwise arg_count picks no words, one or two.
CallResult DirectCaller::call(const GaugeCall& call) const {
    using NoArgs = std::uint32_t(GAUGE_CALL*)();
    using OneArg = std::uint32_t(GAUGE_CALL*)(std::uint32_t);
    using TwoArgs = std::uint32_t(GAUGE_CALL*)(std::uint32_t, std::uint32_t);
    using Real = double(GAUGE_CALL*)(std::uint32_t);
    CallResult result;
    if (call.returns == GaugeCall::Returns::real) {
        result.real = reinterpret_cast<Real>(call.routine)(call.args[0]);
    } else if (call.arg_count == 0) {
        result.word = reinterpret_cast<NoArgs>(call.routine)();
    } else if (call.arg_count == 1) {
        result.word = reinterpret_cast<OneArg>(call.routine)(call.args[0]);
    } else {
        result.word = reinterpret_cast<TwoArgs>(call.routine)(call.args[0], call.args[1]);
    }
    return result;
}

std::string call_role(const GaugeCall& call) {
    std::string role = std::string("the ") + call.role;
    // A negative number, the default, means the role has none; 0 is a real index and is still
    // written, as in "the value routine of element 0".
    if (call.number >= 0) {
        role += " " + std::to_string(call.number);
    }
    return role;
}

} // namespace gaugeview
