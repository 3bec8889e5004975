#!/bin/sh
# Checks that every tracked C++ source keeps the repository's .clang-format
# style, as Debian's clang-format 14 applies it (other versions format some
# constructs differently). Lists the files that drift and fails; put one right
# with `clang-format -i <file>`. Tables laid out by hand are fenced with
# `// clang-format off` and `// clang-format on`.
set -eu
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-}
if [ -z "$format" ]; then
    format=clang-format-14
    command -v "$format" >/dev/null 2>&1 || format=clang-format
fi
if ! command -v "$format" >/dev/null 2>&1; then
    echo "check-format: $format not found (Debian package clang-format)" >&2
    exit 2
fi
if ! "$format" --version | grep -q 'version 14\.'; then
    echo "check-format: $format is not version 14: $("$format" --version)" >&2
    exit 2
fi
if ! files=$(git ls-files '*.cpp' '*.h') || [ -z "$files" ]; then
    echo "check-format: no tracked C++ sources found (not a git checkout?)" >&2
    exit 2
fi

drifting=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 16 -P "${GAUGE_JOBS:-4}" \
    sh -c 'for f; do "$0" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$format" |
    sort)
if [ -n "$drifting" ]; then
    echo "check-format: these files are not formatted as .clang-format says:" >&2
    echo "$drifting" | sed 's/^/    /' >&2
    echo "check-format: run $format -i on them" >&2
    exit 1
fi
echo "check-format: $(echo "$files" | wc -l) C++ files formatted"
