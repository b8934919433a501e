#!/usr/bin/env bash
# Installs the build into a temporary prefix, the way `cmake --install build --prefix P` does,
# and checks the tree: programs, desktop entry, icons, metainfo, manual page, and the
# validators' verdict on them.
set -euo pipefail

build="$1"
id="$2"
version="$3"

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expected=(
    bin/velmora
    bin/velmora-sim
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    share/man/man1/velmora.1
    "share/icons/hicolor/scalable/apps/$id.svg"
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [[ -f "$prefix/$file" ]] || fail "$file is not installed"
done
[[ -x "$prefix/bin/velmora" && -x "$prefix/bin/velmora-sim" ]] || fail "programs not executable"

# Nothing else: the tree holds exactly these files.
installed="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
wanted="$(printf '%s\n' "${expected[@]}" | sort)"
[[ "$installed" == "$wanted" ]] || fail "installed files differ:
$(diff <(echo "$wanted") <(echo "$installed") || true)"

for size in "${sizes[@]}"; do
    file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" \
        | grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not ${size}x${size}"
done
python3 -c 'import sys, xml.dom.minidom as m; r = m.parse(sys.argv[1]).documentElement; sys.exit(r.tagName != "svg")' \
    "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the entry names another icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

warnings="$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/velmora.1" 2>&1)"
[[ -z "$warnings" ]] || fail "the manual page has faults: $warnings"
grep -q "velmora $version" "$prefix/share/man/man1/velmora.1" || fail "the manual page states another version"

# The installed programs run, without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/velmora" --version \
    | grep -qx "velmora $version" || fail "installed velmora --version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/velmora-sim" --version \
    | grep -qx "velmora-sim $version" || fail "installed velmora-sim --version"
echo "install tree under a prefix: ok"
