#!/usr/bin/env bash
# Installs the Debian packages of the named lists that are missing, through
# sudo when not root. Quiet when everything is there.
#
#   scripts/install-deps.sh run        building and running (./run.sh)
#   scripts/install-deps.sh run test   and the tests, fuzzing, benchmarks
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($# > 0)) || { echo "usage: $0 run [test]" >&2; exit 2; }

missing=()
for list in "$@"; do
  file=$here/packages-$list.txt
  [[ -f $file ]] || { echo "error: no package list $file" >&2; exit 2; }
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
  done < "$file"
done

((${#missing[@]} == 0)) && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
