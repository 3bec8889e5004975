#!/bin/sh
# Builds the pictures, the three .gau libraries and the release package twice
# from clean, in two different temporary folders, and compares the results
# byte for byte. Prints the outcome; exits non-zero if any file differs.
#   scripts/reproducibility.sh [-k]     (-k keeps the two build folders)
set -eu
cd "$(dirname "$0")/.."
repo=$(pwd)
keep=0
[ "${1:-}" = "-k" ] && keep=1
# The gauge libraries, "folder file version ships" a line.
libraries() { grep -v '^#' "$repo/scripts/gauge-libraries.txt"; }

# Two folders of different names and depths, so that no build path can hide.
first=$(mktemp -d "${TMPDIR:-/tmp}/gau-repro-a.XXXXXX")
second=$(mktemp -d "${TMPDIR:-/tmp}/gau-repro-bb.XXXXXX")
mkdir -p "$second/deeper"
second=$second/deeper
cleanup() {
    if [ "$keep" = 0 ]; then rm -rf "$first" "${second%/deeper}"; fi
}
trap cleanup EXIT

build() {
    dir=$1
    echo "building in $dir"
    cmake -S "$repo" -B "$dir/host" --preset host >"$dir/log" 2>&1
    cmake --build "$dir/host" --target pictures >>"$dir/log" 2>&1
    cmake -S "$repo" -B "$dir/windows" --preset windows \
        -DGAUGE_ARTWORK_DIR="$dir/host/artwork/pictures" >>"$dir/log" 2>&1
    # shellcheck disable=SC2046 # one target a word
    cmake --build "$dir/windows" --target $(libraries | cut -d' ' -f1) \
        >>"$dir/log" 2>&1 || { cat "$dir/log" >&2; exit 1; }
    mkdir -p "$dir/dist"
    libraries | while read -r folder file _; do
        cp "$dir/windows/$folder/$file" "$dir/dist/"
    done
    scripts/make-release.sh "$dir/dist" >>"$dir/log" 2>&1 || { cat "$dir/log" >&2; exit 1; }
}
build "$first"
build "$second"

status=0
for gau in $(libraries | cut -d' ' -f1,2 | tr ' ' /); do
    a=$first/windows/$gau b=$second/windows/$gau
    if cmp -s "$a" "$b"; then
        echo "same      $(basename "$gau") ($(wc -c <"$a") bytes, sha256 $(sha256sum "$a" | cut -c1-16))"
    else
        status=1
        echo "DIFFERENT $(basename "$gau"): $(cmp -l "$a" "$b" | wc -l) bytes differ, first at $(cmp "$a" "$b" | sed 's/.*byte //;s/,.*//')"
    fi
done
for a in "$first"/dist/cockpit-gauges-*.zip; do
    b=$second/dist/$(basename "$a")
    if cmp -s "$a" "$b"; then
        echo "same      $(basename "$a") ($(wc -c <"$a") bytes, sha256 $(sha256sum "$a" | cut -c1-16))"
    else
        status=1
        echo "DIFFERENT $(basename "$a")"
    fi
done
for bmp in "$first"/host/artwork/pictures/*.bmp; do
    name=$(basename "$bmp")
    cmp -s "$bmp" "$second/host/artwork/pictures/$name" || echo "  (picture $name differs between the builds)"
done
if [ "$status" = 0 ]; then
    echo "reproducible: the libraries and the release package are identical"
else
    echo "NOT reproducible (builds kept in $first and $second)"
    keep=1
fi
exit $status
