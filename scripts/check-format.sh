#!/bin/sh
# Checks that every tracked C++ source keeps the repository's .clang-format
# style (Debian's clang-format 14). Lists the files that drift and fails;
# `clang-format -i <file>` puts one right.
set -eu
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
    echo "check-format: $format not found (Debian package clang-format)" >&2
    exit 2
fi

drifting=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 16 -P "${GAUGE_JOBS:-4}" \
    sh -c 'for f; do "$0" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$format" |
    sort)
if [ -n "$drifting" ]; then
    echo "check-format: these files are not formatted as .clang-format says:" >&2
    echo "$drifting" | sed 's/^/    /' >&2
    echo "check-format: run clang-format -i on them" >&2
    exit 1
fi
echo "check-format: $(git ls-files '*.cpp' '*.h' | wc -l) C++ files formatted"
