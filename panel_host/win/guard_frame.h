// guard_frame.h - what the call thunk (guard_thunk.S) keeps about one call,
// in static memory the called routine's stack cannot reach. The thunk
// reaches each field by the byte offset named here; the C++ side pins every
// offset to its field with static_asserts, so the two cannot drift apart.
// The assembler reads only the offsets (it sees __ASSEMBLER__ defined).
#pragma once

// clang-format off
#define GUARD_FRAME_ROUTINE       0
#define GUARD_FRAME_ARG_COUNT     4
#define GUARD_FRAME_ARGS          8
#define GUARD_FRAME_RETURNS_REAL  16
#define GUARD_FRAME_SAVED_ESP     20
#define GUARD_FRAME_SAVED         24
#define GUARD_FRAME_AFTER_ESP     40
#define GUARD_FRAME_AFTER         44
#define GUARD_FRAME_AFTER_FLAGS   60
#define GUARD_FRAME_EAX           64
#define GUARD_FRAME_EDX           68
#define GUARD_FRAME_REAL          72
#define GUARD_FRAME_ST0_STATUS    80
#define GUARD_FRAME_FPU_ENV       84
#define GUARD_FRAME_CONTROL_WORD  112
#define GUARD_FRAME_MXCSR         116
#define GUARD_FRAME_AFTER_MXCSR   120
#define GUARD_FRAME_RETURNED      124
#define GUARD_FRAME_RETURN_TO     128
#define GUARD_FRAME_ENTRY_ESP     132
#define GUARD_FRAME_CALLER        136
#define GUARD_FRAME_SIZE          152
// clang-format on

#ifndef __ASSEMBLER__

#include <cstddef>
#include <cstdint>

namespace gaugeview::guard {

#pragma pack(push, 4)
struct GuardFrame {
    const void* routine;        // 0
    std::uint32_t arg_count;    // 4
    std::uint32_t args[2];      // 8
    std::uint32_t returns_real; // 16
    std::uint32_t saved_esp;    // 20: before the arguments are pushed
    std::uint32_t saved[4];     // 24: EBX, ESI, EDI, EBP before the call
    std::uint32_t after_esp;    // 40
    std::uint32_t after[4];     // 44: the same after it
    std::uint32_t after_flags;  // 60
    std::uint32_t eax;          // 64
    std::uint32_t edx;          // 68
    double real;                // 72: ST0, popped, for a value routine
    std::uint32_t st0_status;   // 80: the x87 status word after fxam of ST0
    std::uint32_t fpu_env[7];   // 84: control, status, tag words and more
    std::uint16_t control_word; // 112: the x87 control word before the call
    std::uint16_t unused;       // 114
    std::uint32_t mxcsr;        // 116: MXCSR before the call
    std::uint32_t after_mxcsr;  // 120
    std::uint32_t returned;     // 124: 1 when the routine returned, 0 when ended
    std::uint32_t return_to;    // 128: the thunk's own return address
    std::uint32_t entry_esp;    // 132: the stack pointer as the thunk was entered
    std::uint32_t caller[4];    // 136: the thunk caller's EBX, ESI, EDI, EBP
};
#pragma pack(pop)
static_assert(offsetof(GuardFrame, routine) == GUARD_FRAME_ROUTINE);
static_assert(offsetof(GuardFrame, arg_count) == GUARD_FRAME_ARG_COUNT);
static_assert(offsetof(GuardFrame, args) == GUARD_FRAME_ARGS);
static_assert(offsetof(GuardFrame, returns_real) == GUARD_FRAME_RETURNS_REAL);
static_assert(offsetof(GuardFrame, saved_esp) == GUARD_FRAME_SAVED_ESP);
static_assert(offsetof(GuardFrame, saved) == GUARD_FRAME_SAVED);
static_assert(offsetof(GuardFrame, after_esp) == GUARD_FRAME_AFTER_ESP);
static_assert(offsetof(GuardFrame, after) == GUARD_FRAME_AFTER);
static_assert(offsetof(GuardFrame, after_flags) == GUARD_FRAME_AFTER_FLAGS);
static_assert(offsetof(GuardFrame, eax) == GUARD_FRAME_EAX);
static_assert(offsetof(GuardFrame, edx) == GUARD_FRAME_EDX);
static_assert(offsetof(GuardFrame, real) == GUARD_FRAME_REAL);
static_assert(offsetof(GuardFrame, st0_status) == GUARD_FRAME_ST0_STATUS);
static_assert(offsetof(GuardFrame, fpu_env) == GUARD_FRAME_FPU_ENV);
static_assert(offsetof(GuardFrame, control_word) == GUARD_FRAME_CONTROL_WORD);
static_assert(offsetof(GuardFrame, mxcsr) == GUARD_FRAME_MXCSR);
static_assert(offsetof(GuardFrame, after_mxcsr) == GUARD_FRAME_AFTER_MXCSR);
static_assert(offsetof(GuardFrame, returned) == GUARD_FRAME_RETURNED);
static_assert(offsetof(GuardFrame, return_to) == GUARD_FRAME_RETURN_TO);
static_assert(offsetof(GuardFrame, entry_esp) == GUARD_FRAME_ENTRY_ESP);
static_assert(offsetof(GuardFrame, caller) == GUARD_FRAME_CALLER);
static_assert(sizeof(GuardFrame) == GUARD_FRAME_SIZE);

// Calls into the library nest (a gauge routine calls a service, which calls a
// value routine back); deeper than this is a loop between them.
constexpr int MAX_DEPTH = 16;

} // namespace gaugeview::guard

// The thunk's data and entry points, named as the assembly names them.
extern "C" {
// frames[0] is the outermost call: a fault or a stopped call lands there.
extern gaugeview::guard::GuardFrame gv_frames[gaugeview::guard::MAX_DEPTH];
extern gaugeview::guard::GuardFrame* gv_current_frame;
extern const void* gv_call_target; // the routine being called, for the thunk's call
void gv_call_thunk(gaugeview::guard::GuardFrame* frame);
void gv_call_landing();
[[noreturn]] void gv_abandon_call();
}

#endif
