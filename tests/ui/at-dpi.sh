#!/bin/sh
# Runs a Windows program under Wine with the system DPI set, in a prefix kept for that DPI.
# Usage: at-dpi.sh DPI WINE_RUN PREFIX PROGRAM [ARGS...]
set -e
dpi=$1
run=$2
prefix=$3
shift 3
"$run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
exec "$run" "$prefix" "$@"
