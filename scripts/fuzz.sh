#!/usr/bin/env bash
# Builds the decoder fuzz targets (clang, libFuzzer, ASan, UBSan) in
# build/fuzz, replays every file of tests/data/crashers/ through every target,
# then fuzzes each target from a corpus seeded with the test fixtures.
# Fails on any crash, leak, time-out or oversized allocation.
#
#   scripts/fuzz.sh [--brief]       15 seconds per target (what ./test.sh runs)
#   scripts/fuzz.sh --long SECONDS  SECONDS per target, one after another
#
# The corpora grow in build/fuzz/corpus/<target>/ from run to run; a failing
# input is saved as build/fuzz/artifacts/<target>-crash-..., to be minimised
# with -minimize_crash=1 into tests/data/crashers/ with a line in its README.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=15
case "${1:---brief}" in
  --brief) ;;
  --long) seconds=${2:?"--long needs a number of seconds"} ;;
  *) echo "usage: $0 [--brief | --long SECONDS]" >&2; exit 2 ;;
esac

scripts/install-deps.sh run test

build=build/fuzz
targets=(png jpeg jpeg_scans bmp ico gif pcx picture stretched)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVANE_FUZZ=ON -DMORVANE_GUI=OFF -DMORVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

options=(-malloc_limit_mb=256 -rss_limit_mb=2048 -timeout=10)
mkdir -p "$build/artifacts"

crashers=()
for file in tests/data/crashers/*; do
  [[ -f $file && $(basename "$file") != README* ]] && crashers+=("$file")
done
if ((${#crashers[@]} > 0)); then
  echo "Replaying ${#crashers[@]} crashers through each target"
  for target in "${targets[@]}"; do
    "$build/tests/fuzz/fuzz_$target" "${options[@]}" "${crashers[@]}" >"$build/replay-$target.log" 2>&1 ||
      { cat "$build/replay-$target.log"; echo "fuzz_$target failed on a crasher" >&2; exit 1; }
  done
fi

for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  # Seeds: the fixtures of the target's own format (all of them through the
  # dispatcher), and the crashers.
  if [[ $target == picture || $target == stretched ]]; then
    seeds=(tests/data/*/)
  else
    seeds=(tests/data/"${target%%_*}"/ tests/data/crashers/)
  fi
  # Named by their SHA-1, as libFuzzer names what it adds.
  while IFS= read -r -d '' file; do
    cp "$file" "$corpus/$(sha1sum <"$file" | cut -c1-40)"
  done < <(find "${seeds[@]}" -maxdepth 1 -type f ! -name 'README*' ! -name '*.sh' -print0)

  echo "fuzz_$target: ${seconds}s from $(find "$corpus" -type f | wc -l) inputs"
  log=$build/fuzz-$target.log
  if ! "$build/tests/fuzz/fuzz_$target" "${options[@]}" -max_total_time="$seconds" \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is in $build/artifacts/" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "  ${runs:-?} runs, corpus now $(find "$corpus" -type f | wc -l) inputs"
done
echo "Fuzzing found nothing"
