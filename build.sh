#!/bin/sh
# Builds the gauge libraries of scripts/gauge-libraries.txt into dist/ (and
# the Windows tools into build/windows), then packs those that ship with
# their readme into
# dist/cockpit-gauges-<version>.zip, and the Windows tools with theirs and
# the examples into dist/gaugeview-<version>-windows.zip. Installs missing
# Debian packages first when run as root. GAUGE_JOBS sets the number of
# parallel jobs (every core by default).
set -eu
cd "$(dirname "$0")"
. scripts/jobs.sh

scripts/install-deps.sh

configure_preset host
cmake --build --preset host
configure_preset windows
cmake --build --preset windows

mkdir -p dist
grep -v '^#' scripts/gauge-libraries.txt | while read -r folder file _; do
    cp "build/windows/$folder/$file" dist/
done
echo "built: $(ls dist/*.gau | tr '\n' ' ')"
scripts/make-release.sh dist
scripts/make-kit.sh build/windows dist
