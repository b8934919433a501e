#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds My Velmora, then either starts it on
# the instrument simulator ("run") or runs the whole test suite ("test").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"
mode="${1:-run}"

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n libqt6sql6-sqlite
    libqt6sql6-psql postgresql-15
    qt6-tools-dev qt6-l10n-tools
    libqcustomplot-dev libquazip1-qt6-dev libudev-dev libgl-dev libbenchmark-dev
    clang libclang-rt-14-dev lld
    fonts-wqy-zenhei fonts-wqy-microhei
    python3 python3-openpyxl
    desktop-file-utils appstream dpkg-dev file groff-base
    poppler-utils
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Line tables are enough for a failing test's backtrace; full debug information made every
# test program a third slower to compile.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$build" -j "$(nproc)"

case "$mode" in
run)
    exec "$root/tools/run-with-simulator.sh" "$build"
    ;;
test)
    export QT_QPA_PLATFORM=offscreen
    status=0
    ctest --test-dir "$build" --output-on-failure --timeout 600 --label-exclude fuzz || status=1
    # Each fuzzer keeps one core busy for a fixed time and shares nothing with the others, so
    # they run side by side; the other suites run one at a time, as their timings expect.
    ctest --test-dir "$build" --output-on-failure --timeout 600 --label-regex fuzz \
        --parallel "$(nproc)" || status=1
    exit "$status"
    ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
