#!/bin/sh
# Runs a Windows program under Wine in the given private prefix, preparing the prefix on first use.
# Usage: wine-run.sh PREFIX [PROGRAM [ARGS...]]
# Without a program it only prepares the prefix, and returns once no Wine process runs in it.
# SCENERYSWITCH_WINE_DPI=N prepares the prefix with a system DPI of N (Wine's is 96); a prefix
# prepared at another DPI is prepared again.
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
dpi=${SCENERYSWITCH_WINE_DPI:-}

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
[ $# -gt 0 ] && [ -f "$1" ] && [ "$(pe_machine "$1")" != 8664 ] && bits=32
if [ $bits = 32 ] && [ -n "${SCENERYSWITCH_NO_32BIT:-}" ]; then
    echo "wine-run.sh: $1 is not a 64-bit program, and SCENERYSWITCH_NO_32BIT is set" >&2
    exit 126
fi
# The prefix is always prepared by the 64-bit loader, the one every machine can start.
export WINELOADER="$wine64"

# Whether the prefix is ready, at the DPI asked for if one is.
is_prepared() {
    [ -f "$prefix/.prepared" ] && { [ -z "$dpi" ] || [ "$(cat "$prefix/.prepared")" = "dpi $dpi" ]; }
}

# Creates the prefix, sets what its windows need, and ends every Wine process that started without
# those settings: a desktop process already running would keep the old ones for every program that
# starts while it lives.
prepare() {
    if [ ! -f "$prefix/system.reg" ]; then
        "$wine64" wineboot -i || return 1
    fi
    # Windows open on a virtual desktop of the prefix's own: Wine draws their frames and waits for
    # no window manager (without one, every hidden window costs a two-second wait).
    "$wine64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
        "$wine64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f ||
        return 1
    if [ -n "$dpi" ]; then
        "$wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f ||
            return 1
    fi
    # Ended rather than waited for: a server kept by `wineserver -p` would never end by itself.
    # The registry is saved as the server ends, and the next program starts a new one.
    wineserver -k || true
    wineserver -w || return 1
    echo "dpi ${dpi:-96}" >"$prefix/.prepared"
}

if ! is_prepared; then
    mkdir -p "$prefix"
    # One preparation at a time. The lock's descriptor is closed for Wine: a server that outlives
    # the preparation must not hold the lock.
    {
        flock 9
        if ! is_prepared && ! prepare 9>&- >/dev/null 2>&1; then
            echo "wine-run.sh: cannot prepare the Wine prefix $prefix" >&2
            exit 1
        fi
    } 9>"$prefix/.lock"
fi

[ $# -eq 0 ] && exit 0
if [ $bits = 64 ]; then
    exec "$wine64" "$@"
fi
unset WINELOADER
exec "$wine32" "$@"
