#!/bin/bash
# Builds every preset and runs every test: the native ones, the sanitized ones with a short fuzz
# run, and the Windows ones (32- and 64-bit) under Wine with their windows on a virtual display.
# Where this machine cannot run 32-bit programs (or SCENERYSWITCH_NO_32BIT=1), the 32-bit build
# is still built and its package checked, but its tests under Wine are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-support.sh

scripts/install-deps.sh

# The Wine prefixes a preset's tests run in, as tests/CMakeLists.txt and the window tests'
# (tests/ui/switchwindow, tests/ui/editor) name them: the build's own and the window tests' at
# 144 dpi.
prefixes_of() {
    prefixes=("$PWD/build/$1/wine-prefix" "$PWD/build/$1/wine-prefix-144dpi")
}

# Prepares the prefixes of the presets that run tests under Wine (see cmake/wine-run.sh), all at
# once; ready before the first Windows program runs in them, they cost no test a wait.
prepare_wine_prefixes() {
    local prefix pids=() status=0
    for prefix in "${wine_prefixes[@]}"; do
        if [[ $prefix == *-144dpi ]]; then
            SCENERYSWITCH_WINE_DPI=144 cmake/wine-run.sh "$prefix" &
        else
            cmake/wine-run.sh "$prefix" &
        fi
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
    return $status
}

wine_prefixes=()
cleanup() {
    [ -n "${prepare_pid:-}" ] && wait "$prepare_pid" 2>/dev/null || true
    [ -n "${next_pid:-}" ] && kill "$next_pid" 2>/dev/null || true
    for prefix in "${wine_prefixes[@]}"; do
        [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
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

# The window tests need a display; a private virtual one keeps them off the user's desktop. Xvfb
# picks a free display number and writes it to the pipe.
exec {xvfb_output}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
if ! read -r -u "$xvfb_output" display_number; then
    echo "test: the virtual display (Xvfb) did not start" >&2
    exit 1
fi
exec {xvfb_output}<&-
export DISPLAY=":$display_number"

# In the background while the native presets build.
for preset in windows windows-x64; do
    [[ $preset == windows && $run32 == no ]] && continue
    prefixes_of $preset
    wine_prefixes+=("${prefixes[@]}")
done
mkdir -p build
prepare_log=build/wine-prefixes.log
prepare_wine_prefixes >"$prepare_log" 2>&1 &
prepare_pid=$!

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

# Whether a preset's tests run under Wine: not those of the 32-bit build where it cannot run.
under_wine_of() {
    under_wine=ON
    [[ $1 == windows && $run32 == no ]] && under_wine=OFF
    return 0
}

build_preset() {
    under_wine_of "$1"
    local flags=()
    # Of the native build's debugging information the tests need only the line tables, for their
    # backtraces; the full information costs a third of its compile time, and GCC generates the
    # same code either way.
    [[ $1 == native ]] && flags+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
    cmake --preset "$1" -DSCENERYSWITCH_TEST_UNDER_WINE=$under_wine "${flags[@]}" >/dev/null
    cmake --build --preset "$1"
}

# Each preset after the first builds in the background while the one before it runs its tests,
# most of which wait on Wine or run on one core; its output follows once those tests are done.
presets=(native native-fuzz windows windows-x64)
echo "=== ${presets[0]}"
build_preset "${presets[0]}"
for ((i = 0; i < ${#presets[@]}; i++)); do
    preset=${presets[i]}
    next=${presets[i + 1]:-}
    next_pid=
    if [ -n "$next" ]; then
        build_preset "$next" >"build/$next.build.log" 2>&1 &
        next_pid=$!
    fi
    under_wine_of "$preset"
    if [[ $under_wine == OFF ]]; then
        # Only the tests that need no Wine: the package and the programs' machine types.
        echo "test: $preset: skipping the tests under Wine, as this machine cannot run 32-bit programs"
        run_ctest --preset "$preset" -L host
        summary+=("$preset: built; package checked; tests under Wine skipped ($no32_reason)")
    else
        if [[ $preset == windows* ]]; then
            if [ -n "$prepare_pid" ]; then
                echo "test: waiting for the Wine prefixes to be ready"
                if ! wait "$prepare_pid"; then
                    echo "test: the Wine prefixes could not be prepared:" >&2
                    cat "$prepare_log" >&2
                    exit 1
                fi
                prepare_pid=
            fi
            prefixes_of "$preset"
            for prefix in "${prefixes[@]}"; do
                # One Wine server for the whole run, so that each test does not pay Wine's
                # start-up.
                WINEPREFIX="$prefix" wineserver -p || true
                # Wine's background programs start with the first Windows program and keep its
                # output open; started here on their own, no test that reads a program's output
                # waits for them.
                cmake/wine-run.sh "$prefix" wineboot >/dev/null 2>&1 || true
            done
        fi
        if [[ $preset == windows* ]]; then
            # Now and then Wine fails to start a program at all, silently and at once (seen about
            # once in five full runs): a second try tells that apart from a failing test.
            run_ctest --preset "$preset" -j 2 --repeat until-pass:2
        else
            run_ctest --preset "$preset" -j 2
        fi
        case $preset in
        windows) summary+=("$preset: all tests ran, under Wine's 32-bit loader") ;;
        windows-x64) summary+=("$preset: all tests ran, under Wine's 64-bit loader") ;;
        *) summary+=("$preset: all tests ran") ;;
        esac
    fi
    if [ -n "$next_pid" ]; then
        echo "=== $next"
        if ! wait "$next_pid"; then
            cat "build/$next.build.log"
            echo "test: $next did not build" >&2
            exit 1
        fi
        cat "build/$next.build.log"
    fi
done

echo "=== summary"
printf '%s\n' "${summary[@]}"
echo "test: $passed passed, 0 failed"
