#!/bin/sh
# Builds everything and runs every test: the 32-bit native unit tests, the
# tests on the built dist/*.gau files, and the end-to-end runs under Wine.
set -eu
cd "$(dirname "$0")"

./build.sh

cmake --preset native32
cmake --build --preset native32
ctest --preset native32

# Faults and bad input: sanitizers, valgrind, bounded fuzzing, cost figures.
scripts/hardening-tests.sh
