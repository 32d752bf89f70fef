#!/bin/bash
# Builds every preset and runs every test: the native ones, the sanitized ones with a short fuzz
# run, and the Windows ones (32- and 64-bit) under Wine with their windows on a virtual display.
# Where this machine cannot run 32-bit programs (or SCENERYSWITCH_NO_32BIT=1), the 32-bit build
# is still built and its package checked, but its tests under Wine are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-support.sh

scripts/install-deps.sh

cleanup() {
    for prefix in build/windows/wine-prefix build/windows-x64/wine-prefix; do
        [ -d "$prefix" ] && WINEPREFIX="$PWD/$prefix" wineserver -k 2>/dev/null || true
    done
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if can_run_32bit; then
    run32=yes
else
    run32=no
    # Also tells the Wine runner to refuse a 32-bit program rather than fail obscurely.
    export SCENERYSWITCH_NO_32BIT=1
    echo "test: this machine cannot run 32-bit programs ($no32_reason);" \
         "the 32-bit build is built but not tested under Wine"
fi

# The window tests need a display; a private virtual one keeps them off the user's desktop.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"

summary=()
passed=0
# Runs ctest and adds its count of passed tests to `passed`; a failure ends the script.
run_ctest() {
    local log
    log=$(mktemp)
    ctest "$@" 2>&1 | tee "$log"
    local count
    count=$(sed -n 's/.* 0 tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)
    passed=$((passed + ${count:-0}))
    rm -f "$log"
}

for preset in native native-fuzz windows windows-x64; do
    echo "=== $preset"
    under_wine=ON
    [[ $preset == windows && $run32 == no ]] && under_wine=OFF
    cmake --preset "$preset" -DSCENERYSWITCH_TEST_UNDER_WINE=$under_wine >/dev/null
    cmake --build --preset "$preset"
    if [[ $under_wine == OFF ]]; then
        # Only the tests that need no Wine: the package and the programs' machine types.
        echo "test: $preset: skipping the tests under Wine, as this machine cannot run 32-bit programs"
        run_ctest --preset "$preset" -L host
        summary+=("$preset: built; package checked; tests under Wine skipped ($no32_reason)")
        continue
    fi
    if [[ $preset == windows* ]]; then
        # One Wine server for the whole run, so that each test does not pay Wine's start-up.
        prefix="$PWD/build/$preset/wine-prefix"
        mkdir -p "$prefix"
        WINEPREFIX="$prefix" wineserver -p || true
        # Wine's background programs start with the first Windows program and keep its output
        # open; started here on their own, no test that reads a program's output waits for them.
        cmake/wine-run.sh "$prefix" wineboot >/dev/null 2>&1 || true
    fi
    run_ctest --preset "$preset" -j 2
    case $preset in
    windows) summary+=("$preset: all tests ran, under Wine's 32-bit loader") ;;
    windows-x64) summary+=("$preset: all tests ran, under Wine's 64-bit loader") ;;
    *) summary+=("$preset: all tests ran") ;;
    esac
done

echo "=== summary"
printf '%s\n' "${summary[@]}"
echo "test: $passed passed, 0 failed"
