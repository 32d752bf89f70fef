#!/bin/bash
# Makes the zip as a release would, checks what is in it, then unpacks it into a folder whose name
# has spaces and non-ASCII letters and runs the command-line program from there under Wine.
# Usage: check-package.sh BUILD_DIR VERSION SYSTEM WINE_RUN PREFIX    (SYSTEM: win32 or win64)
set -euo pipefail
. "$(dirname "$0")/../../scripts/wine-support.sh"
build=$1 version=$2 system=$3 wine_run=$4 prefix=$5
name="sceneryswitch-$version-$system"
work="$build/package-test"
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "check-package: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zip="$work/$name.zip"
[ -f "$zip" ] || fail "no $name.zip"

# The checksum file CPack writes beside the zip.
(cd "$work" && sha256sum -c --quiet "$name.zip.sha256") || fail "the SHA-256 file does not match"

listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected=$(printf '%s\n' "$name/LICENSE" "$name/README.txt" "$name/sceneryswitch-cli.exe" \
    "$name/sceneryswitch-editor.exe" "$name/sceneryswitch.exe" | sort)
[ "$listing" == "$expected" ] || fail "the zip holds:"$'\n'"$listing"

# Unpacked as a user would, somewhere no program of ours has been.
folder="$work/Unpacked here – Pâté Ünïcode"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
unpacked="$folder/$name"

# Reads LENGTH bytes at OFFSET of a file as one little-endian number.
read_number() {
    od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '
}

# The PE header: machine type, optional header kind (PE32 or PE32+) and subsystem.
check_program() {
    local file=$1 subsystem=$2 header machine magic
    [ "$(head -c 2 "$file")" == MZ ] || fail "$file is not a Windows program"
    header=$(read_number "$file" 60 4)
    [ "$(head -c $((header + 4)) "$file" | tail -c 4 | od -An -c | tr -d ' ')" == 'PE\0\0' ] ||
        fail "$file has no PE header"
    machine=$(read_number "$file" $((header + 4)) 2)
    magic=$(read_number "$file" $((header + 24)) 2)
    if [ "$system" == win32 ]; then
        [ "$machine" == 332 ] && [ "$magic" == 267 ] || fail "$file is not a 32-bit program"
    else
        [ "$machine" == 34404 ] && [ "$magic" == 523 ] || fail "$file is not a 64-bit program"
    fi
    # The subsystem field stands 68 bytes into the optional header, in both kinds.
    [ "$(read_number "$file" $((header + 24 + 68)) 2)" == "$subsystem" ] ||
        fail "$file has the wrong subsystem"
}
check_program "$unpacked/sceneryswitch.exe" 2        # Windows GUI
check_program "$unpacked/sceneryswitch-cli.exe" 3    # Windows console
check_program "$unpacked/sceneryswitch-editor.exe" 2 # Windows GUI

# Both windows carry the manifest: without it they would get the old controls, and the editor,
# whose boxes need the new ones, would not start at all.
for program in sceneryswitch.exe sceneryswitch-editor.exe; do
    grep -aq "Microsoft.Windows.Common-Controls" "$unpacked/$program" ||
        fail "$program has no manifest asking for the common controls 6"
    if grep -aq "requestedExecutionLevel" "$unpacked/$program"; then
        fail "$program asks for an execution level"
    fi
done

# Every line of the user's guide ends in CR LF, the last one included.
guide="$unpacked/README.txt"
[ "$(tail -c 2 "$guide" | od -An -tx1 | tr -d ' ')" == 0d0a ] || fail "README.txt does not end in CR LF"
[ "$(tr -cd '\n' <"$guide" | wc -c)" == "$(grep -c $'\r$' "$guide")" ] ||
    fail "README.txt has a line that does not end in CR LF"
grep -q "sceneryswitch $version" "$guide" || fail "README.txt does not name version $version"

if [ "$system" == win32 ] && ! can_run_32bit; then
    echo "check-package: skipped running the unpacked sceneryswitch-cli.exe:" \
         "this machine cannot run 32-bit programs ($no32_reason)"
    exit 0
fi
output=$("$wine_run" "$prefix" "$unpacked/sceneryswitch-cli.exe" --version | tr -d '\r')
[ "$output" == "sceneryswitch-cli $version" ] || fail "--version printed: $output"
echo "check-package: $name.zip is complete, and its sceneryswitch-cli.exe runs from \"$folder\""
