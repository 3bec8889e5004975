#!/bin/sh
# Draws the pictures of the example scenarios into docs/images/scenarios,
# the animated approach, and the example panel window into docs/images/panel,
# from the built libraries in dist/ (run ./build.sh first; DIST_DIR names
# another folder). Run it again whenever the gauges' artwork changes.
#   examples/make_pictures.sh
set -eu
cd "$(dirname "$0")/.."
out=docs/images/scenarios
dist=${DIST_DIR:-dist}
mkdir -p "$out"
./gaugeview "$dist"/Vexlo.gau examples/approach.txt --out-dir "$out"
./gaugeview "$dist"/ferrow_LE_lights.gau examples/flap_lights.txt --zoom 8 --out-dir "$out"
./gaugeview "$dist"/Ostrel_PedestalLights.gau examples/pedestal.txt \
    --panel examples/sample_panel.png --out-dir "$out"
./gaugeview "$dist"/Vexlo.gau examples/approach_animated.txt --animate "$out"/approach.gif
mkdir -p docs/images/panel
./gaugeview --panel-cfg examples/demo_panel/panel.cfg --gauges "$dist" \
    --out docs/images/panel/window00.png
