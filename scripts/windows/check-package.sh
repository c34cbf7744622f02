#!/usr/bin/env bash
# Runs the release zip as a Windows user would get it: unpacked into a new,
# empty Wine prefix (no WINEPATH, nothing of the build), where a DLL the zip
# lacks stops the program. morvane-convert.exe converts a fixture to a
# Chinese file name and must write the reference bytes; morvane.exe starts
# on a virtual X display with the zip's own platform plugin, must show its
# main window, and is closed through that window's close box.
#
# Usage: scripts/windows/check-package.sh ZIP
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
say() { printf '==> %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }

WINEPREFIX=$(mktemp -d /tmp/morvane-zip-prefix.XXXXXX)
export WINEPREFIX WINEDEBUG=-all
unset WINEPATH
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wine=/usr/lib/wine/wine64

# The display first: the prefix's desktop process starts with the prefix.
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

say "A new Wine prefix: $WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
folder=$WINEPREFIX/drive_c/Morvane
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
program_dir=$(find "$folder" -mindepth 1 -maxdepth 1 -type d)
windows_dir='C:\Morvane\'$(basename "$program_dir")
echo "unpacked to $windows_dir"

say "morvane-convert.exe from the zip"
cp "$root/tests/data/pictures/quadrants.bmp" "$WINEPREFIX/drive_c/quadrants.bmp"
mkdir -p "$WINEPREFIX/drive_c/图标"
(cd "$WINEPREFIX/drive_c" && "$wine" "$windows_dir\\morvane-convert.exe" --format=16,32 'C:\quadrants.bmp' 'C:\图标\两种尺寸.ico') ||
  fail "morvane-convert.exe exited with $?"
cmp "$WINEPREFIX/drive_c/图标/两种尺寸.ico" "$root/tests/data/reference/quadrants.16,32.ico" ||
  fail "morvane-convert.exe did not write the reference icon"
echo "C:\\图标\\两种尺寸.ico: the same bytes as tests/data/reference/quadrants.16,32.ico"

say "morvane.exe from the zip, on the virtual display"
log=$WINEPREFIX/morvane.log
# Every DLL that loads, to see that the zip's and Windows' own are all.
(cd "$WINEPREFIX/drive_c" && WINEDEBUG=+loaddll exec "$wine" "$windows_dir\\morvane.exe") >"$log" 2>&1 &
program=$!
window=
for _ in $(seq 60); do
  window=$(xdotool search --name 'Morvane————BY:Tesselo' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.5
done
if [[ -z $window ]]; then
  kill "$program" 2>/dev/null || true
  grep -iE 'err:|not found|could not' "$log" | head -n 20 >&2 || true
  fail "morvane.exe showed no main window"
fi
echo "main window up: X window $window"
outside=$(grep -F ': native' "$log" | grep -viF "${windows_dir//\\/\\\\}" || true)
[[ -z $outside ]] || fail "DLLs loaded from outside the zip: $outside"
grep -F ': native' "$log" | sed -e 's/.*Loaded L"\(.*\)" at .*/  loaded \1/' -e 's/\\\\/\\/g'
# Alt+F4, which Windows (and Wine) turn into the close box's WM_CLOSE.
xdotool windowfocus --sync "$window" key alt+F4
status=0
for _ in $(seq 40); do kill -0 "$program" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$program" 2>/dev/null; then
  kill "$program"
  fail "morvane.exe did not end when its main window was closed"
fi
wait "$program" || status=$?
((status == 0)) || fail "morvane.exe exited with $status"
echo "closed through its close box; exit status 0"
echo "The zip runs from an empty prefix"
