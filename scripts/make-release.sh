#!/bin/sh
# Packs the release for simmers: dist/cockpit-gauges-<version>.zip with the
# three .gau files at its top level (as they go into the simulator's Gauges
# folder) and readme.txt (plain ASCII, CR LF line ends, at most 78 columns).
# The versions come from frame/module_versions.h, the header the version
# resources are built from.
#
# The archive is reproducible: every entry gets the same fixed time stamp
# and mode, the entries go in a fixed order, and zip -X leaves out the extra
# fields that would carry the build machine's times and owners.
#   scripts/make-release.sh [dist folder]
# SOURCE_DATE_EPOCH, when set, gives the time stamp instead of the release
# date below.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${1:-$root/dist}
header=$root/frame/module_versions.h
template=$root/docs/release/readme.txt.in
release_date="2026-12-21 00:00:00"

version_of() {
    v=$(sed -n "s/^#define $1 \"\([0-9.]*\)\"\$/\1/p" "$header")
    if [ -z "$v" ]; then
        echo "make-release: $header: no line '#define $1 \"<version>\"'" >&2
        exit 2
    fi
    printf '%s' "$v"
}
release=$(version_of GAUGE_RELEASE_VERSION_TEXT)
vexlo=$(version_of VEXLO_VERSION_TEXT)
flap=$(version_of FLAP_LIGHTS_VERSION_TEXT)
pedestal=$(version_of PEDESTAL_LIGHTS_VERSION_TEXT)

files="Vexlo.gau ferrow_LE_lights.gau Ostrel_PedestalLights.gau"
for f in $files; do
    if [ ! -f "$dist/$f" ]; then
        echo "make-release: $dist/$f is missing: build the gauges first" >&2
        exit 2
    fi
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# The readme: versions filled in, then every line checked and ended CR LF.
sed -e "s/@RELEASE_VERSION@/$release/g" -e "s/@VEXLO_VERSION@/$vexlo/g" \
    -e "s/@FLAP_LIGHTS_VERSION@/$flap/g" -e "s/@PEDESTAL_LIGHTS_VERSION@/$pedestal/g" \
    "$template" >"$stage/readme.lf"
if LC_ALL=C grep -n '@[A-Z_]*@' "$stage/readme.lf" >&2; then
    echo "make-release: $template: placeholder left unfilled" >&2
    exit 2
fi
if LC_ALL=C grep -n '[^ -~]' "$stage/readme.lf" >&2; then
    echo "make-release: $template: characters other than printable ASCII" >&2
    exit 2
fi
if LC_ALL=C awk 'length($0) > 78 { printf "%d: %d columns\n", NR, length($0); bad = 1 }
                 END { exit bad }' "$stage/readme.lf" >&2; then
    :
else
    echo "make-release: $template: lines longer than 78 columns" >&2
    exit 2
fi
mkdir "$stage/pkg"
sed 's/$/\r/' "$stage/readme.lf" >"$stage/pkg/readme.txt"
for f in $files; do
    cp "$dist/$f" "$stage/pkg/$f"
done

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    stamp="@$SOURCE_DATE_EPOCH"
else
    stamp=$release_date
fi
export TZ=UTC
for f in $files readme.txt; do
    chmod 644 "$stage/pkg/$f"
    touch -d "$stamp" "$stage/pkg/$f"
done

zipfile=cockpit-gauges-$release.zip
rm -f "$dist/$zipfile"
# -X: no extra fields (times, uid/gid); -D: no folder entries; -9: one fixed
# level. Entries go in the order given.
(cd "$stage/pkg" && zip -q -X -D -9 "$stage/$zipfile" $files readme.txt)
mv "$stage/$zipfile" "$dist/$zipfile"
# The readme beside the libraries too, as it is in the package.
cp -p "$stage/pkg/readme.txt" "$dist/readme.txt"
echo "packed: dist/$zipfile ($(wc -c <"$dist/$zipfile") bytes)"
