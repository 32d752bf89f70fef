#!/bin/bash
# Builds sceneryswitch.exe and opens it under Wine on a scratch copy of the demo simulator folder
# in examples/, so that nothing of the repository or of a real simulator is changed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-support.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "demo: no display (DISPLAY is not set); run it from a desktop session" >&2
    exit 1
fi

scripts/install-deps.sh
# The shipped 32-bit program where this machine can run it, else the same program's 64-bit build.
preset=windows
wine=/usr/lib/wine/wine
if ! can_run_32bit; then
    preset=windows-x64
    wine=/usr/lib/wine/wine64
    export WINELOADER=$wine
    echo "demo: this machine cannot run 32-bit programs ($no32_reason); opening the 64-bit build"
fi
cmake --preset $preset >/dev/null
cmake --build --preset $preset --target sceneryswitch

# A fresh copy each time, so GO!!! can be tried again.
folder="$PWD/build/demo/Flight Simulator 9"
rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
cp -r examples/demo-fs9 "$folder"

# The demo's own Wine prefix unless you name one, one for each build: a prefix made where 32-bit
# programs cannot run has no 32-bit side. It has no simulator installed, so the tool falls back on
# its working directory, the demo folder.
export WINEPREFIX="${WINEPREFIX:-$PWD/build/demo/wine-prefix-$preset}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exe="$PWD/build/$preset/ui/sceneryswitch.exe"
echo "demo: $folder"
cd "$folder"
exec "$wine" "$exe"
