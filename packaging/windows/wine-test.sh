#!/bin/sh
# Runs a Windows test program under wine for ctest. wine starts its desktop and services (explorer,
# rpcss, and after a quiet spell the whole set again) from the first program that needs them, and
# they inherit that program's output: were it ctest's pipe, ctest would wait for them to end, long
# after the test itself. The output goes through a file, so ctest waits for the program alone.

# wine hands a Windows program the variables named QT_* only when they are spelled WINEQT_*.
for variable in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$variable=\"\$$variable\""
done
out=$(mktemp "${TMPDIR:-/tmp}/tanvel-wine-XXXXXX") || exit 1
trap 'rm -f "$out"' EXIT
wine "$@" >"$out" 2>&1
rc=$?
cat "$out"
exit $rc
