#!/bin/sh
# Installs the Debian packages the build and the tests need.
# As root it installs what is missing; otherwise it prints the one apt-get
# line that would do it and fails, so the caller knows why the build stops.
set -eu

# Named as well: what a script or test calls that no package here depends on
# (git for the format check's file list; python3-pkg-resources, which Debian's
# python3-unicorn imports without depending on it; dpkg-dev, whose
# dpkg-source apt-get source and the build use to unpack source packages).
# Then the Debian source packages of the libraries the Windows tools link
# (scripts/fetch-sources.sh).
PACKAGES="cmake pkgconf g++ g++-multilib g++-mingw-w64-i686 binutils-mingw-w64-i686 \
googletest libcairo2-dev libfreetype-dev fonts-liberation2 fonts-dejavu-core \
libpng-dev libpng-dev:i386 libstb-dev libbenchmark-dev libbenchmark-dev:i386 \
wine wine32:i386 xvfb clang-14 libclang-rt-14-dev valgrind libc6-dbg:i386 \
ninja-build clang-format zip unzip xdotool x11-apps imagemagick libx11-dev \
git dpkg-dev python3 python3-unicorn python3-pkg-resources python3-pefile python3-pil \
python3-xlib xclip"

need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    need_i386=1
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ] && [ "$need_i386" = 0 ]; then
    exec "$(dirname "$0")/fetch-sources.sh"
fi

if [ "$(id -u)" != 0 ]; then
    echo "missing Debian packages:$missing" >&2
    if [ "$need_i386" = 1 ]; then
        echo "run as root: dpkg --add-architecture i386 && apt-get update && apt-get install -y$missing" >&2
    else
        echo "run as root: apt-get install -y$missing" >&2
    fi
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$need_i386" = 1 ]; then
    dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
"$(dirname "$0")/fetch-sources.sh"
