#!/bin/sh
# Syntax-checks the Qt-free Win32 sources with the MinGW cross compiler, so that the Windows
# device-notification layer can be kept honest from Linux. Not part of the build or of CI.
# Needs: apt-get install --no-install-recommends g++-mingw-w64-x86-64
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
compiler=${MINGW_CXX:-x86_64-w64-mingw32-g++}

if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "check-windows: $compiler not found (package g++-mingw-w64-x86-64)" >&2
    exit 2
fi

for source in link/devicenotify_win.cpp; do
    "$compiler" -std=c++17 -DUNICODE -D_WIN32_WINNT=0x0601 -Wall -Wextra -Werror \
        -fsyntax-only -I "$root" "$root/$source"
    echo "check-windows: $source ok"
done
