#!/usr/bin/env bash
# Packs this build tree as a user gets it (.deb and tarball), unpacks the .deb
# into a fresh root, checks what it installs, validates the desktop entry and
# the metainfo, and starts the unpacked program on a temporary pedal drive.
set -euo pipefail
build=$1
work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G "DEB;TGZ" -B "$work/packages" >"$work/cpack.log") ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/packages/*.deb)
tarball=$(ls "$work"/packages/*.tar.gz)

# Dependencies come from the libraries the program links.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || fail "dependencies: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *qt6-wayland* ]] || fail "recommends: $recommends"

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/quillex usr/bin/quillex-cli \
    usr/share/applications/com.dorvane.Quillex.desktop \
    usr/share/icons/hicolor/scalable/apps/com.dorvane.Quillex.svg \
    usr/share/metainfo/com.dorvane.Quillex.metainfo.xml \
    "usr/share/doc/quillex/TD3 Quillex App Help.pdf"; do
    [[ -f $root/$file ]] || fail "missing from the package: $file"
done
desktop-file-validate "$root/usr/share/applications/com.dorvane.Quillex.desktop" ||
    fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.dorvane.Quillex.metainfo.xml" ||
    fail "metainfo"
listing=$(tar -tzf "$tarball")
grep -q '/bin/quillex$' <<<"$listing" || fail "the tarball holds no bin/quillex"
grep -q '/share/doc/quillex/TD3 Quillex App Help.pdf$' <<<"$listing" ||
    fail "the tarball holds no user's guide"

[[ $("$root/usr/bin/quillex" --version) == "quillex 1.2.0.0" ]] || fail "--version"

# On a temporary pedal drive, named on the command line: the window comes up
# and waits for the user, with nothing to report.
drive=$work/drive
mkdir -p "$drive/active"
printf '[lpedal]>[escape]\n{jack1}>{-ctrl}{c}{+ctrl}\n' >"$drive/active/pedals.txt"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/quillex" "$drive/active/pedals.txt" &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the unpacked program did not stay up"
[[ ! -e $drive/Logs && ! -e $work/Logs ]] || fail "the unpacked program wrote a failure report"
echo "PASS: packages"
