// hostile_routines.cpp - routines that break, each in one way, what a routine
// called by the panel must keep: the guard test calls each through the
// guarded caller. Written in assembly, so that each does exactly the one
// wrong thing and nothing else.

// clang-format off
__asm__(R"(
    .intel_syntax noprefix
    .text
    .globl _keeps_everything, _one_result, _no_result, _changes_ebx, _changes_ebp
    .globl _sets_direction_flag, _changes_control_word, _changes_mxcsr
    .globl _leaves_eight_bytes, _breakpoint, _recursion, _endless_loop, _calls_back
    .globl _leaves_through_a_frame_it_never_made, _returns_past_its_address
    .globl _writes_through_eax, _jumps_to
_keeps_everything:
    push ebx
    mov ebx, 7
    pop ebx
    ret
_one_result:
    fld1
    ret 4
_no_result:
    ret 4
_changes_ebx:
    mov ebx, 0x12345678
    ret
_changes_ebp:
    mov ebp, esp
    ret
_sets_direction_flag:
    std
    ret
_changes_control_word:
    push 0x0C7F
    fldcw [esp]
    add esp, 4
    ret
_changes_mxcsr:
    push 0x7F80
    ldmxcsr [esp]
    add esp, 4
    ret
_leaves_eight_bytes:
    pop ecx
    push eax
    push eax
    push ecx
    ret
_breakpoint:
    int3
    ret
_recursion:
    call _recursion
    ret
_endless_loop:
    jmp _endless_loop
_calls_back:
    call [esp + 4]
    ret 4
# The tail of a routine, as a moved routine pointer enters it part-way.
_leaves_through_a_frame_it_never_made:
    leave
    ret
_returns_past_its_address:
    add esp, 4
    ret
_writes_through_eax:
    mov dword ptr [eax + 20], 0
    ret
_jumps_to:
    jmp [esp + 4]
    .att_syntax prefix
)");
// clang-format on

extern "C" int __attribute__((stdcall)) entry(void*, unsigned long, void*) {
    return 1;
}
