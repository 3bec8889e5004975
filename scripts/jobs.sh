# Sourced by build.sh and test.sh: builds and test runs use every core of the
# machine unless GAUGE_JOBS says otherwise. cmake --build and ctest read these
# two variables (the presets fix no job count), so do the scripts they call.
GAUGE_JOBS=${GAUGE_JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL="$GAUGE_JOBS"
export CTEST_PARALLEL_LEVEL="$GAUGE_JOBS"

# cmake --preset, after dropping the cache of a build folder that another
# generator made (the presets moved from Makefiles to Ninja), which CMake
# refuses to reuse.
configure_preset() {
    preset=$1
    shift
    cache="build/$preset/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
        echo "build/$preset was made by another generator: configuring it afresh"
        rm -rf "$cache" "build/$preset/CMakeFiles"
    fi
    cmake --preset "$preset" "$@"
}
