#!/bin/bash
# Peak memory of morvane-convert on JPEGs made to cost memory: progressive,
# multi-scan, CMYK and 4:4:4 files of large sides and flat content (made by
# flat-jpeg in a few megabytes at most), each printed with its exit status
# and what morvane-convert says about it, as a Markdown table.
#
#   bench/hostile_jpegs.sh [BUILD]    BUILD: a build with MORVANE_BENCH=ON
#                                     (default build/bench)
#
# Memory is GNU time's peak resident set of one run, in MiB. What libjpeg
# keeps of a progressive or multi-scan file is 2 bytes for every sample of
# every component, rounded up to whole blocks.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/bench}" && pwd)
convert_tool=$build/icon/morvane-convert
flat_jpeg=$build/bench/flat-jpeg
for tool in "$convert_tool" "$flat_jpeg"; do
  [ -x "$tool" ] || { echo "hostile_jpegs.sh: $tool is missing: build $build first" >&2; exit 1; }
done
command -v /usr/bin/time > /dev/null || { echo "hostile_jpegs.sh: /usr/bin/time is missing (scripts/packages-test.txt)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# size colours layout sampling
pictures=(
  "7900x7900 cmyk progressive 1x1"
  "8192x8192 ycc progressive 1x1"
  "8192x8192 ycc progressive 2x2"
  "8200x8200 ycc progressive 2x2"
  "5792x5792 ycc progressive 1x1"
  "32768x2048 grey progressive 1x1"
  "22500x33300 ycc progressive 1x1"
  "22500x33300 ycc baseline 2x2"
  "8192x8192 ycc scans 1x1"
  "32768x32768 cmyk scans 1x1"
  "32768x32768 cmyk baseline 1x1"
)

echo "| picture | file | peak MiB | exit | morvane-convert says |"
echo "|---|---:|---:|---:|---|"
for picture in "${pictures[@]}"; do
  read -r size colours layout sampling <<< "$picture"
  name="${size}_${colours}_${layout}_${sampling}.jpg"
  "$flat_jpeg" "$size" "$colours" "$layout" "$sampling" "$scratch/$name"
  status=0
  /usr/bin/time -f %M -o "$scratch/memory" \
    "$convert_tool" --format=16,32 "$scratch/$name" "$scratch/icon.ico" 2> "$scratch/said" || status=$?
  said=$(sed -e "s|$scratch/||" "$scratch/said")
  kib=$(tail -n 1 "$scratch/memory")
  bytes=$(stat -c %s "$scratch/$name")
  printf "| %s %s %s %s | %s KiB | %s | %s | %s |\n" "$size" "$colours" "$layout" "$sampling" \
    "$((bytes / 1024))" "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')" "$status" "${said:-(written)}"
  rm -f "$scratch/$name"
done
