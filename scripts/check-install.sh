#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR and validates the desktop entry
# and the metainfo there; any warning fails. Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
(cd "$dest" && find . -type f | sort)

out=$(desktop-file-validate "$dest"/usr/share/applications/*.desktop 2>&1) || { echo "$out"; exit 1; }
[[ -z "$out" ]] || { echo "desktop-file-validate: $out"; exit 1; }
out=$(appstreamcli validate --no-net --explain "$dest"/usr/share/metainfo/*.metainfo.xml 2>&1) || { echo "$out"; exit 1; }
if grep -qE '^(W|E):' <<<"$out"; then echo "$out"; exit 1; fi
echo "install tree validates"
