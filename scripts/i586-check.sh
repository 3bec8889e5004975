#!/bin/sh
# Refuses any instruction in a gauge library's code that a Pentium (i586) does
# not have: cmov and fcmov, fcomi/fucomi and their popping forms, fisttp, MMX
# and SSE of any kind (anything on an mm or xmm register, the fences, prefetch,
# movnti, clflush), fxsave/fxrstor, sysenter/sysexit, rdpmc, ud2, the long NOPs
# (0F 1F, nopw/nopl) an assembler may pad with, and the later bit-count and
# byte-swap-on-load instructions.
#   scripts/i586-check.sh [file.gau...]    (default: dist/*.gau)
# Disassembles the code sections with i686-w64-mingw32-objdump; the linker's
# constructor lists at the end of .text decode as junk ("(bad)", incl), which
# holds none of these. Exit status 0 when every file is clean, 1 when one is
# not (each offending line is printed), 2 when a file cannot be read.
set -eu
cd "$(dirname "$0")/.."

objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
if ! command -v "$objdump" >/dev/null 2>&1; then
    echo "i586-check: $objdump not found (Debian package binutils-mingw-w64-i686)" >&2
    exit 2
fi
if [ $# -eq 0 ]; then
    # shellcheck disable=SC2046 # one file a word
    set -- $(grep -v '^#' scripts/gauge-libraries.txt | cut -d' ' -f2 | sed 's|^|dist/|')
fi

refused='^(cmov|fcmov|fcomip?|fucomip?|fisttp|fxsave|fxrstor|sysenter|sysexit|rdpmc|ud2|nopw|nopl|lfence|mfence|sfence|prefetch|movnti|clflush|popcnt|lzcnt|tzcnt|movbe|crc32|emms)'
status=0
work=$(mktemp)
trap 'rm -f "$work"' EXIT
for file in "$@"; do
    if [ ! -f "$file" ]; then
        echo "i586-check: $file: no such file (run ./build.sh)" >&2
        status=2
        continue
    fi
    if ! "$objdump" -d --no-show-raw-insn "$file" >"$work" 2>&1 ||
        ! grep -q "file format pei-i386" "$work"; then
        echo "i586-check: $file: not a 32-bit x86 PE library: $(head -n 1 "$work")" >&2
        status=2
        continue
    fi
    # Instruction lines are "address:<TAB>mnemonic operands".
    bad=$(awk -F '\t' -v refused="$refused" '
        /^ *[0-9a-f]+:\t/ {
            insn = $2
            n = split(insn, word, " ")
            i = 1
            while (i < n && word[i] ~ /^(lock|rep|repz|repnz|repe|repne|data16|addr16|[c-gs]s|notrack|bnd)$/) i++
            mnemonic = word[i]
            if (mnemonic ~ refused || insn ~ /%x?mm[0-9]/) print
        }' "$work")
    if [ -n "$bad" ]; then
        echo "i586-check: $file: instructions a Pentium does not have:"
        echo "$bad" | head -n 20
        [ "$status" = 2 ] || status=1
    else
        count=$(grep -cE '^ *[0-9a-f]+:	' "$work" || true)
        echo "i586-check: $file: clean ($count instructions)"
    fi
done
exit "$status"
