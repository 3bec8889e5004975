#!/bin/sh
# Fetches the Debian source packages of the C libraries that the Windows
# tools link statically (giflib, for the GIFs gaugeview.exe writes) into
# build/sources/<package>/, where the windows build unpacks them. Debian
# builds these libraries for Linux only; their source packages build for the
# Windows target as well.
#
# apt-get source needs a deb-src entry. As root this script adds one beside
# each deb entry of /etc/apt/sources.list.d/debian.sources (in
# /etc/apt/sources.list.d/gauges-deb-src.sources) and updates the package
# lists when the source index does not know the package yet; otherwise it
# prints what to run as root and fails.
#   scripts/fetch-sources.sh [sources folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/build/sources}
PACKAGES="giflib"
deb_sources=/etc/apt/sources.list.d/debian.sources
src_entry=/etc/apt/sources.list.d/gauges-deb-src.sources

knows_source() {
    apt-cache showsrc "$1" 2>/dev/null | grep -q '^Package: '
}

add_source_entries() {
    # The same archives, suites and keys, for source packages: from the
    # deb822 file of an installed system, or from the one-line list that
    # debootstrap writes.
    if [ -f "$deb_sources" ]; then
        sed 's/^Types:.*$/Types: deb-src/' "$deb_sources" >"$src_entry"
    elif grep -qs '^deb ' /etc/apt/sources.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"${src_entry%.sources}.list"
    else
        echo "fetch-sources: neither $deb_sources nor /etc/apt/sources.list names" \
            "a Debian archive: add a deb-src line for Debian 12 to the apt sources" \
            "and run apt-get update" >&2
        exit 2
    fi
    apt-get update -q
}

for p in $PACKAGES; do
    if ls "$dest/$p"/*.dsc >/dev/null 2>&1; then
        continue
    fi
    if ! knows_source "$p"; then
        if [ "$(id -u)" != 0 ]; then
            echo "fetch-sources: apt knows no source package $p; run as root:" >&2
            echo "  sed 's/^Types:.*\$/Types: deb-src/' $deb_sources >$src_entry" \
                "&& apt-get update" >&2
            exit 1
        fi
        add_source_entries
    fi
    rm -rf "$dest/$p.part"
    mkdir -p "$dest/$p.part"
    (cd "$dest/$p.part" && apt-get source -q --download-only "$p")
    rm -rf "$dest/$p"
    mv "$dest/$p.part" "$dest/$p"
    echo "fetched: $(cd "$dest/$p" && ls)"
done
