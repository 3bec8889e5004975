#!/bin/sh
# Packs the Windows kit for panel designers and gauge authors:
# dist/gaugeview-<version>-windows.zip with gaugeview.exe and gauinfo.exe at
# its top level, readme.txt (plain ASCII, CR LF, at most 78 columns; its
# source is docs/kit/readme.txt.in) and the examples: the scenarios, a panel
# picture and a small simulator tree (examples/FS98) holding the three
# gauges in Gauges/ and the example panel window in Aircraft/Demo/panel/.
# Reproducible as the release package is (scripts/package.sh).
#   scripts/make-kit.sh [windows build folder] [dist folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
dist=${2:-$root/dist}
. "$root/scripts/package.sh"
release=$(version_of GAUGE_RELEASE_VERSION_TEXT)

# Where each entry comes from, in the order of the package.
entries="gaugeview.exe:$build/panel_host/gaugeview.exe
gauinfo.exe:$build/tools/gauinfo/gauinfo.exe
examples/approach.txt:$root/examples/approach.txt
examples/approach_animated.txt:$root/examples/approach_animated.txt
examples/flap_lights.txt:$root/examples/flap_lights.txt
examples/pedestal.txt:$root/examples/pedestal.txt
examples/sample_panel.png:$root/examples/sample_panel.png
$(grep -v '^#' "$root/scripts/gauge-libraries.txt" | while read -r _ gau; do
    echo "examples/FS98/Gauges/$gau:$dist/$gau"
done)
examples/FS98/Aircraft/Demo/panel/panel.cfg:$root/examples/demo_panel/panel.cfg
examples/FS98/Aircraft/Demo/panel/panel.bmp:$root/examples/demo_panel/panel.bmp"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/pkg"
names="gaugeview.exe gauinfo.exe readme.txt"
while IFS= read -r e; do
    name=${e%%:*}
    from=${e#*:}
    if [ ! -f "$from" ]; then
        echo "make-kit: $from is missing: run ./build.sh first" >&2
        exit 2
    fi
    mkdir -p "$stage/pkg/$(dirname "$name")"
    cp "$from" "$stage/pkg/$name"
    case $name in
    *.exe) ;;
    *) names="$names $name" ;;
    esac
done <<END
$entries
END
make_readme "$root/docs/kit/readme.txt.in" "$stage/pkg/readme.txt" \
    -e "s/@RELEASE_VERSION@/$release/g"

zipfile=gaugeview-$release-windows.zip
# shellcheck disable=SC2086 # the entries, one word each
pack_zip "$stage/pkg" "$stage/$zipfile" $names
mv "$stage/$zipfile" "$dist/$zipfile"
echo "packed: dist/$zipfile ($(wc -c <"$dist/$zipfile") bytes)"
