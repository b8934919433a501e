#!/usr/bin/env bash
# Makes the Debian package from the build with cpack, checks its contents and dependencies,
# installs it with apt-get, runs the installed velmora --version, and removes it again, together
# with anything apt-get brought along: the machine ends as it began. Needs root; skipped
# (exit 77) otherwise, and when a velmora package is already installed.
set -euo pipefail

build="$1"
id="$2"
version="$3"

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
command -v apt-get >/dev/null || skip "no apt-get on this machine"

# Other worktrees may run this test at the same time; one package goes in and out at a time.
exec 9>/tmp/velmora-package-test.lock
flock -w 900 9 || fail "another package test holds the lock"

if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -qv "not-installed"; then
    skip "a velmora package is already installed; it is left alone"
fi
[[ ! -e /usr/bin/velmora ]] || skip "/usr/bin/velmora exists and belongs to no package of ours"

work="$(mktemp -d)"
packages() { dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' | grep " installed$" | sort; }
before="$(packages)"

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -qq "$@"
}
# Removes the package and whatever apt-get brought along for it, then checks that the installed
# packages are those of before.
restore() {
    local status=$?
    trap - EXIT
    if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q " installed$"; then
        apt_get purge -y velmora >/dev/null || status=1
    fi
    local added
    added="$(comm -13 <(echo "$before") <(packages) | cut -d' ' -f1)"
    if [[ -n "$added" ]]; then
        # shellcheck disable=SC2086
        apt_get purge -y $added >/dev/null || status=1
    fi
    if [[ "$(packages)" != "$before" ]]; then
        echo "FAIL: the installed packages differ from before:" >&2
        diff <(echo "$before") <(packages) >&2 || true
        status=1
    fi
    [[ ! -e /usr/bin/velmora ]] || { echo "FAIL: /usr/bin/velmora is left behind" >&2; status=1; }
    rm -rf "$work"
    exit "$status"
}
trap restore EXIT

cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" \
    || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb="$work/package/velmora_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb") made: $(ls "$work/package")"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqt6serialport6 libc6 qt6-qpa-plugins libqt6sql6-sqlite \
    qt6-translations-l10n fonts-wqy-zenhei fonts-wqy-microhei; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for file in ./usr/bin/velmora ./usr/bin/velmora-sim "./usr/share/applications/$id.desktop" \
    "./usr/share/metainfo/$id.metainfo.xml" ./usr/share/man/man1/velmora.1 \
    "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "./usr/share/icons/hicolor/48x48/apps/$id.png"; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done

apt_get install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "apt-get install $(basename "$deb")"; }
[[ "$(command -v velmora)" == /usr/bin/velmora ]] || fail "velmora is not on the PATH"
answer="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM velmora --version)"
[[ "$answer" == "velmora $version" ]] || fail "installed velmora --version said: $answer"

echo "package built, installed with apt-get, run and removed: ok"
