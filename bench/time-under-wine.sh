#!/bin/bash
# Times a Windows program under Wine, warm: one run to warm the caches, then RUNS runs, and prints
# the median and the range of the wall-clock times, with the median peak memory. Asserts nothing.
#
#   bench/time-under-wine.sh [-n RUNS] PREFIX PROGRAM [ARGS...]
#
# PREFIX is a Wine prefix (a build tree's wine-prefix, prepared by cmake/wine-run.sh on first use).
# For example, check of a library of 200,000 areas whose folders exist:
#
#   bench/make-library-folder.py check build/bench-data/check
#   bench/time-under-wine.sh build/windows/wine-prefix build/windows/cli/sceneryswitch-cli.exe \
#       --folder "Z:$PWD/build/bench-data/check" check Check
set -euo pipefail

runs=5
while getopts n: option; do
    case $option in
    n) runs=$OPTARG ;;
    *) sed -n 5p "$0" >&2 && exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { sed -n 5p "$0" >&2; exit 2; }
prefix=$(realpath -m "$1")
shift
wine_run=$(cd "$(dirname "$0")/.." && pwd)/cmake/wine-run.sh

"$wine_run" "$prefix" "$@" >/dev/null 2>&1 || true # warms the caches and starts the wineserver
measured=$(mktemp)
trap 'rm -f "$measured"' EXIT
times=()
memories=()
for _ in $(seq "$runs"); do
    /usr/bin/time -o "$measured" -f "%e %M" "$wine_run" "$prefix" "$@" >/dev/null 2>&1 || true
    read -r time memory < <(tail -1 "$measured")
    times+=("$time")
    memories+=("$memory")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "median $(median "${times[@]}") s over $runs runs ($(echo "$sorted" | head -1) to" \
    "$(echo "$sorted" | tail -1) s), peak memory $(median "${memories[@]}") KB"
