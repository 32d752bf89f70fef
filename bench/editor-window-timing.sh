#!/bin/bash
# Times the library editor's window under Wine, warm, as a player waits for it: opening a folder of
# 50 libraries of 2,000 areas each with the first file's areas shown, selecting another library,
# and on a library of 200,000 areas turning an area off, moving one, undoing, redoing and filtering;
# then selecting all of its rows, Space on all with its Undo and Redo, removing 10,000 selected
# rows and moving 1,000.
#
#   bench/editor-window-timing.sh [-p PRESET] [-d DATA_DIR]
#
# PRESET (default windows-x64) is the Windows build whose editor-window-timing driver runs, built
# if needed (its Wine prefix is the one the tests use). DATA_DIR (default build/bench-data) holds
# the generated folders, kept for the next run. It needs a display (DISPLAY): the window is real.
# The driver prints the median and slowest of its runs; nothing here asserts a time.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
preset=windows-x64
data_dir=$source_dir/build/bench-data
while getopts p:d: option; do
    case $option in
    p) preset=$OPTARG ;;
    d) data_dir=$OPTARG ;;
    *) sed -n 8p "$0" >&2 && exit 2 ;;
    esac
done
if [ -z "${DISPLAY:-}" ]; then
    echo "editor-window-timing: no display (DISPLAY is not set)" >&2
    exit 1
fi

build_dir=$source_dir/build/$preset
# The windows preset leaves the measuring tools out; they are asked for here.
cmake --preset "$preset" -DSCENERYSWITCH_BUILD_BENCH=ON >/dev/null
cmake --build --preset "$preset" -j2 --target editor-window-timing >/dev/null

# The folders, made again only when missing or older than their generator.
generator=$source_dir/bench/make-library-folder.py
Make() { # KIND PATH
    if [ ! -d "$2" ] || [ "$generator" -nt "$2" ]; then
        echo "generating $2" >&2
        rm -rf "$2" "$2.part"
        python3 "$generator" "$1" "$2.part" >/dev/null
        mv "$2.part" "$2"
    fi
}
mkdir -p "$data_dir"
Make folder "$data_dir/editor-50x2000"
Make pair "$data_dir/editor-200000"
# The big library's folder needs a scenery.cfg to be a simulator folder: a small one.
printf '[General]\r\nTitle=FS9 World Scenery\r\n\r\n[Area.001]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=TRUE\r\n' \
    >"$data_dir/editor-200000/scenery.cfg"

# A Linux path as the Windows program reads it: on drive Z:, with backslashes.
winepath_of() {
    local path=$1
    echo "Z:${path//\//\\}"
}
"$source_dir/cmake/wine-run.sh" "$build_dir/wine-prefix" "$build_dir/bench/editor-window-timing.exe" \
    "$(winepath_of "$data_dir/editor-50x2000")" "$(winepath_of "$data_dir/editor-200000")"
