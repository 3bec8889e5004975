// guard_thunk.S - the call thunk every guarded call into a library's code
// goes through, and the landing where an ended call resumes. GNU as, Intel
// syntax, 32-bit Windows (C names carry a leading underscore).
//
// The GUARD_FRAME_* offsets are the fields of GuardFrame, from guard_frame.h,
// where static_asserts pin each one to its field; the frames themselves
// (gv_frames, gv_current_frame, gv_call_target) are defined in
// guard_state.cpp.
//
// gv_call_thunk(frame), cdecl. It keeps its caller's registers and its own
// return address in the frame, leaves 16 KiB of the stack unused between its
// caller and the routine (so that a routine that removes too much from the
// stack and then pushes writes there, not over the panel's own frames), and
// clears the lowest 4 KiB of that gap. It gives EBX, ESI and EDI values of
// its own (so that a routine that changes them is seen even where the old
// value happened to be what it wrote), EBP a frame of zeros in the cleared
// gap, and EAX, ECX and EDX zero: a routine entered part-way (a moved routine
// pointer) that leaves through a frame it never made, or returns past its
// own return address, or writes through a register it never set, then jumps
// to or touches address 0 and faults in plain sight, where with the caller's
// values it would run on in the panel's own code, beyond the guard's reach.
// It notes the stack pointer and the registers in the frame, pushes the
// arguments and calls. On return it takes the frame back from
// gv_current_frame (the routine may have changed every register), notes what
// the routine left, puts the stack pointer back, pops a value routine's
// result and resets the x87 unit and MXCSR to what they were.
// It returns through what the frame holds, never through what lies on the
// stack. gv_call_landing: where an ended call resumes; it returns from the
// outermost call's thunk.
// gv_abandon_call: the same, jumped to from the panel's own code.

#include "guard_frame.h"

    .intel_syntax noprefix
    .text
    .globl _gv_call_thunk
_gv_call_thunk:
    mov eax, [esp + 4]
    mov edx, [esp]
    mov [eax + GUARD_FRAME_RETURN_TO], edx
    mov [eax + GUARD_FRAME_ENTRY_ESP], esp
    mov [eax + GUARD_FRAME_CALLER + 0], ebx
    mov [eax + GUARD_FRAME_CALLER + 4], esi
    mov [eax + GUARD_FRAME_CALLER + 8], edi
    mov [eax + GUARD_FRAME_CALLER + 12], ebp
    mov ecx, 4
1:  sub esp, 4096
    mov dword ptr [esp], 0
    dec ecx
    jnz 1b
    mov [eax + GUARD_FRAME_SAVED_ESP], esp
    mov edx, eax
    mov edi, esp
    xor eax, eax
    mov ecx, 1024
    cld
    rep stosd
    mov eax, edx
    fnstcw [eax + GUARD_FRAME_CONTROL_WORD]
    stmxcsr [eax + GUARD_FRAME_MXCSR]
    mov ebx, 0x6B1D3E2A
    mov esi, 0x5C2F4A19
    mov edi, 0x3D4E5F60
    lea ebp, [esp + 2048]
    mov [eax + GUARD_FRAME_SAVED + 0], ebx
    mov [eax + GUARD_FRAME_SAVED + 4], esi
    mov [eax + GUARD_FRAME_SAVED + 8], edi
    mov [eax + GUARD_FRAME_SAVED + 12], ebp
    mov dword ptr [eax + GUARD_FRAME_RETURNED], 0
    mov ecx, [eax + GUARD_FRAME_ARG_COUNT]
    cmp ecx, 2
    jb 2f
    push dword ptr [eax + GUARD_FRAME_ARGS + 4]
2:  cmp ecx, 1
    jb 3f
    push dword ptr [eax + GUARD_FRAME_ARGS + 0]
3:  mov ecx, [eax + GUARD_FRAME_ROUTINE]
    mov [_gv_call_target], ecx
    xor eax, eax
    xor ecx, ecx
    xor edx, edx
    call dword ptr [_gv_call_target]
    mov ecx, [_gv_current_frame]
    mov [ecx + GUARD_FRAME_EAX], eax
    mov [ecx + GUARD_FRAME_EDX], edx
    mov [ecx + GUARD_FRAME_AFTER_ESP], esp
    mov [ecx + GUARD_FRAME_AFTER + 0], ebx
    mov [ecx + GUARD_FRAME_AFTER + 4], esi
    mov [ecx + GUARD_FRAME_AFTER + 8], edi
    mov [ecx + GUARD_FRAME_AFTER + 12], ebp
    mov esp, [ecx + GUARD_FRAME_SAVED_ESP]
    pushfd
    pop dword ptr [ecx + GUARD_FRAME_AFTER_FLAGS]
    cld
    fnstenv [ecx + GUARD_FRAME_FPU_ENV]
    fldcw [ecx + GUARD_FRAME_CONTROL_WORD]
    stmxcsr [ecx + GUARD_FRAME_AFTER_MXCSR]
    ldmxcsr [ecx + GUARD_FRAME_MXCSR]
    cmp dword ptr [ecx + GUARD_FRAME_RETURNS_REAL], 0
    je 4f
    fxam
    fnstsw ax
    mov [ecx + GUARD_FRAME_ST0_STATUS], eax
    fstp qword ptr [ecx + GUARD_FRAME_REAL]
4:  fninit
    fldcw [ecx + GUARD_FRAME_CONTROL_WORD]
    mov dword ptr [ecx + GUARD_FRAME_RETURNED], 1
    jmp 5f

    .globl _gv_abandon_call
_gv_abandon_call:
    .globl _gv_call_landing
_gv_call_landing:
    mov ecx, offset _gv_frames
    mov esp, [ecx + GUARD_FRAME_SAVED_ESP]
    cld
    fninit
    fldcw [ecx + GUARD_FRAME_CONTROL_WORD]
    ldmxcsr [ecx + GUARD_FRAME_MXCSR]
    mov dword ptr [ecx + GUARD_FRAME_RETURNED], 0
5:  mov ebx, [ecx + GUARD_FRAME_CALLER + 0]
    mov esi, [ecx + GUARD_FRAME_CALLER + 4]
    mov edi, [ecx + GUARD_FRAME_CALLER + 8]
    mov ebp, [ecx + GUARD_FRAME_CALLER + 12]
    mov esp, [ecx + GUARD_FRAME_ENTRY_ESP]
    add esp, 4
    jmp dword ptr [ecx + GUARD_FRAME_RETURN_TO]
