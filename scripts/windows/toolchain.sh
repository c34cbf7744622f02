#!/usr/bin/env bash
# Builds the libraries Morvane's Windows build links against, for
# x86_64-w64-mingw32, from Debian's source packages: qtbase (Core, Gui,
# Widgets, Test), libpng, libjpeg-turbo, giflib, GoogleTest and Google
# Benchmark, plus zlib and the C++ runtime DLLs from Debian's MinGW packages.
#
# The result lands outside the checkout, one folder per recipe:
#   ${MORVANE_WINDOWS_CACHE:-/var/cache/morvane/windows-toolchain}/<hash>
# where <hash> covers this script and the CMake toolchain file it builds with.
# A folder counts only once its stamp is written, after everything else, so a
# failed or interrupted run is never mistaken for a finished one.
#
# Usage: scripts/windows/toolchain.sh                 build unless built; print the prefix
#        scripts/windows/toolchain.sh --print-prefix  print the prefix; exit 1 if not built
# Progress goes to stderr, the prefix alone to stdout.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
self=$here/$(basename "${BASH_SOURCE[0]}")
toolchain_file=$(cd "$here/../../cmake" && pwd)/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
# The host tools (moc, rcc, uic) come from Debian's Qt, so the sources must be
# the same release.
qt_version=6.4.2
source_packages=(qt6-base libpng1.6 libjpeg-turbo giflib benchmark)
apt_packages=(
  cmake ninja-build dpkg-dev xz-utils
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev nasm wine wine64
  qt6-base-dev qt6-base-dev-tools libgtest-dev
)

cache_root=${MORVANE_WINDOWS_CACHE:-/var/cache/morvane/windows-toolchain}
recipe_hash=$(cat "$self" "$toolchain_file" | sha256sum | cut -c1-16)
prefix=$cache_root/$recipe_hash
stamp=$prefix/.complete

case "${1:-}" in
  --print-prefix)
    echo "$prefix"
    if [[ ! -f $stamp ]]; then
      echo "The Windows toolchain for this recipe is not built; run $self" >&2
      exit 1
    fi
    exit 0 ;;
  "") ;;
  *) echo "usage: $0 [--print-prefix]" >&2; exit 2 ;;
esac

started=$SECONDS
say() { printf '==> [%2dm%02ds] %s\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)) "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

if [[ -f $stamp ]]; then
  say "Windows toolchain already built for this recipe"
  echo "$prefix"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || die "need root or sudo for apt-get"
  sudo=(sudo)
fi

mkdir -p "$cache_root" 2>/dev/null || die "cannot create $cache_root; set MORVANE_WINDOWS_CACHE to a writable folder"
# One build per recipe at a time; a second run waits and then finds it done.
exec 9>"$cache_root/$recipe_hash.lock"
if ! flock -n 9; then
  say "Another run is building this recipe; waiting for it"
  flock 9
fi
if [[ -f $stamp ]]; then
  echo "$prefix"
  exit 0
fi

# Leftovers of runs that died: a prefix without its stamp, and work trees of
# any recipe whose lock nobody holds.
rm -rf "$prefix"
for old in "$cache_root"/.work-*; do
  [[ -d $old ]] || continue
  old_hash=${old##*/.work-}
  old_hash=${old_hash%%.*}
  if [[ $old_hash == "$recipe_hash" ]] || (flock -n 8) 8>"$cache_root/$old_hash.lock"; then
    say "Removing $old, left by a run that did not finish"
    rm -rf "$old"
  fi
done
work=$(mktemp -d "$cache_root/.work-$recipe_hash.XXXXXX")
mkdir -p "$work/logs" "$work/src" "$work/build"
# Everything installs with DESTDIR under $root, so the files already carry
# their final paths and the finished tree only has to be moved into place.
root=$work/root
stage=$root$prefix
finished=false
trap '$finished || echo "error: the Windows toolchain was not built; logs and partial files are in $work" >&2' EXIT

step=setup
# run LOG COMMAND...: the command's output goes to the log, shown only on failure.
run() {
  local log=$work/logs/$1.log
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "$step failed: $* (full log: $log)"
  fi
}

step="enable Debian source packages"
# apt-get source needs deb-src entries; copy the machine's deb entries
# (URIs, suites, components, key) rather than naming a mirror.
if ! grep -qsE '^(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
  say "Adding deb-src entries beside the machine's deb entries"
  deb822=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -f $f ]] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
           /(^|\n)Types:([^\n]*[ \t])?deb([ \t]|\n|$)/ {
             for (i = 1; i <= NF; i++)
               if ($i !~ /^#/) print ($i ~ /^Types:/ ? "Types: deb-src" : $i)
             print ""
           }' "$f"
    done
  )
  one_line=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /dev/null /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
  [[ -n $deb822$one_line ]] || die "found no Debian deb entry in /etc/apt to copy as deb-src"
  if [[ -n $deb822 ]]; then
    "${sudo[@]}" tee /etc/apt/sources.list.d/morvane-deb-src.sources <<<"$deb822" >/dev/null
  fi
  if [[ -n $one_line ]]; then
    "${sudo[@]}" tee /etc/apt/sources.list.d/morvane-deb-src.list <<<"$one_line" >/dev/null
  fi
fi

step="apt-get update"
say "Updating the package lists"
run apt "${sudo[@]}" apt-get update

step="install build packages"
missing=()
for pkg in "${apt_packages[@]}"; do
  [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true) == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  say "Installing ${missing[*]}"
  run apt "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
[[ $host_qt == "$qt_version"+* ]] || die "Debian's qt6-base-dev is $host_qt; this recipe needs Qt $qt_version host tools"

step="download sources"
cd "$work/src"
declare -A version
for pkg in "${source_packages[@]}"; do
  say "Downloading the source of $pkg"
  # Newest first; a mirror can list a security update it does not carry yet,
  # so fall back to the next version it lists.
  got=
  for v in $(apt-cache showsrc "$pkg" | awk '/^Version:/ { print $2 }' | sort -u -r -V); do
    if apt-get source --download-only "$pkg=$v" >>"$work/logs/sources.log" 2>&1; then
      got=$v
      break
    fi
    say "  $pkg $v is listed but cannot be downloaded; trying an older one"
  done
  [[ -n $got ]] || die "could not download the source of $pkg (log: $work/logs/sources.log)"
  version[$pkg]=$got
  run sources dpkg-source -x "${pkg}_${got#*:}.dsc" "$pkg"
done
[[ ${version[qt6-base]} == "$qt_version"+* ]] || die "Debian's qt6-base source is ${version[qt6-base]}, not Qt $qt_version"

jobs=$(nproc)
# cmake_build NAME SOURCE [OPTION...]: configure, build and install one CMake project.
cmake_build() {
  local name=$1 src=$2
  shift 2
  step="build $name"
  say "Building $name on $jobs cores"
  run "$name" cmake -S "$src" -B "$work/build/$name" -G Ninja --toolchain "$toolchain_file" \
    -DMORVANE_WINDOWS_PREFIX="$stage" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@"
  run "$name" cmake --build "$work/build/$name" --parallel "$jobs"
  run "$name" env DESTDIR="$root" cmake --install "$work/build/$name"
}

step="zlib"
say "Taking zlib from libz-mingw-w64-dev"
# Only the static library, so that nothing needs a zlib1.dll beside it.
mkdir -p "$stage/include" "$stage/lib" "$stage/bin"
cp /usr/$triple/include/zlib.h /usr/$triple/include/zconf.h "$stage/include/"
cp /usr/$triple/lib/libz.a "$stage/lib/"

# libpng's CMake package records zlib by full path: give it the final one.
cmake_build libpng "$work/src/libpng1.6" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

cmake_build libjpeg-turbo "$work/src/libjpeg-turbo" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm

# giflib builds with a plain Makefile meant for Unix; its library is a handful
# of C files, so compile them with a CMake list of our own.
mkdir -p "$work/src/giflib-cmake"
cat >"$work/src/giflib-cmake/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(giflib C)
set(src "$work/src/giflib")
add_library(gif STATIC
  \${src}/dgif_lib.c \${src}/egif_lib.c \${src}/gifalloc.c \${src}/gif_err.c
  \${src}/gif_font.c \${src}/gif_hash.c \${src}/openbsd-reallocarray.c \${src}/quantize.c)
install(TARGETS gif ARCHIVE DESTINATION lib)
install(FILES \${src}/gif_lib.h DESTINATION include)
EOF
cmake_build giflib "$work/src/giflib-cmake"

cmake_build googletest /usr/src/googletest -DINSTALL_GTEST=ON

# Debian's patch stops it reading the version from Git tags; hand it over.
cmake_build benchmark "$work/src/benchmark" -DGIT_VERSION="${version[benchmark]%-*}" \
  -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF

# Qt's own zlib, libpng, libjpeg, FreeType, HarfBuzz and PCRE2, so it cannot
# pick up the static ones above. Debian's tarball lacks wintab.h (tablet
# events), and the windows platform plugin of this release needs OpenGL on
# (dynamic: it loads opengl32 or a software fallback when run) and Direct2D on
# (without it, QtGui leaves out the DirectWrite font database the plugin uses).
cmake_build qtbase "$work/src/qt6-base" -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF

step="finish"
say "Adding the C++ runtime DLLs"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  path=$($triple-g++-posix -print-file-name=$dll)
  [[ -f $path ]] || die "cannot find $dll beside $triple-g++-posix"
  cp "$path" "$stage/bin/"
done

# What went in, for whoever wonders later.
{
  for pkg in "${source_packages[@]}"; do echo "$pkg ${version[$pkg]} (Debian source)"; done
  echo "googletest $(dpkg-query -W -f='${Version}' libgtest-dev) (libgtest-dev)"
  echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) (libz-mingw-w64-dev)"
  echo "compiler $($triple-g++-posix --version | head -n 1)"
} >"$stage/versions.txt"

# A path into the work tree would break once it is gone. Only CMake and
# pkg-config files count: qmake's .prl and .pri files name Qt's build tree
# by design, and nothing here reads them.
if grep -rlF "$work" "$stage" --include='*.cmake' --include='*.pc' >"$work/logs/stray-paths.log"; then
  die "installed files refer to the work tree: $(head -n 3 "$work/logs/stray-paths.log" | tr '\n' ' ')"
fi

mv "$stage" "$prefix"
cp "$prefix/versions.txt" "$stamp"
finished=true
rm -rf "$work"
say "Windows toolchain built in $prefix"
echo "$prefix"
