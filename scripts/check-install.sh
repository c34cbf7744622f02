#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR, validates the desktop entry and
# the metainfo there, formats the manual pages and composes the software
# catalogue from the tree as a distribution would; any warning fails. Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
dest=$(mktemp -d)
catalogue=$(mktemp -d)
trap 'rm -rf "$dest" "$catalogue"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
(cd "$dest" && find . -type f | sort)

out=$(desktop-file-validate "$dest"/usr/share/applications/*.desktop 2>&1) || { echo "$out"; exit 1; }
[[ -z "$out" ]] || { echo "desktop-file-validate: $out"; exit 1; }
out=$(appstreamcli validate --no-net --explain "$dest"/usr/share/metainfo/*.metainfo.xml 2>&1) || { echo "$out"; exit 1; }
if grep -qE '^(W|E):' <<<"$out"; then echo "$out"; exit 1; fi

# The manual pages format without a warning.
for page in "$dest"/usr/share/man/man1/*.1; do
  out=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || { echo "$page: $out"; exit 1; }
  [[ -z "$out" ]] || { echo "$page: $out"; exit 1; }
done

# A software centre lists only an entry with an icon of 64 pixels or more.
out=$(appstreamcli compose --no-color --no-net --print-report=full --origin=morvane \
        --result-root="$catalogue" "$dest" 2>&1) || { echo "$out"; exit 1; }
if grep -qE '^ *(W|E):' <<<"$out"; then echo "$out"; exit 1; fi
entry=$(zcat "$catalogue"/usr/share/swcatalog/xml/morvane.xml.gz)
if ! grep -q '<id>org.morvane.Morvane</id>' <<<"$entry" || ! grep -q '<icon type="cached" width="64"' <<<"$entry"; then
  echo "appstreamcli compose made no entry with a 64-pixel icon:"; echo "$entry"; exit 1
fi
echo "install tree validates"
