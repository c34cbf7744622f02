#!/bin/bash
# Whole-process times and peak memory of morvane-convert against the peers
# and floors on the same pictures, printed as Markdown tables.
#
#   bench/compare.sh [BUILD]    BUILD: a build with MORVANE_BENCH=ON
#                               (default build/bench, Release)
#   ROUNDS=7  measured rounds after one warm-up round
#   CPUS=0-3  run everything on these processors (taskset); empty for all
#
# Each round runs every command of a picture once, in turn (A B C A B C),
# so a change in the machine's load falls on all of them alike. Times are
# wall-clock medians, memory is the median of GNU time's peak resident set.
# The ratios are morvane-convert's figure divided by the peer's: below 1
# means morvane-convert is faster (or smaller).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/bench}" && pwd)
rounds=${ROUNDS:-7}
cpus=${CPUS-0-3}

convert_tool=$build/icon/morvane-convert
png_decode=$build/bench/png-full-decode
first_paint=$build/bench/first-paint
pictures=$build/bench/pictures
for tool in "$convert_tool" "$png_decode"; do
  [ -x "$tool" ] || { echo "compare.sh: $tool is missing: build $build first" >&2; exit 1; }
done
for tool in vipsthumbnail djpeg giftopnm bmptopnm /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "compare.sh: $tool is missing (scripts/packages-test.txt)" >&2; exit 1; }
done
# The real ImageMagick, not a wrapper script in front of it.
im=${MAGICK:-$(command -v magick || true)}
[ -n "$im" ] || im=/usr/bin/convert

"$here/make_pictures.sh" "$pictures"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

pin=()
[ -n "$cpus" ] && command -v taskset > /dev/null && pin=(taskset -c "$cpus")

# run FILE COMMAND...: one run; appends "milliseconds kilobytes" to FILE.
run() {
  local file=$1
  shift
  local start end
  start=$EPOCHREALTIME
  if ! "${pin[@]}" /usr/bin/time -f %M -o "$scratch/memory" "$@" > /dev/null 2> "$scratch/errors"; then
    echo "compare.sh: failed: $*" >&2
    cat "$scratch/errors" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  echo "$(( (${end/./} - ${start/./}) )) $(tail -n 1 "$scratch/memory")" >> "$file"
}

median() {  # median of column $2 of file $1
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# compare TITLE LABEL COMMAND -- LABEL COMMAND -- ...: the first command is
# morvane's, the others its peers. Commands are words, with IN for the picture.
compare() {
  local title=$1
  shift
  local labels=() commands=() current=()
  local label=$1
  shift
  for word in "$@" --; do
    if [ "$word" = -- ]; then
      labels+=("$label")
      commands+=("$(printf '%q ' "${current[@]}")")
      current=()
      label=
    elif [ -z "$label" ]; then
      label=$word
    else
      current+=("$word")
    fi
  done
  local n=${#commands[@]} r i
  rm -f "$scratch"/result.*
  for (( r = 0; r <= rounds; r++ )); do
    for (( i = 0; i < n; i++ )); do
      if (( r == 0 )); then
        eval "run $scratch/warmup ${commands[i]}"
      else
        eval "run $scratch/result.$i ${commands[i]}"
      fi
    done
  done
  local ownTime ownMemory
  ownTime=$(median "$scratch/result.0" 1)
  ownMemory=$(median "$scratch/result.0" 2)
  echo
  echo "**$title**"
  echo
  echo "| command | median ms | peak MB | morvane ÷ it, time | morvane ÷ it, memory |"
  echo "|---|---:|---:|---:|---:|"
  for (( i = 0; i < n; i++ )); do
    local t m
    t=$(median "$scratch/result.$i" 1)
    m=$(median "$scratch/result.$i" 2)
    if (( i == 0 )); then
      awk -v l="${labels[i]}" -v t="$t" -v m="$m" 'BEGIN { printf "| %s | %.1f | %.1f | | |\n", l, t / 1000, m / 1024 }'
    else
      awk -v l="${labels[i]}" -v t="$t" -v m="$m" -v ot="$ownTime" -v om="$ownMemory" \
        'BEGIN { printf "| %s | %.1f | %.1f | %.2f | %.2f |\n", l, t / 1000, m / 1024, ot / t, om / m }'
    fi
  done
}

out=$scratch/out
echo "compare.sh: $rounds rounds after a warm-up${pin:+, on processors $cpus}; $(date -u +%Y-%m-%d)"

title() {  # title FILE KIND: "name (WxH KIND, size)"
  local size
  size=$(identify -format '%wx%h' "$1" 2> /dev/null || echo '?')
  echo "$(basename "$1") ($size $2, $(du -h --apparent-size "$1" | cut -f1))"
}

for picture in photo.jpg small.jpg; do
  in=$pictures/$picture
  compare "$(title "$in" "JPEG, quality 90")" \
    "morvane-convert --format=16,32" "$convert_tool" --format=16,32 "$in" "$out.ico" -- \
    "vipsthumbnail --size 32x32!" vipsthumbnail "$in" --size '32x32!' -o "$out.png" -- \
    "convert -resize 32x32! (ImageMagick)" "$im" "$in" -resize '32x32!' "$out.ico" -- \
    "convert, jpeg:size=64x64 hint" "$im" -define jpeg:size=64x64 "$in" -resize '32x32!' "$out.ico" -- \
    "djpeg -scale 1/8" djpeg -scale 1/8 "$in"
done

for picture in photo_rgb.png photo_rgba.png square.png; do
  in=$pictures/$picture
  kind="RGB PNG"
  [ "$picture" = photo_rgba.png ] && kind="RGBA PNG"
  compare "$(title "$in" "$kind")" \
    "morvane-convert --format=16,32" "$convert_tool" --format=16,32 "$in" "$out.ico" -- \
    "vipsthumbnail --size 32x32!" vipsthumbnail "$in" --size '32x32!' -o "$out.png" -- \
    "convert -resize 32x32! (ImageMagick)" "$im" "$in" -resize '32x32!' "$out.ico" -- \
    "libpng full decode" "$png_decode" "$in"
done

for picture in big.gif big.bmp; do
  in=$pictures/$picture
  netpbm=giftopnm
  [ "$picture" = big.bmp ] && netpbm=bmptopnm
  kind=GIF
  [ "$picture" = big.bmp ] && kind="24-bit BMP"
  compare "$(title "$in" "$kind")" \
    "morvane-convert --format=16,32" "$convert_tool" --format=16,32 "$in" "$out.ico" -- \
    "vipsthumbnail --size 32x32!" vipsthumbnail "$in" --size '32x32!' -o "$out.png" -- \
    "convert -resize 32x32! (ImageMagick)" "$im" "$in" -resize '32x32!' "$out.ico" -- \
    "$netpbm (netpbm)" "$netpbm" "$in"
done

# The start-up, timed from the process's start to its first paint (which
# first-paint prints), not to its exit.
startup() {  # startup FILE ARGS...: one run; appends "microseconds kilobytes"
  local file=$1
  shift
  local start painted
  start=$EPOCHREALTIME
  painted=$("${pin[@]}" /usr/bin/time -f %M -o "$scratch/memory" "$first_paint" "$@" 2> /dev/null | cut -d' ' -f1)
  echo "$(( painted - ${start/./} )) $(tail -n 1 "$scratch/memory")" >> "$file"
}

if [ -x "$first_paint" ]; then
  export QT_QPA_PLATFORM=offscreen
  size=$("$first_paint" main 2> /dev/null | cut -d' ' -f2,3)
  rm -f "$scratch"/result.*
  for (( r = 0; r <= rounds; r++ )); do
    target=$scratch/result
    (( r == 0 )) && target=$scratch/warmup
    startup "$target.0" main
    startup "$target.1" minimal $size
  done
  own=$(median "$scratch/result.0" 1)
  bare=$(median "$scratch/result.1" 1)
  echo
  echo "**start to first paint (offscreen, ${size/ /x} window)**"
  echo
  echo "| command | median ms | peak MB | main ÷ bare, time |"
  echo "|---|---:|---:|---:|"
  awk -v t="$own" -v m="$(median "$scratch/result.0" 2)" \
    'BEGIN { printf "| the main window | %.1f | %.1f | |\n", t / 1000, m / 1024 }'
  awk -v t="$bare" -v m="$(median "$scratch/result.1" 2)" -v o="$own" \
    'BEGIN { printf "| a bare Qt window of that size | %.1f | %.1f | %.2f |\n", t / 1000, m / 1024, o / t }'
fi
