#!/bin/sh
# Packs the release for simmers: dist/cockpit-gauges-<version>.zip with the
# .gau files that ship (scripts/gauge-libraries.txt) at its top level (as they go into the simulator's Gauges
# folder), readme.txt (plain ASCII, CR LF line ends, at most 78 columns),
# license.txt and notices.txt (docs/notices/gauges.txt).
# The versions are those of frame/module_versions.h, the header the version
# resources are built from, as the host build's frame_facts.json gives them.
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
. "$root/scripts/package.sh"
template=$root/docs/release/readme.txt.in

release=$(version_of RELEASE)
vexlo=$(version_of VEXLO)
flap=$(version_of FLAP_LIGHTS)
pedestal=$(version_of PEDESTAL_LIGHTS)

# The gauges that ship to simmers ("release" in the list's last field).
files=$(awk '!/^#/ && $4 == "release" { print $2 }' "$root/scripts/gauge-libraries.txt" | tr '\n' ' ')
for f in $files; do
    if [ ! -f "$dist/$f" ]; then
        echo "make-release: $dist/$f is missing: build the gauges first" >&2
        exit 2
    fi
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

mkdir "$stage/pkg"
gauge_sections "$stage/gauges.sed"
make_readme "$template" "$stage/pkg/readme.txt" -f "$stage/gauges.sed" \
    -e "s/@RELEASE_VERSION@/$release/g" \
    -e "s/@VEXLO_VERSION@/$vexlo/g" -e "s/@FLAP_LIGHTS_VERSION@/$flap/g" \
    -e "s/@PEDESTAL_LIGHTS_VERSION@/$pedestal/g"
add_licence_files "$stage/pkg" gauges.txt
for f in $files; do
    cp "$dist/$f" "$stage/pkg/$f"
done

zipfile=cockpit-gauges-$release.zip
# shellcheck disable=SC2086 # the entries, one word each
pack_zip "$stage/pkg" "$stage/$zipfile" $files readme.txt license.txt notices.txt
mv "$stage/$zipfile" "$dist/$zipfile"
# The readme and the licence files beside the libraries too, as they are in
# the package.
for f in readme.txt license.txt notices.txt; do
    cp -p "$stage/pkg/$f" "$dist/$f"
done
echo "packed: dist/$zipfile ($(wc -c <"$dist/$zipfile") bytes)"
