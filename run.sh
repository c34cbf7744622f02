#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "morvane: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it in a desktop session or under xvfb-run." >&2
  exit 1
fi

scripts/install-deps.sh run

cmake --preset linux-release >/dev/null
cmake --build --preset linux-release
exec build/release/app/morvane "$@"
