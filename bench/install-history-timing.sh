#!/bin/bash
# Times `install` under Wine in a folder whose history is full: 20 entries of 2,000 areas for each
# of scenery.cfg, scenery.old and two libraries, and 20 older ones (from before entries were
# numbered) whose areas the libraries hold, which the first install prunes. Each
# run installs the other library, so that every run switches, keeps two entries and prunes. Prints
# the median wall-clock time of install beside that of the program's bare start (--version), and
# their ratio. Asserts nothing.
#
#   bench/install-history-timing.sh BUILD_DIR [RUNS] [UNIQUE]
#
# UNIQUE (default 0) older scenery.cfg entries besides, each holding an area of its own that no
# other file holds, so that pruning keeps every one and weighs each again at every install.
#
# BUILD_DIR is a Windows build tree (build/windows-x64), whose wine-prefix it runs in.
set -euo pipefail

[ $# -ge 1 ] || { sed -n 8p "$0" >&2; exit 2; }
build=$(realpath "$1")
runs=${2:-7}
unique=${3:-0}
root=$(cd "$(dirname "$0")/.." && pwd)
wine_run=$root/cmake/wine-run.sh
prefix=$build/wine-prefix
cli=$build/cli/sceneryswitch-cli.exe
data=$build/bench-data/install-history
rm -rf "$data"
mkdir -p "$data/sceneryswitch history"

python3 - "$data" "$unique" <<'PYTHON'
import os
import sys

folder = sys.argv[1]
unique = int(sys.argv[2])
history = os.path.join(folder, "sceneryswitch history")


def library(name, variant, count=2000, own=None):
    # Areas in Layer= order, as a library the tool made: 1,900 areas every library holds and 100
    # of its own. `variant` turns one area off, as an edit does, so that no two entries are alike.
    # `own` names the last area instead, one no other file holds.
    areas = ["[General]\r\nTitle=FS9 World Scenery\r\n\r\n"]
    for n in range(1, count + 1):
        title = "%s area %d" % ("Shared" if n <= count - 100 else name, n)
        if own is not None and n == count:
            title = "Only here %d" % own
        active = "FALSE" if variant and n == variant else "TRUE"
        areas.append("[Area.%03d]\r\nTitle=%s\r\nLocal=Addon Scenery\\%s\r\nLayer=%d\r\n"
                     "Active=%s\r\nRequired=FALSE\r\n\r\n" % (n, title, title, n, active))
    return "".join(areas)


def write(path, text):
    with open(path, "w", encoding="latin-1", newline="") as out:
        out.write(text)


write(os.path.join(folder, "A.cbi"), library("A", 0))
write(os.path.join(folder, "B.cbi"), library("B", 0))
write(os.path.join(folder, "scenery.cfg"), library("B", 0))
order = 1
for n in range(unique):
    time = "2025-12-31 %02d.%02d.%02d" % (n // 3600, n // 60 % 60, n % 60)
    write(os.path.join(history, "%s #%d scenery.cfg (no library).cfg" % (time, order)),
          library("A", 0, own=n))
    order += 1
for second in range(40):
    time = "2026-01-01 10.%02d.%02d" % (second // 60, second % 60)
    if second < 20:
        # Older entries whose areas the libraries hold.
        write(os.path.join(history, "%s no library.cfg" % time), library("A", second + 1))
        continue
    for what, base in (("scenery.old (A.cbi).cfg", "A"), ("scenery.cfg (B.cbi).cfg", "B"),
                       ("A.cbi", "A"), ("B.cbi", "B")):
        write(os.path.join(history, "%s #%d %s" % (time, order, what)),
              library(base, order))
        order += 1
PYTHON

timed() { # the wall-clock seconds of one run
    /usr/bin/time -f %e "$wine_run" "$prefix" "$@" 2>&1 >/dev/null | tail -1
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

folder=$(printf 'Z:%s' "$data" | tr / '\\')
"$wine_run" "$prefix" "$cli" --version >/dev/null 2>&1 || true # starts the wineserver
"$wine_run" "$prefix" "$cli" --folder "$folder" install A --force >/dev/null # warms the caches
bare=()
install=()
library=B
for _ in $(seq "$runs"); do
    bare+=("$(timed "$cli" --version)")
    install+=("$(timed "$cli" --folder "$folder" install "$library")")
    library=$([ "$library" = A ] && echo B || echo A)
done
entries=$(find "$data/sceneryswitch history" -type f | wc -l)
b=$(median "${bare[@]}")
i=$(median "${install[@]}")
echo "bare start: median $b s; install with a full history: median $i s over $runs runs;" \
    "ratio $(echo "scale=1; $i / $b" | bc); $entries entries afterwards"
