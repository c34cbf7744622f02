#!/usr/bin/env bash
# Makes dist/morvane-<version>-windows-x64.zip from a windows-mingw build:
# both programs, the DLLs they and the Qt plugins load (found by walking
# their import tables, so nothing is shipped that nothing loads), Qt's
# Chinese catalogue, and the licences of all that is shipped or linked in.
# Prints the zip's path.
#
# Usage: scripts/windows/package.sh [BUILD-DIR]   default build/windows-mingw
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/windows-mingw}" && pwd)
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

cache=$build/CMakeCache.txt
[[ -f $cache ]] || die "$build is not a configured build"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
version=$(cached CMAKE_PROJECT_VERSION)
qt=$(cached MORVANE_WINDOWS_PREFIX)
[[ -n $version && -d $qt/bin ]] || die "$build is not a windows-mingw build"
objdump=x86_64-w64-mingw32-objdump

# What the programs load of Qt's plugins: the platform, the icon reader for
# the window icon, the style. Checked under Wine with WINEDEBUG=+loaddll.
plugins=(platforms/qwindows.dll imageformats/qico.dll styles/qwindowsvistastyle.dll)
catalogue=/usr/share/qt6/translations/qtbase_zh_CN.qm
[[ -f $catalogue ]] || die "no $catalogue: install Debian's qt6-translations-l10n (Qt's release of the Windows build)"

name=morvane-$version-windows-x64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/translations" "$top/licenses"

for program in app/morvane.exe icon/morvane-convert.exe; do
  [[ -f $build/$program ]] || die "no $build/$program: build first"
  cp "$build/$program" "$top/"
done
for plugin in "${plugins[@]}"; do
  mkdir -p "$top/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$top/$plugin"
done

# The DLLs the shipped files import, and theirs in turn; those not in the
# toolchain's prefix are Windows' own.
declare -A shipped=()
pending=("$top"/*.exe "${plugins[@]/#/$top/}")
while ((${#pending[@]})); do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [[ -n ${shipped[${dll,,}]:-} ]] && continue
    if [[ -f $qt/bin/$dll ]]; then
      shipped[${dll,,}]=$dll
      cp "$qt/bin/$dll" "$top/"
      pending+=("$top/$dll")
    else
      shipped[${dll,,}]=windows
    fi
  done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done

system=()
for dll in "${!shipped[@]}"; do [[ ${shipped[$dll]} == windows ]] && system+=("$dll"); done
echo "Windows' own DLLs they import: $(printf '%s\n' "${system[@]}" | sort | tr '\n' ' ')" >&2
# Debugging symbols stay behind: they are most of libstdc++'s size.
find "$top" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

cp "$catalogue" "$top/translations/"

cp "$root/LICENSE" "$top/LICENSE.txt"
# Debian's copyright files of the very sources built (Qt's lists the code it
# bundles: zlib, libpng, FreeType, HarfBuzz, PCRE2 and more).
licence() { cp "/usr/share/doc/$2/copyright" "$top/licenses/$1.txt"; }
licence Qt libqt6core6
cp /usr/share/common-licenses/LGPL-3 "$top/licenses/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$top/licenses/GPL-3.txt"
licence libpng libpng16-16
licence libjpeg-turbo libjpeg62-turbo
licence giflib libgif7
licence zlib libz-mingw-w64-dev
licence gcc-runtime gcc-mingw-w64-x86-64-posix-runtime
licence winpthreads mingw-w64-x86-64-dev

mkdir -p "$root/dist"
zip=$root/dist/$name.zip
rm -f "$zip"
# The last commit's time and a fixed order, so the same build gives the
# same zip.
when=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
find "$top" -exec touch -d "@$when" {} +
(cd "$stage" && find "$name" -type f | LC_ALL=C sort | zip -q -X -@ "$zip")
echo "$zip"
