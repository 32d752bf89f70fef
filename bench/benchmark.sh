#!/bin/bash
# Measures scenery-renumber on a large generated configuration against a plain read/write copy
# (dd), cat and the same renumbering in mawk, and its peak memory on a 1 GiB file of one line.
#
#   bench/benchmark.sh [-b BUILD_DIR] [-d DATA_DIR] [-s SIZE_MB] [-n ROUNDS]
#
# BUILD_DIR (default build/bench) is configured with the native preset and built if needed.
# DATA_DIR (default build/bench-data) holds the generated inputs, kept for the next run, and the
# outputs, removed at the end. SIZE_MB (default 400) is the configuration's size. ROUNDS (default
# 9) is the number of paired rounds.
#
# The driver is timed against dd and cat in paired rounds on the same input, and the figures are
# medians over the rounds, of the times and of each round's ratios, so that a slow moment of the
# machine hits both sides of a ratio. dd with 256 KiB blocks is the yardstick: a copy through user
# space and the same page cache, in blocks of the driver's size, while cat copies inside the
# kernel. mawk, far slower, gets the best of 3 runs. The input is in the page cache; each run
# writes a new file on the input's filesystem (the old one is removed and written back
# beforehand, untimed), so no run pays for another's truncation or writeback. Nothing here
# asserts a time.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$source_dir/build/bench
data_dir=$source_dir/build/bench-data
size_mb=400
rounds=9
while getopts b:d:s:n: option; do
    case $option in
    b) build_dir=$OPTARG ;;
    d) data_dir=$OPTARG ;;
    s) size_mb=$OPTARG ;;
    n) rounds=$OPTARG ;;
    *) sed -n 5p "$0" >&2 && exit 2 ;;
    esac
done

for command in python3 mawk /usr/bin/time; do
    command -v "$command" >/dev/null ||
        { echo "benchmark: $command is missing; scripts/install-deps.sh installs it" >&2; exit 1; }
done

# The driver, built from the current sources.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake --preset native -B "$build_dir" -S "$source_dir" >/dev/null
fi
cmake --build "$build_dir" -j2 --target scenery-renumber >/dev/null
driver=$build_dir/bench/scenery-renumber
awk_script=$source_dir/bench/renumber.awk
generator=$source_dir/bench/make-config.py

# Inputs, made again only when missing or older than their generator.
mkdir -p "$data_dir"
Generate() { # KIND SIZE PATH
    if [ ! -f "$3" ] || [ "$generator" -nt "$3" ]; then
        echo "generating $3" >&2
        python3 "$generator" "$1" "$2" "$3.part" >/dev/null
        mv "$3.part" "$3"
    fi
}
config=$data_dir/areas-${size_mb}MB.cfg
check=$data_dir/areas-20MB.cfg
line=$data_dir/line-1GiB.cfg
Generate areas "$size_mb" "$config"
Generate areas 20 "$check"
Generate line $((1024 * 1024 * 1024)) "$line"
out=$data_dir/out.cfg
out2=$data_dir/out2.cfg
trap 'rm -f "$out" "$out2"' EXIT

RunAwk() { LC_ALL=C mawk -f "$awk_script" "$1" >"$2"; }

# The yardstick must do the same work: mawk and the driver agree byte for byte.
"$driver" "$check" "$out"
RunAwk "$check" "$out2"
cmp -s "$out" "$out2" || { echo "benchmark: mawk and scenery-renumber differ on $check" >&2; exit 1; }

# Wall-clock time of COMMAND SRC DST in nanoseconds, writing a new DST.
TimeNs() {
    local start end
    rm -f "$3"
    sync
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    echo $((end - start))
}
Seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
Ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
Median() { # VALUES...
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
Verdict() { awk -v v="$1" -v goal="$2" -v op="$3" \
    'BEGIN { print ((op == "<=" ? v <= goal : v >= goal) ? "met" : "MISSED") }'; }
Cat() { cat "$1" >"$2"; }
Copy() { dd if="$1" of="$2" bs=256K status=none; }

# Paired rounds on SRC: each round times the driver, dd and cat back to back, the driver first
# in odd rounds and last in even ones. Sets driver_s, dd_s, cat_s (median seconds), dd_ratio and
# cat_ratio (medians of the rounds' driver/dd and driver/cat) and dd_spread (lowest-highest).
Paired() {
    local round driver_ns dd_ns cat_ns times_driver=() times_dd=() times_cat=() by_dd=() by_cat=()
    for ((round = 1; round <= rounds; round++)); do
        if ((round % 2)); then
            driver_ns=$(TimeNs "$driver" "$1" "$out")
            dd_ns=$(TimeNs Copy "$1" "$out")
            cat_ns=$(TimeNs Cat "$1" "$out")
        else
            cat_ns=$(TimeNs Cat "$1" "$out")
            dd_ns=$(TimeNs Copy "$1" "$out")
            driver_ns=$(TimeNs "$driver" "$1" "$out")
        fi
        times_driver+=("$driver_ns") times_dd+=("$dd_ns") times_cat+=("$cat_ns")
        by_dd+=("$(Ratio "$driver_ns" "$dd_ns")") by_cat+=("$(Ratio "$driver_ns" "$cat_ns")")
    done
    driver_s=$(Seconds "$(Median "${times_driver[@]}")")
    dd_s=$(Seconds "$(Median "${times_dd[@]}")")
    cat_s=$(Seconds "$(Median "${times_cat[@]}")")
    dd_ratio=$(Ratio "$(Median "${by_dd[@]}")" 1)
    cat_ratio=$(Ratio "$(Median "${by_cat[@]}")" 1)
    dd_spread=$(printf '%s\n' "${by_dd[@]}" | sort -g | sed -n '1p;$p' | paste -sd-)
}
# Best of 3 wall-clock times of COMMAND SRC DST, in seconds.
BestOf3() {
    local best="" run time
    for run in 1 2 3; do
        time=$(TimeNs "$@")
        if [ -z "$best" ] || [ "$time" -lt "$best" ]; then
            best=$time
        fi
    done
    Seconds "$best"
}

cat "$config" "$line" >/dev/null # into the page cache
config_bytes=$(stat -c %s "$config")
areas=$(LC_ALL=C grep -ci '^\[area' "$config")
lines=$(wc -l <"$config")

Paired "$config"
report_config=$(
    cat <<EOF
  scenery-renumber      $driver_s s
  dd bs=256K            $dd_s s   driver/dd $dd_ratio (rounds $dd_spread), goal <= 1.5: \
$(Verdict "$dd_ratio" 1.5 "<=")
  cat                   $cat_s s   driver/cat $cat_ratio
EOF
)
config_driver_s=$driver_s
awk_time=$(BestOf3 RunAwk "$config" "$out")

line_bytes=$(stat -c %s "$line")
Paired "$line"
rm -f "$out"
sync
peak_kib=$(/usr/bin/time -f %M "$driver" "$line" "$out" 2>&1 >/dev/null)
cmp -s "$line" "$out" || { echo "benchmark: the single line did not come through whole" >&2; exit 1; }

awk_ratio=$(Ratio "$awk_time" "$config_driver_s")
cat <<EOF
scenery-renumber benchmark: medians of $rounds paired rounds (mawk: best of 3), warm page cache,
each run writing a new file
machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), \
$(df -T "$data_dir" | awk 'NR == 2 { print $2 }') at $data_dir

configuration: $config_bytes bytes, $areas areas, $lines lines (CR LF)
$report_config
  mawk                  $awk_time s   mawk/driver $awk_ratio, goal >= 10: $(Verdict "$awk_ratio" 10 ">=")

single line: $line_bytes bytes
  scenery-renumber      $driver_s s
  dd bs=256K            $dd_s s   driver/dd $dd_ratio (rounds $dd_spread)
  cat                   $cat_s s   driver/cat $cat_ratio
  peak RSS              $peak_kib KiB, goal <= 16384 KiB: $(Verdict "$peak_kib" 16384 "<=")
EOF
