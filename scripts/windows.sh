#!/usr/bin/env bash
# Builds tanvel for 64-bit Windows on this Debian machine, tests it under wine, and writes its
# installer build-windows/tanvel-setup-<version>.exe.
#
#   1. installs the cross compilers, wine and NSIS (scripts/deps.sh windows);
#   2. builds the Windows libraries from Debian's source packages into the cache folder, once
#      (packaging/windows/dependencies.sh: again only when a version or the build steps change);
#   3. builds the generators for this machine, then tanvel and its tests for Windows;
#   4. runs the core, store, widget and page tests under wine, on the offscreen platform;
#   5. lays out the program folder with its DLLs and makes the installer with makensis;
#   6. installs it silently into a wine prefix of its own, makes and saves a reading with the
#      installed program on a virtual display, and uninstalls it (tests/windows/installer_smoke.sh).
#
# Usage: scripts/windows.sh [--no-tests] [--bench]
#   --bench also measures start-up and memory of tanvel.exe under wine against an empty Qt dialog
#   built the same way (bench/windows_bench.sh).
# The cache folder is TANVEL_WINDOWS_CACHE (default ~/.cache/tanvel-windows): sources, libraries,
# wine prefixes and logs, never inside the checkout. Builds run under nice with two jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUN_TESTS=1 BENCH=0
for option in "$@"; do
    case $option in
    --no-tests) RUN_TESTS=0 ;;
    --bench) BENCH=1 ;;
    *) echo "usage: scripts/windows.sh [--no-tests] [--bench]" >&2; exit 2 ;;
    esac
done

CACHE=${TANVEL_WINDOWS_CACHE:-$HOME/.cache/tanvel-windows}
mkdir -p "$CACHE/logs"
CACHE=$(cd "$CACHE" && pwd)
PREFIX=$CACHE/prefix
OUT=$ROOT/build-windows
HOST=$OUT/host
WIN=$OUT/win
STAGE=$OUT/stage
LOGS=$CACHE/logs
MINGW=x86_64-w64-mingw32
START=$SECONDS

note() { echo "== $* ($((SECONDS - START)) s)"; }
logged() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || {
        tail -60 "$log"
        echo "FAILED: $*; the whole log is $log" >&2
        exit 1
    }
}

bash scripts/deps.sh windows
bash packaging/windows/dependencies.sh "$CACHE"
# Later runs compile only what changed.
LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# ---------------------------------------------------------------------------------------------
note "building the generators for this machine"
logged "$LOGS/host-configure.log" cmake -S . -B "$HOST" -G Ninja -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}" \
    -DTANVEL_SANITIZE=OFF -DTANVEL_WERROR=OFF -DBUILD_TESTING=ON
HOST_TARGETS=(catgen lunargen closuregen tanvel-art widgets_test_art)
[[ $RUN_TESTS == 1 ]] && HOST_TARGETS+=(history_tests) # the Linux side of the database exchange
logged "$LOGS/host-build.log" nice -n 19 cmake --build "$HOST" -j2 --target "${HOST_TARGETS[@]}"

# The faces the program ships (packaging/windows/cut_face.py), each cut again only when its
# source, the script or the texts change: the reading face cut down to GBK, and the faces the
# pictures are drawn with here, which Windows lacks, cut down to GB2312 and the program's texts.
FACES=$CACHE/fonts
mkdir -p "$FACES"
cut_face() {
    local package=$1 source=$2 family=$3 charset=$4 face=$FACES/$5 key
    shift 5
    key=$( (dpkg-query -W -f='${Version}' "$package" python3-fonttools; cat packaging/windows/cut_face.py "$@") |
        sha256sum | cut -c1-16)
    if [[ ! -f $face || $(cat "$face.key" 2>/dev/null) != "$key" ]]; then
        note "cutting $family down to $charset"
        nice -n 19 /usr/bin/python3 packaging/windows/cut_face.py "$source" "$family" "$charset" "$face" "$@"
        echo "$key" >"$face.key"
    fi
}
cut_face fonts-noto-cjk /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "Noto Sans Mono CJK SC" gbk \
    NotoSansMonoCJKsc-Regular.otf
DRAWN_TEXTS=(res/catalogue/*.txt drawing/*.cpp pages/CReadingPicture.cpp)
cut_face fonts-arphic-uming /usr/share/fonts/truetype/arphic/uming.ttc "AR PL UMing CN" gb2312 ARPLUMingCN.ttf \
    "${DRAWN_TEXTS[@]}"
cut_face fonts-wqy-zenhei /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc "WenQuanYi Zen Hei" gb2312 WenQuanYiZenHei.ttf \
    "${DRAWN_TEXTS[@]}"

# ---------------------------------------------------------------------------------------------
note "building tanvel for Windows"
export TANVEL_WINDOWS_PREFIX=$PREFIX
logged "$LOGS/win-configure.log" cmake -S . -B "$WIN" -G Ninja "${LAUNCHER[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/packaging/windows/mingw-w64.cmake" -DTANVEL_WINDOWS_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DTANVEL_WERROR=ON -DTANVEL_HOST_BUILD="$HOST" -DTANVEL_FACES="$FACES" \
    -DBUILD_TESTING=$([[ $RUN_TESTS == 1 ]] && echo ON || echo OFF) -DTANVEL_BENCH=$([[ $BENCH == 1 ]] && echo ON || echo OFF)
logged "$LOGS/win-build.log" nice -n 19 cmake --build "$WIN" -j2

# wine: a 64-bit prefix of our own for the tests; no Mono or Gecko install prompts, no menu entries
# or file types written into this machine's desktop; quiet.
winpath() { echo "Z:${1//\//\\}"; }
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
MINGW_RUNTIME=$(dirname "$($MINGW-g++-posix -print-file-name=libstdc++-6.dll)")
RUNTIME_PATH="$(winpath "$PREFIX/bin");$(winpath "$MINGW_RUNTIME");$(winpath /usr/$MINGW/lib)"
new_prefix() {
    local prefix=$1
    if [[ ! -f $prefix/system.reg ]]; then
        note "making the wine prefix $prefix"
        WINEPREFIX=$prefix logged "$LOGS/wineboot.log" wineboot -i
        WINEPREFIX=$prefix wineserver -w
    fi
}

if [[ $RUN_TESTS == 1 ]]; then
    note "running the tests under wine"
    new_prefix "$CACHE/wine-tests"
    # The offscreen platform reads its faces from one folder: the ones the program ships. Windows'
    # own (SimSun, SimHei, Microsoft YaHei) are no free software; where the program asks for them,
    # the shipped faces stand in.
    (
        # wine hands a Windows program the variables named QT_* only when they are spelled WINEQT_*.
        export WINEPREFIX=$CACHE/wine-tests WINEPATH=$RUNTIME_PATH
        export WINEQT_QPA_FONTDIR=$(winpath "$FACES") WINEQT_FORCE_STDERR_LOGGING=1
        unset DISPLAY
        # The server stays up between the tests: one ending while a test starts would cut it off.
        wineserver -p >/dev/null 2>&1
        cd "$WIN"
        ctest --output-on-failure -j2 --timeout 300 >"$LOGS/win-ctest.log" 2>&1
        rc=$?
        wineserver -k 2>/dev/null || true
        exit $rc
    ) || {
        grep -E 'tests passed|Failed|\*\*\*' "$LOGS/win-ctest.log" | tail -60
        echo "FAILED: the tests under wine; the whole log is $LOGS/win-ctest.log" >&2
        exit 1
    }
    tail -3 "$LOGS/win-ctest.log"

    # A user moves between the systems with the same files: a database and its backup written on
    # Linux open on Windows, and the ones written there open on Linux (tests/history/CrossSystemTest).
    note "exchanging a database between Linux and Windows"
    EXCHANGE=$OUT/exchange
    rm -rf "$EXCHANGE" && mkdir -p "$EXCHANGE"
    exchange() { "$@" --gtest_filter='CrossSystem.*' >>"$LOGS/exchange.log" 2>&1; }
    : >"$LOGS/exchange.log"
    if ! (TANVEL_EXCHANGE=$EXCHANGE exchange "$HOST/bin/history_tests" &&
          WINEPREFIX=$CACHE/wine-tests WINEPATH=$RUNTIME_PATH TANVEL_EXCHANGE=$(winpath "$EXCHANGE") \
              TANVEL_EXCHANGE_FROM=linux exchange wine "$WIN/bin/history_tests.exe" &&
          TANVEL_EXCHANGE=$EXCHANGE TANVEL_EXCHANGE_FROM=windows exchange "$HOST/bin/history_tests"); then
        cat "$LOGS/exchange.log"
        echo "FAILED: the database exchange between Linux and Windows" >&2
        exit 1
    fi
    WINEPREFIX=$CACHE/wine-tests wineserver -k 2>/dev/null || true
fi

# ---------------------------------------------------------------------------------------------
note "laying out the program folder"
rm -rf "$STAGE"
logged "$LOGS/win-install.log" cmake --install "$WIN" --prefix "$STAGE" --strip
for plugin in platforms/qwindows styles/qwindowsvistastyle; do
    mkdir -p "$STAGE/plugins/$(dirname $plugin)"
    cp "$PREFIX/plugins/$plugin.dll" "$STAGE/plugins/$plugin.dll"
done
# Every DLL the program, its plugins and the libraries it opens later import, from the
# libraries' prefix and the compiler's runtime; Windows' own are not found there and stay out.
for lazy in libsqlcipher-0.dll libcrypto-3-x64.dll libzip.dll libfreexl-1.dll chm.dll; do
    cp "$PREFIX/bin/$lazy" "$STAGE/"
done
changed=1
while ((changed)); do
    changed=0
    while IFS= read -r -d '' file; do
        for dll in $($MINGW-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [[ -e $STAGE/$dll ]] && continue
            for dir in "$PREFIX/bin" "$MINGW_RUNTIME" /usr/$MINGW/lib; do
                if [[ -e $dir/$dll ]]; then
                    cp "$dir/$dll" "$STAGE/"
                    changed=1
                    break
                fi
            done
        done
    done < <(find "$STAGE" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
done
find "$STAGE" -iname '*.dll' -exec $MINGW-strip --strip-unneeded {} +

# ---------------------------------------------------------------------------------------------
VERSION=$(sed -n 's/^project(tanvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
INSTALLER=$OUT/tanvel-setup-$VERSION.exe
note "making the installer"
# What the uninstaller removes: the files laid out here, the folders from the deepest up. The
# user's profile files beside the program go only with the user's predictions.
UNINSTALL=$OUT/uninstall.nsh
(
    cd "$STAGE"
    find . -type f ! -name cur_user.txt ! -name exp.kx | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$UNINSTALL"
SIZE_KB=$(du -sk "$STAGE" | cut -f1)
logged "$LOGS/makensis.log" nice -n 19 makensis -V2 -DVERSION="$VERSION" -DSTAGE="$STAGE" \
    -DUNINSTALL_LIST="$UNINSTALL" -DOUTFILE="$INSTALLER" -DSIZE_KB="$SIZE_KB" packaging/windows/tanvel.nsi
note "installer: $INSTALLER ($(du -h "$INSTALLER" | cut -f1))"

if [[ $RUN_TESTS == 1 ]]; then
    note "installing, using and uninstalling it under wine"
    bash tests/windows/installer_smoke.sh "$INSTALLER" "$CACHE" 2>&1 | tee "$LOGS/installer-smoke.log"
    [[ ${PIPESTATUS[0]} == 0 ]] || exit 1
fi
if [[ $BENCH == 1 ]]; then
    note "measuring start-up and memory under wine"
    g++ -O2 -o "$OUT/map_watch" bench/MapWatch.cpp -lxcb
    new_prefix "$CACHE/wine-bench"
    xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp' bash bench/windows_bench.sh "$STAGE" \
        "$WIN/bench/floor_dialog.exe" "$OUT/map_watch" "$CACHE/wine-bench" | tee "$LOGS/windows-bench.txt"
fi
note "done"
