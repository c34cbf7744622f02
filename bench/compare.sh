#!/bin/bash
# Whole-process times and peak memory of morvane-convert against the peers
# and floors on the same pictures, printed as Markdown tables.
#
#   bench/compare.sh [BUILD]    BUILD: a build with MORVANE_BENCH=ON
#                               (default build/bench, Release)
#   ROUNDS=7  measured rounds after one warm-up round
#   STARTUP_ROUNDS=31  the same for the start-up, whose runs are short
#   CPUS=0-3  run everything on these processors (taskset), the start-up on
#             the first of them; empty for all
#   ONLY=startup  the start-up table alone
#   BEFORE=DIR  a build of an earlier commit: each table then has its
#               morvane-convert too, just below this one, so a change is
#               measured before and after in the same rounds
#   PICTURES=DIR  the pictures (made there by make_pictures.sh when missing;
#                 default BUILD/bench/pictures)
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
startup_rounds=${STARTUP_ROUNDS:-31}
cpus=${CPUS-0-3}
one_cpu=${cpus%%[-,]*}

convert_tool=$build/icon/morvane-convert
png_decode=$build/bench/png-full-decode
first_paint=$build/bench/first-paint
pictures=${PICTURES:-$build/bench/pictures}
for tool in "$convert_tool" "$png_decode"; do
  [ -x "$tool" ] || { echo "compare.sh: $tool is missing: build $build first" >&2; exit 1; }
done
before=
if [ -n "${BEFORE:-}" ]; then
  before=$(cd "$BEFORE" && pwd)/icon/morvane-convert
  [ -x "$before" ] || { echo "compare.sh: $before is missing: build $BEFORE first" >&2; exit 1; }
fi
for tool in vipsthumbnail djpeg jpegtran giftopnm bmptopnm pcxtoppm /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "compare.sh: $tool is missing (scripts/packages-test.txt)" >&2; exit 1; }
done
# The real ImageMagick, not a wrapper script in front of it.
im=${MAGICK:-$(command -v magick || true)}
[ -n "$im" ] || im=/usr/bin/convert

# The start-up table needs no pictures.
[ "${ONLY:-}" = startup ] || "$here/make_pictures.sh" "$pictures"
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
# morvane-convert's, the others its peers. With BEFORE, the first command is
# run by the earlier build's morvane-convert too, as the second row.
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
      if [ -n "$before" ] && (( ${#labels[@]} == 1 )); then
        labels+=("$label, before")
        commands+=("$(printf '%q ' "$before" "${current[@]:1}")")
      fi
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
echo "compare.sh: $rounds rounds after a warm-up (the start-up $startup_rounds)${pin:+, on processors $cpus}; $(date -u +%Y-%m-%d)"

title() {  # title FILE KIND: "name (WxH KIND, size)"
  local size
  size=$(identify -format '%wx%h' "$1" 2> /dev/null || echo '?')
  echo "$(basename "$1") ($size $2, $(du -hL --apparent-size "$1" | cut -f1))"
}

# against_peers TITLE PICTURE LABEL COMMAND... [-- LABEL COMMAND...]:
# morvane-convert on the picture against vipsthumbnail and ImageMagick,
# then the rows given (the floors).
against_peers() {
  local title=$1 in=$2
  shift 2
  compare "$title" \
    "morvane-convert --format=16,32" "$convert_tool" --format=16,32 "$in" "$out.ico" -- \
    "vipsthumbnail --size 32x32!" vipsthumbnail "$in" --size '32x32!' -o "$out.png" -- \
    "convert -resize 32x32! (ImageMagick)" "$im" "$in" -resize '32x32!' "$out.ico" -- \
    "$@"
}

if [ "${ONLY:-}" != startup ]; then
  for picture in photo.jpg photo_progressive.jpg small.jpg; do
    in=$pictures/$picture
    kind="JPEG, quality 90"
    [ "$picture" = photo_progressive.jpg ] && kind="progressive JPEG, quality 90"
    against_peers "$(title "$in" "$kind")" "$in" \
      "convert, jpeg:size=64x64 hint" "$im" -define jpeg:size=64x64 "$in" -resize '32x32!' "$out.ico" -- \
      "djpeg -scale 1/8" djpeg -scale 1/8 "$in"
  done

  for picture in photo_rgb.png photo_rgba.png photo_interlaced.png photo_16.png square.png; do
    in=$pictures/$picture
    case $picture in
      photo_rgba.png) kind="RGBA PNG" ;;
      photo_interlaced.png) kind="RGB PNG, interlaced" ;;
      photo_16.png) kind="16-bit RGB PNG" ;;
      *) kind="RGB PNG" ;;
    esac
    against_peers "$(title "$in" "$kind")" "$in" "libpng full decode" "$png_decode" "$in"
  done

  for picture in big.gif big.bmp big_rle.bmp; do
    in=$pictures/$picture
    case $picture in
      big.gif) kind=GIF netpbm=giftopnm ;;
      big.bmp) kind="24-bit BMP" netpbm=bmptopnm ;;
      big_rle.bmp) kind="RLE8 BMP" netpbm=bmptopnm ;;
    esac
    against_peers "$(title "$in" "$kind")" "$in" "$netpbm (netpbm)" "$netpbm" "$in"
  done

  for picture in photo.pcx big_256.pcx; do
    in=$pictures/$picture
    kind="24-bit PCX"
    [ "$picture" = big_256.pcx ] && kind="256-colour PCX"
    compare "$(title "$in" "$kind")" \
      "morvane-convert --format=16,32" "$convert_tool" --format=16,32 "$in" "$out.ico" -- \
      "convert -resize 32x32! (ImageMagick)" "$im" "$in" -resize '32x32!' "$out.ico" -- \
      "pcxtoppm (netpbm)" pcxtoppm "$in"
  done

  # Two pictures, the 32x32 image from the second: against each alone, and
  # the floor of decoding both in turn.
  first=$pictures/photo_rgb.png second=$pictures/second.png
  compare "--second: photo_rgb.png and second.png (6000x4000 RGB PNGs)" \
    "morvane-convert --format=16,32 --second" "$convert_tool" --format=16,32 "--second=$second" "$first" "$out.ico" -- \
    "morvane-convert --format=16,32 photo_rgb.png" "$convert_tool" --format=16,32 "$first" "$out.ico" -- \
    "morvane-convert --format=16,32 second.png" "$convert_tool" --format=16,32 "$second" "$out.ico" -- \
    "libpng full decode of both, in turn" sh -c '"$0" "$1" && "$0" "$2"' "$png_decode" "$first" "$second"

  # Every size Windows draws, from one 24 MP photo: against the two-size
  # icon of the same photo, and ImageMagick resizing to the same sizes, with
  # and without a hint to let libjpeg scale (to at least 256 x 256). An
  # earlier build (BEFORE) may not know --sizes, so it sits these out.
  kept_before=$before
  before=
  all=16,20,24,32,40,48,64,96,128,256
  in=$pictures/photo.jpg
  compare "$(title "$in" "JPEG, quality 90"), all ten sizes" \
    "morvane-convert --sizes=$all" "$convert_tool" --sizes=$all "$in" "$out.ico" -- \
    "morvane-convert --format=16,32" "$convert_tool" --format=16,32 "$in" "$out.ico" -- \
    "convert, jpeg:size=256x256 hint, auto-resize" "$im" -define jpeg:size=256x256 "$in" \
      -define icon:auto-resize=256,128,96,64,48,40,32,24,20,16 "$out.ico" -- \
    "convert, auto-resize (ImageMagick)" "$im" "$in" -define icon:auto-resize=256,128,96,64,48,40,32,24,20,16 "$out.ico"

  # A folder of 100 photos (3000 x 2000) to icons of every size: all at once
  # with --output-dir, on the processors given (four by default) and on one,
  # against one process after another.
  photos=("$pictures"/photos/*.jpg)
  one_by_one() {  # one_by_one TOOL OUT PICTURE...: a process for each picture, in turn
    local tool=$1 out=$2
    shift 2
    for picture in "$@"; do "$tool" --sizes=$all "$picture" "$out" || return 1; done
  }
  export -f one_by_one
  export all
  compare "${#photos[@]} photos of 3000x2000 (JPEG, quality 90), all ten sizes" \
    "morvane-convert --output-dir${cpus:+ (processors $cpus)}" "$convert_tool" --sizes=$all \
      --output-dir="$scratch" "${photos[@]}" -- \
    "morvane-convert --output-dir on one processor" taskset -c "${one_cpu:-0}" "$convert_tool" \
      --sizes=$all --output-dir="$scratch" "${photos[@]}" -- \
    "one morvane-convert after another" bash -c 'one_by_one "$@"' - "$convert_tool" "$out.ico" "${photos[@]}"
  before=$kept_before
fi


# The start-up, timed from the process's start to its first paint (which
# first-paint prints), not to its exit: on one processor, the kinds in turn,
# the order reversed every other round, and each ratio taken within a round
# (the median of the rounds' ratios), so that a change in the machine's
# load falls on both sides of it.
startup() {  # startup FILE FIRST_PAINT ARGS...: one run; appends "microseconds kilobytes"
  local file=$1
  shift
  local start painted
  start=$EPOCHREALTIME
  painted=$("${startup_pin[@]}" /usr/bin/time -f %M -o "$scratch/memory" "$@" 2> /dev/null | cut -d' ' -f1)
  echo "$(( painted - ${start/./} )) $(tail -n 1 "$scratch/memory")" >> "$file"
}

# ratios A B: the quartiles "p25 median p75" of column 1 of A over B, line by line (round by round)
ratios() {
  paste -d' ' <(cut -d' ' -f1 "$1") <(cut -d' ' -f1 "$2") | awk '{ print $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.2f %.2f %.2f\n", v[int((NR + 3) / 4)], v[int((NR + 1) / 2)], v[int((3 * NR + 3) / 4)] }'
}

startup_pin=()
[ -n "$cpus" ] && command -v taskset > /dev/null && startup_pin=(taskset -c "$one_cpu")
before_paint=
[ -n "${BEFORE:-}" ] && [ -x "$BEFORE/bench/first-paint" ] && before_paint=$BEFORE/bench/first-paint
if [ -x "$first_paint" ]; then
  export QT_QPA_PLATFORM=offscreen
  size=$("$first_paint" main 2> /dev/null | cut -d' ' -f2,3)
  kinds=("main" "text $size" "minimal $size")
  labels=("the main window" "a window of that size with one line of Chinese text"
          "a bare Qt window of that size")
  paints=("$first_paint" "$first_paint" "$first_paint")
  if [ -n "$before_paint" ]; then
    kinds+=(main)
    labels+=("the main window, before")
    paints+=("$before_paint")
  fi
  n=${#kinds[@]}
  rm -f "$scratch"/result.*
  for (( r = 0; r <= startup_rounds; r++ )); do
    for (( k = 0; k < n; k++ )); do
      i=$(( r % 2 ? k : n - 1 - k ))
      target=$scratch/result.$i
      (( r == 0 )) && target=$scratch/warmup
      # shellcheck disable=SC2086  # the kind's words are its arguments
      startup "$target" "${paints[i]}" ${kinds[i]}
    done
  done
  echo
  echo "**start to first paint (offscreen, ${size/ /x} window; $startup_rounds rounds${startup_pin:+ on processor $one_cpu})**"
  echo
  echo "| command | median ms | peak MB | main ÷ it, time (median of the rounds) | middle half of the rounds |"
  echo "|---|---:|---:|---:|---:|"
  for i in 0 3 1 2; do
    (( i < n )) || continue
    read -r low mid high <<< "$(ratios "$scratch/result.0" "$scratch/result.$i")"
    # The ratios against the anchor (what any window showing Chinese text
    # costs: the fonts) and against the main window before.
    if (( i == 0 || i == 2 )); then low='' mid='' high=''; fi
    awk -v l="${labels[i]}" -v t="$(median "$scratch/result.$i" 1)" -v m="$(median "$scratch/result.$i" 2)" \
      -v r="$mid" -v q="${low:+$low-$high}" 'BEGIN { printf "| %s | %.1f | %.1f | %s | %s |\n", l, t / 1000, m / 1024, r, q }'
  done
fi
