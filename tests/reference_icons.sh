#!/usr/bin/env bash
# Every fixture picture, in every format, still converts to the bytes it
# converted to when the list was made: converted.sha256 holds their digests.
# Usage: reference_icons.sh MORVANE-CONVERT DATA-DIR [RUNNER...]
set -euo pipefail
convert=$1 data=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failed=0 checked=0
while read -r digest format picture; do
  "$@" "$convert" --format="$format" "$data/$picture" "$out/icon.ico"
  actual=$(sha256sum < "$out/icon.ico" | cut -c1-64)
  if [[ $actual != "$digest" ]]; then
    echo "changed: --format=$format $picture" >&2
    failed=1
  fi
  checked=$((checked + 1))
done < "$data/reference/converted.sha256"
echo "$checked conversions checked"
exit "$failed"
