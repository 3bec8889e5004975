#!/bin/sh
# Packs the Windows kit for panel designers and gauge authors:
# dist/gaugeview-<version>-windows.zip with gaugeview.exe, its console twin
# gaugeview.com (and the gauge host they start, gaugehost.exe) and
# gauinfo.exe at its top level, license.txt and notices.txt
# (docs/notices/), readme.txt (plain ASCII, CR LF, at most 78 columns; its
# source is docs/kit/readme.txt.in) and the examples: the scenarios, a panel
# picture and a small simulator tree (examples/FS98) holding the three
# gauges in Gauges/ and the example panel window in Aircraft/Demo/panel/.
# The readme's lists of the live window's menus and keys are those the host
# build writes from the window's command table (tools/window_commands).
# Reproducible as the release package is (scripts/package.sh).
#   scripts/make-kit.sh [windows build folder] [dist folder] [host build folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
dist=${2:-$root/dist}
host=${3:-$root/build/host}
GAUGE_FRAME_FACTS=${GAUGE_FRAME_FACTS:-$host/frame_facts.json}
export GAUGE_FRAME_FACTS
. "$root/scripts/package.sh"
release=$(version_of RELEASE)

# Where each entry comes from, in the order of the package.
entries="gaugeview.exe:$build/panel_host/gaugeview.exe
gaugeview.com:$build/panel_host/gaugeview.com
gaugehost.exe:$build/panel_host/gaugehost.exe
gauinfo.exe:$build/tools/gauinfo/gauinfo.exe
examples/approach.txt:$root/examples/approach.txt
examples/approach_animated.txt:$root/examples/approach_animated.txt
examples/flap_lights.txt:$root/examples/flap_lights.txt
examples/pedestal.txt:$root/examples/pedestal.txt
examples/sample_panel.png:$root/examples/sample_panel.png
$(awk -v dist="$dist" '!/^#/ && $4 == "release" { print "examples/FS98/Gauges/" $2 ":" dist "/" $2 }' \
    "$root/scripts/gauge-libraries.txt")
examples/FS98/Aircraft/Demo/panel/panel.cfg:$root/examples/demo_panel/panel.cfg
examples/FS98/Aircraft/Demo/panel/panel.bmp:$root/examples/demo_panel/panel.bmp"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/pkg"
names="gaugeview.exe gaugeview.com gaugehost.exe gauinfo.exe readme.txt license.txt notices.txt"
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
    *.exe | *.com) ;;
    *) names="$names $name" ;;
    esac
done <<END
$entries
END
# The limits and exit statuses the readme gives, as the host build's facts
# hold them (each from the header that sets it).
facts readme-facts >"$stage/limits.sed" || exit 2
for list in window_menus.txt window_keys.txt; do
    if [ ! -f "$host/$list" ]; then
        echo "make-kit: $host/$list is missing: run ./build.sh first" >&2
        exit 2
    fi
done
gauge_sections "$stage/gauges.sed"
make_readme "$root/docs/kit/readme.txt.in" "$stage/pkg/readme.txt" -f "$stage/gauges.sed" \
    -e "s/@RELEASE_VERSION@/$release/g" -f "$stage/limits.sed" \
    -e '/^@WINDOW_MENUS@$/{' -e "r $host/window_menus.txt" -e 'd' -e '}' \
    -e '/^@WINDOW_KEYS@$/{' -e "r $host/window_keys.txt" -e 'd' -e '}'

add_licence_files "$stage/pkg" programs.txt gauges.txt

zipfile=gaugeview-$release-windows.zip
# shellcheck disable=SC2086 # the entries, one word each
pack_zip "$stage/pkg" "$stage/$zipfile" $names
mv "$stage/$zipfile" "$dist/$zipfile"
echo "packed: dist/$zipfile ($(wc -c <"$dist/$zipfile") bytes)"
