#!/bin/sh
# Builds the three gauge libraries into dist/ (and the Windows tools into
# build/windows). Installs missing Debian packages first when run as root.
set -eu
cd "$(dirname "$0")"

scripts/install-deps.sh

cmake --preset host
cmake --build --preset host
cmake --preset windows
cmake --build --preset windows

mkdir -p dist
cp build/windows/radar_altimeter/Vexlo.gau \
   build/windows/flap_lights/ferrow_LE_lights.gau \
   build/windows/pedestal_lights/Ostrel_PedestalLights.gau dist/
echo "built: $(ls dist/*.gau | tr '\n' ' ')"
