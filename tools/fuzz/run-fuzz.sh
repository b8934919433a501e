#!/bin/sh
# Builds a libFuzzer harness with AddressSanitizer and UndefinedBehaviorSanitizer and runs it for a
# bounded time. Exits non-zero when the build fails, clang is missing, or the fuzzer finds a crash,
# a sanitizer report or a leak; the input that did it is kept in the output folder.
#
# usage: run-fuzz.sh [--pkg MODULE]... [--seeds DIR]... <out-dir> <seconds> <harness.cpp> <source>...
#   --pkg MODULE  another pkg-config module to compile and link against (Qt6Core always is)
#   --seeds DIR   a folder of starting inputs, copied into the working corpus
# CXX overrides the compiler (default clang++).
set -eu

usage() {
    echo "usage: $0 [--pkg MODULE]... [--seeds DIR]... <out-dir> <seconds> <harness.cpp> <source>..." >&2
    exit 2
}

pkgs="Qt6Core"
seeds=""
while [ $# -gt 0 ]; do
    case "$1" in
    --pkg) [ $# -ge 2 ] || usage; pkgs="$pkgs $2"; shift 2 ;;
    --seeds) [ $# -ge 2 ] || usage; seeds="$seeds $2"; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $# -ge 3 ] || usage
out=$1
seconds=$2
harness=$3
shift 3
# libFuzzer takes 0 seconds as "no limit".
case "$seconds" in '' | *[!0-9]* | 0) echo "FUZZ FAIL: seconds must be a positive whole number, not '$seconds'" >&2; exit 2 ;; esac

name=$(basename "$harness" .cpp)
repo=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${CXX:-clang++}

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "FUZZ FAIL: $name: compiler '$cxx' not found; install clang and libclang-rt-dev" >&2
    exit 1
fi

mkdir -p "$out/corpus" "$out/artifacts"
for dir in $seeds; do
    cp "$dir"/* "$out/corpus/" 2>/dev/null || true
done

# Qt is built with -reduce-relocations, which needs position-independent code in its users.
echo "building $name with $cxx"
# shellcheck disable=SC2086 # pkg-config output is a list of flags
if ! "$cxx" -std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$repo" $(pkg-config --cflags $pkgs) \
    "$harness" "$@" \
    $(pkg-config --libs $pkgs) -o "$out/$name"; then
    echo "FUZZ FAIL: $name: build failed" >&2
    exit 1
fi

echo "running $name for $seconds s"
status=0
"$out/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/" "$out/corpus" >"$out/$name.log" 2>&1 || status=$?
tail -n 25 "$out/$name.log"
if [ "$status" -ne 0 ]; then
    echo "FUZZ FAIL: $name: exit status $status; log $out/$name.log; inputs in $out/artifacts/" >&2
    exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log")
echo "FUZZ PASS: $name: ${runs:-?} inputs in $seconds s without a fault"
