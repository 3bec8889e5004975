// host_verdict.h - how the gauge host ended, from the notes it left in the
// shared record (host_channel.h) and its exit code: finished by itself with
// the status it noted, or gone down, with a message that names the library
// whose doing it was. The notes lie in the host's memory, which a library
// can write over: every field is read as untrusted.
#pragma once

#include <cstdint>
#include <string>

#include "host_channel.h"

namespace gaugeview {

struct HostEnd {
    bool finished = false; // by itself, with the status it noted
    int status = 0;
    std::string library; // empty: none named
    HostStamp stamp{};   // its file as the host loaded it
    std::string message; // when not finished: what happened, naming the library
};

// `seen`: a copy of the record once the host has ended; `hung`: gaugeview
// ended it after one call ran `ran_ms` past twice the call limit.
HostEnd judge(const HostChannel& seen, std::uint32_t code, bool hung, std::uint32_t ran_ms);

} // namespace gaugeview
