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
. "$root/scripts/package.sh"
release=$(version_of GAUGE_RELEASE_VERSION_TEXT)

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
# The limits the readme gives, each read from the one line of the code that
# sets it: placeholder, source file, constant, and how it is written (a
# count with thousands commas, or bytes in MiB).
limits="MAX_PICTURE_PIXELS panel_host/engine/pictures/picture.h MAX_PICTURE_PIXELS count
MAX_PICTURE_SIDE panel_host/engine/pictures/picture.h MAX_PICTURE_SIDE count
MAX_WINDOW_GAUGES panel_host/engine/panel/panel_cfg.h MAX_WINDOW_GAUGES count
MAX_WINDOW_GAUGE_PIXELS panel_host/engine/panel/panel_window.cpp MAX_WINDOW_GAUGE_PIXELS count
MAX_SCENARIO_BYTES panel_host/engine/scenario/scenario.cpp MAX_SCENARIO_BYTES MiB
MAX_CFG_BYTES panel_host/engine/panel/panel_cfg.cpp MAX_CFG_BYTES MiB
MAX_PNG_BYTES panel_host/engine/pictures/png_io.cpp MAX_PNG_BYTES MiB
MAX_LIBRARY_BYTES lib/pe_reader/pe_reader.h MAX_LIBRARY_BYTES MiB
MAX_ANIMATION_PIXELS panel_host/engine/scenario/animation.h MAX_ANIMATION_PIXELS count
MAX_TABLE_COLOURS panel_host/engine/pictures/colour_table.h MAX_TABLE_COLOURS count
GIF_RECORDING_FRAMES panel_host/engine/live/gif_recording.h MOST_FRAMES count
$(sed -n 's/^inline constexpr [a-z0-9:_]* \([A-Z_]*\) = .*/\1/p' \
    "$root/lib/formats/record_limits.h" | while read -r name; do
    placeholder=$name
    [ "$name" = GAUGES ] && placeholder=RECORD_GAUGES
    echo "$placeholder lib/formats/record_limits.h $name count"
done)"

# limit_of <file> <constant>: the value of "constexpr <type> <constant> =
# <value>;" in the file (also inline or static), a whole number written in
# C++ (33'554'432, 16u << 20, std::size_t(1) << 26, 64u * 1024 * 1024) or
# made of other such constants of the code, each found where it is set.
limit_of() {
    _value=$(sed -n "s/^ *\(\(inline\|static\) \)*constexpr [a-z0-9:_]* $2 = \([^;]*\);.*/\3/p" \
        "$root/$1" | sed -e "s/'//g" -e 's/\([0-9]\)u\b/\1/g' -e 's/std::[a-z0-9_]*(\([0-9A-Z_]*\))/\1/g')
    for _name in $(echo "$_value" | grep -o '[A-Z][A-Z0-9_]*' || true); do
        _file=$(grep -rlE "constexpr [a-z0-9:_]+ $_name = " "$root/panel_host" "$root/lib" | head -n 1)
        if [ -z "$_file" ]; then
            echo "make-kit: $1: $2 is made of $_name, set nowhere" >&2
            exit 2
        fi
        _part=$(limit_of "${_file#"$root"/}" "$_name")
        _value=$(echo "$_value" | sed "s/\b$_name\b/$_part/g")
    done
    case $_value in
    '' | *[!0-9\ \<\*+]*)
        echo "make-kit: $1: no line 'constexpr <type> $2 = <whole number>;'" >&2
        exit 2
        ;;
    esac
    # shellcheck disable=SC2004 # the expression's text, not a number's
    echo $(($_value))
}

while read -r placeholder file name form; do
    value=$(limit_of "$file" "$name")
    case $form in
    MiB)
        if [ $((value % 1048576)) != 0 ]; then
            echo "make-kit: $file: $name is no whole number of MiB" >&2
            exit 2
        fi
        text="$((value / 1048576)) MiB"
        ;;
    *) text=$(echo "$value" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta') ;;
    esac
    echo "s/@$placeholder@/$text/g"
done >"$stage/limits.sed" <<END
$limits
END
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
