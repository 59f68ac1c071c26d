#!/usr/bin/env bash
# Builds Vantelo and runs every test. Installs the Debian packages it needs when they are
# missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh \
    g++ cmake ninja-build pkg-config libboost-dev libgtest-dev libgmock-dev libbenchmark-dev \
    qt6-base-dev qt6-translations-l10n fonts-dejavu-core fonts-liberation \
    xvfb xauth xclip dbus-daemon at-spi2-core x11-utils openbox imagemagick \
    debhelper lintian man-db \
    desktop-file-utils appstream

jobs=$(nproc)

# The builds are the presets of CMakePresets.json: linux in build/, linux-clang-sanitized in
# build-clang/.

# --- Unit and window tests (offscreen) ---
cmake --preset linux
cmake --build --preset linux -j "$jobs"
ctest --preset linux -LE xvfb -j "$jobs"
echo "Unit and window tests passed ($SECONDS s from the start)."

# --- Window tests on a real X server (Xvfb) and packaging checks ---
# Every limit on time here is a hang guard, far above what the work takes on a busy machine.
# The window tests and the walk over the window again, each on a private Xvfb (label xvfb,
# tests/ui/CMakeLists.txt).
ctest --preset linux -L xvfb -j "$jobs"

# What `cmake --install` puts in place: the program, its launcher, icons and metadata.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install build --prefix "$stage" >/dev/null
test -x "$stage/bin/vantelo"
# The program holds its procedures but nothing of the tests' plain-data window.
symbols=$(nm -C "$stage/bin/vantelo")
grep -q 'vantelo::Calcular_Click' <<<"$symbols"
if grep -q PlainWindow <<<"$symbols"; then
    echo "$stage/bin/vantelo holds the tests' plain-data window:" >&2
    grep PlainWindow <<<"$symbols" >&2
    exit 1
fi
for icon in 16x16/apps/com.example.vantelo.png 32x32/apps/com.example.vantelo.png \
    scalable/apps/com.example.vantelo.svg; do
    test -f "$stage/share/icons/hicolor/$icon"
done
test -f "$stage/share/man/man1/vantelo.1"
test -f "$stage/share/man/pt_BR/man1/vantelo.1"
desktop-file-validate "$stage/share/applications/com.example.vantelo.desktop"
# The installed launcher started on a virtual X server: its StartupWMClass is the window's
# X11 class, and the program completes the startup notification.
timeout 1200 scripts/with-xvfb.sh bash tests/ui/desktop_launch_test.sh "$stage"
appstreamcli validate --no-net --pedantic "$stage/share/metainfo/com.example.vantelo.metainfo.xml"
echo "Window tests on Xvfb and packaging checks passed ($SECONDS s from the start)."

# --- Debian package ---
# The package a user installs: built from a copy of the tree by scripts/package.sh, clean
# under lintian, and holding exactly the program, its desktop files and manual pages.
scripts/package.sh
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
deb="build-deb/vantelo_${version}_$arch.deb"
lintian --fail-on error,warning --info --pedantic "build-deb/vantelo_${version}_$arch.changes"

expected="usr/bin/vantelo
usr/share/applications/com.example.vantelo.desktop
usr/share/doc/vantelo/changelog.gz
usr/share/doc/vantelo/copyright
usr/share/icons/hicolor/16x16/apps/com.example.vantelo.png
usr/share/icons/hicolor/32x32/apps/com.example.vantelo.png
usr/share/icons/hicolor/scalable/apps/com.example.vantelo.svg
usr/share/man/man1/vantelo.1.gz
usr/share/man/pt_BR/man1/vantelo.1.gz
usr/share/metainfo/com.example.vantelo.metainfo.xml"
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | sort)
if [[ "$files" != "$expected" ]]; then
    echo "$deb holds other files than expected:" >&2
    diff <(echo "$expected") <(echo "$files") >&2 || true
    exit 1
fi
grep -q '^-rwxr-xr-x root/root .* \./usr/bin/vantelo$' <<<"$listing"

# Both manual pages carry the version, and each is in its language.
for page in man1/vantelo.1.gz:calculator pt_BR/man1/vantelo.1.gz:calculadora; do
    text=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/man/${page%%:*}" |
        MANWIDTH=80 man -l - 2>/dev/null)
    grep -q "^vantelo $version " <<<"$text"
    grep -q "vantelo - ${page##*:} " <<<"$text"
done

depends=$(dpkg-deb -f "$deb" Depends)
for need in fonts-liberation libqt6widgets6 libc6; do
    if ! grep -qE "(^|, )$need( |,|$)" <<<"$depends"; then
        echo "$deb does not depend on $need: Depends: $depends" >&2
        exit 1
    fi
done
[[ $(dpkg-deb -f "$deb" Recommends) == qt6-translations-l10n ]]
echo "Debian package $deb checked: lintian clean, $(stat -c %s "$deb") bytes ($SECONDS s from the start)."

# --- The whole tree with clang, sanitized, the fuzz targets included ---
# Built a second time, by the other compiler, to stop at the first memory or undefined-
# behaviour error (AddressSanitizer, UndefinedBehaviorSanitizer), with the libFuzzer targets:
# the tree builds and passes with both compilers, and the whole suite, then the window
# tests and the walk on Xvfb, run with the sanitizers watching. Leaks of third-party
# libraries are suppressed in scripts/lsan.supp, each with its reason.
scripts/ensure-packages.sh clang libclang-rt-14-dev
cmake --preset linux-clang-sanitized
cmake --build --preset linux-clang-sanitized -j "$jobs"
# The sanitizers' options are the test preset's.
ctest --preset linux-clang-sanitized -LE xvfb -j "$jobs"
ctest --preset linux-clang-sanitized -L xvfb -j "$jobs"
echo "The whole tree built and tested with clang under the sanitizers ($SECONDS s from the start)."

# --- Fuzzing, short ---
# Every libFuzzer target for a fixed number of inputs from its committed seeds, the same
# inputs on every run, from the clang build above; fuzz/run-long.sh explores further.
VANTELO_FUZZ_BUILD=build-clang fuzz/run-seeds.sh
echo "Every test passed ($SECONDS s)."
