#!/usr/bin/env bash
# The Windows build, tested on this machine: cross-builds with the
# windows-mingw preset against the libraries of toolchain.sh (built once,
# then taken from its cache), runs the whole test suite under Wine on the
# offscreen platform, then makes the release zip and runs both programs from
# it in an empty Wine prefix. Exit status: non-zero if any of it failed.
#
# Usage: scripts/windows/test.sh [JOBS]   JOBS: parallel tests, default nproc
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc)}

say() { printf '==> %s\n' "$*"; }

scripts/install-deps.sh run test windows
say "Windows libraries (scripts/windows/toolchain.sh)"
MORVANE_WINDOWS_PREFIX=$(scripts/windows/toolchain.sh)
export MORVANE_WINDOWS_PREFIX

build=build/windows-mingw
say "Configuring $build"
cmake --preset windows-mingw
# The prefix configure made; the same that ctest's commands name.
WINEPREFIX=$(sed -n 's/^MORVANE_WINEPREFIX:PATH=//p' "$build/CMakeCache.txt")
export WINEPREFIX WINEDEBUG=-all

# One wine server for the whole run, and the prefix's services started once:
# otherwise every program started under Wine pays for both (seconds each).
# Its output goes elsewhere, or it would hold the caller's pipes open.
wineserver -k 2>/dev/null || true  # one that configure left, not persistent
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
/usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1

say "Building (test discovery runs under Wine)"
cmake --build --preset windows-mingw
status=0
say "The test suite under Wine"
ctest --preset windows-mingw -j "$jobs" || status=$?

say "The release zip"
zip=$(scripts/windows/package.sh "$build") || status=1
if [[ -n ${zip:-} ]]; then
  scripts/windows/check-package.sh "$zip" || status=$?
fi
exit "$status"
