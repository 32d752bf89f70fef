#!/bin/bash
# Builds sceneryswitch.exe and opens it under Wine on a scratch copy of the demo simulator folder
# in examples/, so that nothing of the repository or of a real simulator is changed.
# `scripts/demo.sh editor` opens the library editor, sceneryswitch-editor.exe, on it instead.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-support.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "demo: no display (DISPLAY is not set); run it from a desktop session" >&2
    exit 1
fi

program=switch
case "${1:-}" in
"") ;;
editor) program=editor ;;
*)
    echo "usage: scripts/demo.sh [editor]" >&2
    exit 2
    ;;
esac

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
if [ $program = editor ]; then
    target=sceneryswitch-editor
    exe="$PWD/build/$preset/ui/editor/sceneryswitch-editor.exe"
else
    target=sceneryswitch
    exe="$PWD/build/$preset/ui/switchwindow/sceneryswitch.exe"
fi
cmake --build --preset $preset --target $target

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
echo "demo: $folder"
cd "$folder"
if [ $program = editor ]; then
    exec "$wine" "$exe" "$(winepath -w "$folder" 2>/dev/null || echo "$folder")"
fi
exec "$wine" "$exe"
