#!/bin/sh
# Runs a Windows program under Wine in the given private prefix, creating the prefix on first use.
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]
#
# The loader is picked by the program's machine type: a 64-bit program goes straight to Wine's
# 64-bit loader, so it also runs where 32-bit programs cannot (Debian's `wine` command always
# starts the 32-bit loader first).
set -e
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: the tests need neither, and there is no network to fetch them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# The machine field of a PE file's header, as hex ("014c" i386, "8664" x86-64).
pe_machine() {
    header=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$header" ] && od -An -tx2 -j$((header + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}

wine32=/usr/lib/wine/wine
wine64=/usr/lib/wine/wine64
[ -x "$wine32" ] || wine32=wine
[ -x "$wine64" ] || wine64=wine64
# A program file goes to the loader of its machine type; a Wine builtin such as `reg` to the 64-bit
# one, which every machine can start (the prefixes are 64-bit ones, with a 32-bit side).
bits=64
[ -f "$1" ] && [ "$(pe_machine "$1")" != 8664 ] && bits=32
if [ $bits = 64 ]; then
    wine=$wine64
    export WINELOADER="$wine64"
elif [ -n "${SCENERYSWITCH_NO_32BIT:-}" ]; then
    echo "wine-run.sh: $1 is not a 64-bit program, and SCENERYSWITCH_NO_32BIT is set" >&2
    exit 126
else
    wine=$wine32
fi

if [ ! -f "$prefix/.initialised" ]; then
    mkdir -p "$prefix"
    flock -o "$prefix/.lock" sh -c '[ -f "$WINEPREFIX/.initialised" ] || { "$1" wineboot -i >/dev/null 2>&1; touch "$WINEPREFIX/.initialised"; }' sh "$wine"
fi
# Windows open on a virtual desktop of the prefix's own: Wine draws their frames and waits for no
# window manager (without one, every hidden window costs a two-second wait).
if [ ! -f "$prefix/.desktop" ]; then
    flock -o "$prefix/.lock" sh -c '[ -f "$WINEPREFIX/.desktop" ] || {
        "$1" reg add "HKCU\\Software\\Wine\\Explorer" /v Desktop /d Default /f &&
        "$1" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v Default /d 1280x1024 /f &&
        touch "$WINEPREFIX/.desktop"; } >/dev/null 2>&1' sh "$wine"
fi
exec "$wine" "$@"
