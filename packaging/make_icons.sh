#!/usr/bin/env bash
# Makes the menu icons (hicolor PNGs) from the window icon's artwork.
# Run once after the artwork changes and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48; do
  convert "../assets/window_icon.ico[0]" -filter Box -resize "${size}x${size}" \
    -strip "PNG32:icons/${size}.png"
done
