#!/bin/sh
# Lays out the inputs of gaugeview's bad-input tests in a folder of their own:
# copies of the real libraries under names outside ASCII, scenarios that are
# empty, binary, marked with a byte-order mark or asking the impossible.
#   prepare_inputs.sh <folder> <dist folder>
set -eu
dir=$1
dist=$2
rm -rf "$dir"
mkdir -p "$dir/飞机" "$dir/café" "$dir/frames"

cp "$dist/Vexlo.gau" "$dir/飞机/Vexlo.gau"
cp "$dist/Vexlo.gau" "$dir/café/Vexlo_é.gau"
printf 'update\nexpect needle element 3 value 0\ndraw 帧.png\n' >"$dir/飞机/场景.txt"

printf '' >"$dir/empty.txt"
printf '# nothing but comments\n\n   # and blanks\n' >"$dir/comments.txt"
printf '\357\273\277update\nexpect needle element 3 value 0\n' >"$dir/bom.txt"
printf 'update\n\001\002\003\377\376junk\033\n' >"$dir/junk.txt"
printf 'update\ndraw aux.png\n' >"$dir/draw_aux.txt"
printf 'update\ndraw frames/Com3.PNG\n' >"$dir/draw_com3.txt"
printf 'update\ndraw frame.png\n' >"$dir/draw.txt"
printf 'update\ndraw before.png\ndraw ../climbed.png\n' >"$dir/draw_climbs.txt"
printf 'update\ndraw frames_only.png\n' >"$dir/no_expectations.txt"
# The pointer rests at 356.3086... degrees at 0 ft: 0.011 off is no exact match.
printf 'update\nexpect needle element 1 angle 356.32 within 0\n' >"$dir/within_zero.txt"
printf 'update\nexpect var altitude 0 within -1 ft\n' >"$dir/negative_var_tolerance.txt"
printf 'update\nexpect needle element 1 value 0 within -0.5\n' >"$dir/negative_needle_tolerance.txt"
printf 'update\nexpect var flaps 0 within lots\n' >"$dir/word_tolerance.txt"
printf 'update 10000000\nexpect needle element 1 value 0\nupdate\nexpect calls update_elements\n' \
    >"$dir/long_run.txt"
printf 'a plain file where a folder would go\n' >"$dir/plain"

# Panel windows whose panel.cfg, background or gauge line names a device,
# each with a real file of that name beside it, so that only the name can be
# what refuses it.
demo=$(cd "$(dirname "$0")/../../examples/demo_panel" && pwd)
mkdir -p "$dir/devices/gauges"
cp "$demo/panel.bmp" "$dir/devices/panel.bmp"
cp "$demo/panel.bmp" "$dir/devices/nul.bmp"
cp "$dist/Vexlo.gau" "$dir/devices/gauges/com1.gau"
cp "$dist/ferrow_LE_lights.gau" "$dir/devices/gauges/ferrow_LE_lights.gau"
printf '[Window00]\nfile=panel.bmp\ngauge00=ferrow_LE_lights, 300, 80\n' >"$dir/devices/aux.cfg"
printf '[Window00]\nfile=nul.bmp\ngauge00=ferrow_LE_lights, 300, 80\n' >"$dir/devices/nul_background.cfg"
printf '[Window00]\nfile=panel.bmp\ngauge00=com1, 10, 10\ngauge01=ferrow_LE_lights, 300, 80\n' \
    >"$dir/devices/com1_gauge.cfg"
