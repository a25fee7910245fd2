#!/usr/bin/env bash
# Builds the Windows (x86-64, MinGW-w64) libraries tanvel needs from Debian's own source packages,
# into CACHE/prefix: Qt's base (Core, Gui, Widgets, Test; the windows and offscreen platforms),
# OpenSSL's libcrypto, SQLCipher, zlib (Debian's MinGW build), libzip, expat, libfreexl, chmlib,
# GoogleTest, a small iconv over the Windows code pages, and Qt's Chinese texts.
#
# The sources come through a private apt configuration in CACHE/apt (a deb-src list of its own,
# its own lists and archives): the machine's own sources are never changed. Each library is built
# again only when its source version, its build steps below, the toolchain file or a library it
# builds on change; the stamps are in CACHE/prefix/stamps.
#
# Usage: packaging/windows/dependencies.sh CACHE
# Builds run under nice with at most JOBS (2) jobs; each one's output is in CACHE/logs.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
CACHE=${1:?usage: dependencies.sh CACHE}
mkdir -p "$CACHE"
CACHE=$(cd "$CACHE" && pwd)
PREFIX=$CACHE/prefix
SRC=$CACHE/src
BUILD=$CACHE/build
LOGS=$CACHE/logs
STAMPS=$PREFIX/stamps
JOBS=${JOBS:-2}
TOOLCHAIN=$HERE/mingw-w64.cmake
MINGW=x86_64-w64-mingw32
export TANVEL_WINDOWS_PREFIX=$PREFIX
mkdir -p "$PREFIX"/{bin,lib/pkgconfig,include} "$SRC" "$BUILD" "$LOGS" "$STAMPS"

note() { echo "== $*"; }
quiet() { nice -n 19 "$@"; }

# ---------------------------------------------------------------------------------------------
# Sources
# ---------------------------------------------------------------------------------------------
APT_DIR=$CACHE/apt
APT=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT_DIR/sources"
     -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache"
     -o Dir::State::Status=/var/lib/dpkg/status -o APT::Get::List-Cleanup=false)

update_source_lists() {
    mkdir -p "$APT_DIR"/sources "$APT_DIR"/lists/partial "$APT_DIR"/cache/archives/partial
    # The machine's own mirrors and suites, as source lists in a folder of our own.
    local list=$APT_DIR/sources/debian-src.sources
    : >"$list.new"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] && sed 's/^Types: .*/Types: deb-src/' "$f" >>"$list.new" && echo >>"$list.new"
    done
    if [[ -f /etc/apt/sources.list ]]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$APT_DIR/sources/debian-src.list" || true
    fi
    mv "$list.new" "$list"
    # Once a day is enough: the versions seldom move, and every run would otherwise wait for it.
    if [[ -z $(find "$APT_DIR/lists" -maxdepth 1 -name '*Sources*' -mtime -1 -print -quit) ]]; then
        note "fetching the source package lists"
        apt-get "${APT[@]}" update >"$LOGS/apt-update.log" 2>&1 || {
            cat "$LOGS/apt-update.log"
            exit 1
        }
    fi
}

# Fetches and unpacks the newest version of a source package that the mirror serves (a version a
# list names may answer 404 for a while), with Debian's patches applied. Sets SOURCE_DIR and
# SOURCE_VERSION.
fetch_source() {
    local package=$1 version dir
    local -a versions
    mapfile -t versions < <(apt-cache "${APT[@]}" showsrc "$package" 2>/dev/null |
        awk -v p="$package" '/^Package:/ {ok = ($2 == p)} ok && /^Version:/ {print $2}' | sort -Vru)
    ((${#versions[@]})) || { echo "no source package $package in the lists" >&2; exit 1; }
    for version in "${versions[@]}"; do
        dir=$SRC/$package-${version//:/_}
        if [[ -f $dir/.unpacked ]]; then
            SOURCE_DIR=$dir SOURCE_VERSION=$version
            return
        fi
        mkdir -p "$SRC/download"
        if (cd "$SRC/download" && apt-get "${APT[@]}" source --download-only "$package=$version") \
            >>"$LOGS/fetch-$package.log" 2>&1; then
            rm -rf "$dir"
            dpkg-source --no-copy -x "$SRC/download/${package}_${version#*:}.dsc" "$dir" >>"$LOGS/fetch-$package.log" 2>&1
            touch "$dir/.unpacked"
            rm -f "$SRC/download/${package}_"*
            SOURCE_DIR=$dir SOURCE_VERSION=$version
            return
        fi
        note "$package $version could not be fetched, trying an older one"
    done
    echo "no version of $package could be fetched; see $LOGS/fetch-$package.log" >&2
    exit 1
}

# ---------------------------------------------------------------------------------------------
# Stamps: a library is built again when its key changes.
# ---------------------------------------------------------------------------------------------
# stage NAME VERSION DEPENDS [FILES...]: true when NAME must be built; the key covers the build
# function, the version, the toolchain, the given files and the keys of the stages in DEPENDS.
stage() {
    local name=$1 version=$2 depends=$3 dep
    shift 3
    STAGE_KEY=$( {
        declare -f "build_$name"
        echo "$version"
        cat "$TOOLCHAIN"
        [[ $# -gt 0 ]] && cat "$@"
        for dep in $depends; do cat "$STAMPS/$dep"; done
    } | sha256sum | cut -c1-16)
    [[ $(cat "$STAMPS/$name" 2>/dev/null) != "$STAGE_KEY" ]]
}
done_stage() { echo "$STAGE_KEY" >"$STAMPS/$1"; }

timed() {
    local name=$1
    shift
    local start=$SECONDS
    # In a process of its own, so that its first failing step ends it: a function run as part of
    # `a || b` would go on past a failure.
    ("$@") >"$LOGS/$name.log" 2>&1 &
    wait $! || {
        tail -40 "$LOGS/$name.log"
        echo "building $name failed; the whole log is $LOGS/$name.log" >&2
        exit 1
    }
    echo "$name $((SECONDS - start)) s" >>"$LOGS/times.txt"
    note "$name built in $((SECONDS - start)) s"
}

# A build folder that an interrupted run of the same build left goes on where it stopped; any other
# is emptied first (Qt's features, for one, stick in its CMakeCache.txt).
build_folder() {
    local b=$1
    if [[ $(cat "$b/.tanvel-key" 2>/dev/null) != "$STAGE_KEY" ]]; then
        rm -rf "$b"
        mkdir -p "$b"
        echo "$STAGE_KEY" >"$b/.tanvel-key"
    fi
}

cmake_windows() {
    quiet cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DTANVEL_WINDOWS_PREFIX="$PREFIX" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@"
}

# ---------------------------------------------------------------------------------------------
# The libraries
# ---------------------------------------------------------------------------------------------

# Qt's base with Debian's Qt host tools (moc, rcc, uic) from qt6-base-dev.
# Debian's source leaves out src/3rdparty/wintab, which tablet events need: they are switched off.
# direct2d1_1 only adds the optional direct2d platform; direct2d itself must stay, since Qt 6.4
# keeps the DirectWrite font engine of the windows platform behind it.
build_qtbase() {
    local b=$BUILD/qtbase
    build_folder "$b"
    cmake_windows -S "$1" -B "$b" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no \
        -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON -DFEATURE_tabletevent=OFF \
        -DFEATURE_direct2d1_1=OFF -DFEATURE_pkg_config=OFF -DFEATURE_system_zlib=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_jpeg=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_androiddeployqt=OFF
    quiet cmake --build "$b" --parallel "$JOBS"
    quiet cmake --install "$b"
    rm -rf "$b"
}

# OpenSSL's libraries only (no command-line tool, no tests), with Debian's patches.
build_openssl() {
    local b=$BUILD/openssl
    build_folder "$b" && cd "$b"
    quiet perl "$1/Configure" mingw64 --cross-compile-prefix=$MINGW- --prefix="$PREFIX" --libdir=lib \
        --openssldir="$PREFIX/ssl" shared no-tests no-engine no-module no-legacy -O2
    quiet make -j"$JOBS" build_libs
    quiet make install_dev
    cd / && rm -rf "$b"
}

# SQLCipher with the compile-time options of Debian's own package (debian/rules), so the Windows
# library makes and reads the same files. SQLite's configure takes a MinGW target for Unix unless
# told the target's program suffix, and its makefile then wants the host's generators unsuffixed.
build_sqlcipher() {
    local b=$BUILD/sqlcipher flags
    # The value make gives "export CFLAGS += ...": continued lines joined, up to a comment.
    flags=$(/usr/bin/python3 -c 'import re, sys
text = open(sys.argv[1]).read().replace("\\\n", " ")
print(re.search(r"^export CFLAGS \+= ([^\n#]*)", text, re.M).group(1))' "$1/debian/rules")
    rm -rf "$b" && mkdir -p "$b" && cd "$b"
    config_TARGET_EXEEXT=.exe quiet "$1/configure" --host=$MINGW --build=x86_64-linux-gnu --prefix="$PREFIX" \
        --enable-threadsafe --enable-tempstore --disable-tcl --disable-readline --disable-static --enable-shared \
        BCC=gcc CFLAGS="-O2 $flags -DSQLITE_HAS_CODEC -I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"
    grep -q -- '-DSQLITE_HAS_CODEC' Makefile
    quiet make -j"$JOBS" BEXE= TEXE=.exe
    quiet make install BEXE= TEXE=.exe
    cd / && rm -rf "$b"
}

# zlib as Debian builds it for MinGW (libz-mingw-w64-dev).
build_zlib() {
    cp /usr/$MINGW/lib/zlib1.dll "$PREFIX/bin/"
}

build_iconv() {
    local b=$BUILD/iconv
    rm -rf "$b" && mkdir -p "$b" && cd "$b"
    # A DLL, not a static library: libtool makes libfreexl a DLL only over other DLLs.
    quiet $MINGW-gcc-posix -O2 -Wall -shared -o libiconv-2.dll "$HERE/iconv/iconv.c" -Wl,--out-implib,libiconv.dll.a
    cp libiconv-2.dll "$PREFIX/bin/"
    cp libiconv.dll.a "$PREFIX/lib/"
    cp libiconv.dll.a "$PREFIX/lib/libcharset.dll.a"
    cp "$HERE/iconv/iconv.h" "$HERE/iconv/localcharset.h" "$PREFIX/include/"
    cd / && rm -rf "$b"
}

# A Debian patch tests "#if XML_DTD == 1", which expat's CMake config header defines without a
# value (its autotools header says 1).
build_expat() {
    local b=$BUILD/expat
    rm -rf "$b"
    cmake_windows -S "$1/expat" -B "$b" -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_TOOLS=OFF \
        -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=ON
    sed -i 's/^#define XML_DTD$/#define XML_DTD 1/; s/^#define XML_GE$/#define XML_GE 1/' "$b/expat_config.h"
    quiet cmake --build "$b" --parallel "$JOBS"
    quiet cmake --install "$b"
    rm -rf "$b"
}

build_libzip() {
    local b=$BUILD/libzip
    rm -rf "$b"
    cmake_windows -S "$1" -B "$b" -DBUILD_SHARED_LIBS=ON -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF \
        -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_DOC=OFF
    quiet cmake --build "$b" --parallel "$JOBS"
    quiet cmake --install "$b"
    rm -rf "$b"
}

build_freexl() {
    local b=$BUILD/freexl
    rm -rf "$b" && mkdir -p "$b" && cd "$b"
    quiet "$1/configure" --host=$MINGW --build=x86_64-linux-gnu --prefix="$PREFIX" --disable-static \
        --enable-shared CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"
    quiet make -j"$JOBS"
    quiet make install
    cd / && rm -rf "$b"
}

# chmlib's autotools build makes no DLL for MinGW (libtool lacks -no-undefined there): its two
# sources are compiled straight into one.
build_chmlib() {
    local b=$BUILD/chmlib
    rm -rf "$b" && mkdir -p "$b" && cd "$b"
    quiet $MINGW-gcc-posix -O2 -shared -o chm.dll "$1/src/chm_lib.c" "$1/src/lzx.c" -Wl,--out-implib,libchm.dll.a
    cp chm.dll "$PREFIX/bin/"
    cp libchm.dll.a "$PREFIX/lib/"
    cp "$1/src/chm_lib.h" "$PREFIX/include/"
    cd / && rm -rf "$b"
}

build_googletest() {
    local b=$BUILD/googletest
    rm -rf "$b"
    cmake_windows -S "$1" -B "$b" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
    quiet cmake --build "$b" --parallel "$JOBS"
    quiet cmake --install "$b"
    rm -rf "$b"
}

# Boost.Math is headers only and the same for every system: Debian's headers, seen from the prefix
# alone so no other header of this machine comes along.
build_boost() {
    ln -sfn /usr/include/boost "$PREFIX/include/boost"
}

# Qt's own texts in Chinese where Qt looks for them (Debian's qt6-translations-l10n: the same
# files on every system), so the tests find them as Debian's Qt does.
build_qttranslations() {
    mkdir -p "$PREFIX/translations"
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$PREFIX/translations/"
}

# ---------------------------------------------------------------------------------------------
update_source_lists
: >>"$LOGS/times.txt"

# build NAME PACKAGE DEPENDS [FILES...]: PACKAGE is a Debian source package, or "deb:NAME" for a
# binary package used as it is; DEPENDS the stages whose libraries it builds on.
build() {
    local name=$1 package=$2 depends=$3 version
    shift 3
    SOURCE_DIR=""
    if [[ $package == deb:* ]]; then
        version=$(dpkg-query -W -f='${Version}' "${package#deb:}")
    else
        fetch_source "$package"
        version=$SOURCE_VERSION
    fi
    if stage "$name" "$version" "$depends" "$@"; then
        note "building $name $version"
        timed "$name" "build_$name" "$SOURCE_DIR"
        done_stage "$name"
    fi
}

build zlib deb:libz-mingw-w64-dev ""
build iconv deb:mingw-w64-x86-64-dev "" "$HERE/iconv/iconv.c" "$HERE/iconv/iconv.h" "$HERE/iconv/localcharset.h"
build boost deb:libboost-dev ""
build openssl openssl ""
build sqlcipher sqlcipher "openssl"
build expat expat ""
build libzip libzip "zlib"
build freexl freexl "iconv"
build chmlib chmlib ""
build googletest googletest ""
build qtbase qt6-base ""
build qttranslations deb:qt6-translations-l10n ""
note "the Windows libraries are ready in $PREFIX"
