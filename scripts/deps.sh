#!/usr/bin/env bash
# Installs the Debian packages this project needs that the machine does not have yet.
# Usage: scripts/deps.sh [build|test|bench|package|windows|docs]
set -euo pipefail

# Build: compiler, Qt 6 with its Chinese translations and SVG writer (the icon), SQLCipher and OpenSSL,
# Nettle (the database key's stretch),
# the CHM compiler and reader, the Chinese fonts (宋体 and 黑体 stand-ins, the 黑体 file holding the
# face for text read at length too, and Noto CJK where that face is missing), libnova for the calendar generator, libzip, expat and libfreexl for price files saved as
# Excel workbooks.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev qt6-translations-l10n libsqlcipher-dev libssl-dev nettle-dev
  fp-utils libchm-dev fonts-arphic-uming fonts-wqy-zenhei fonts-noto-cjk libnova-dev libzip-dev libexpat1-dev
  libfreexl-dev)
# Boost.Math's headers, for the journal's exact binomial intervals.
packages+=(libboost-dev)
# xcb, to read the screen's size and ratio before Qt starts and choose the program's scale.
packages+=(libxcb1-dev)
# fontconfig, to find the file behind 黑体 and map it once for all its faces.
packages+=(libfontconfig-dev)
# lld, which links the functions the program runs at its start in one stretch (app/CMakeLists.txt).
packages+=(lld)
# Run: a virtual display for machines without one.
packages+=(xvfb xauth)
# Tests and benchmarks run the program on a fixed clock (faketime).
case "${1:-build}" in
  test) packages+=(libgtest-dev libgmock-dev sqlcipher xdotool openbox x11-utils tzdata clang libclang-rt-14-dev
    faketime) ;;
  # The start-up benchmark watches the X server for the window's map and drawing and sends a click
  # (libxcb with its DAMAGE and XTEST extensions) and runs the programs in a session message bus of
  # their own, as a desktop has (dbus-daemon: dbus-run-session).
  # valgrind's callgrind lists the functions the program runs at its start (scripts/startup_symbols.sh).
  bench) packages+=(libbenchmark-dev xdotool faketime libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev dbus-daemon
    valgrind) ;;
  package) packages+=(dpkg-dev file) ;;
  # The Windows build: MinGW-w64 with POSIX threads (std::thread, Qt), Debian's zlib for it, wine to
  # run the tests and the installer, NSIS, dpkg-source and the generators the dependencies' builds
  # run (perl for OpenSSL, tclsh for SQLCipher's amalgamation), fontTools to cut the shipped face
  # down; GoogleTest for the generators' build; for the installed program's smoke test a virtual
  # display, xdotool, faketime, the sqlcipher tool and ImageMagick for pictures of each step;
  # libxcb for the start-up benchmark's watch; ccache, so later runs compile only what changed.
  windows) packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64 nsis dpkg-dev perl tcl
    python3-fonttools libgtest-dev libgmock-dev xdotool x11-utils faketime sqlcipher imagemagick libxcb1-dev ccache) ;;
  # The README's laptop screenshot (scripts/laptop_screenshot.sh): the program under openbox on a
  # virtual screen, driven by xdotool on a fixed clock, the picture reduced with pngquant.
  docs) packages+=(xdotool openbox x11-utils faketime pngquant) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
