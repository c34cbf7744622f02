#!/usr/bin/env bash
# Draws the build targets and what each links as docs/targets.png: the
# layers, with every arrow pointing down. Needs graphviz's dot.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS OFF)
set(GRAPHVIZ_GENERATE_PER_TARGET OFF)
set(GRAPHVIZ_GENERATE_DEPENDERS OFF)
OPTIONS
cmake -S "$top" -B "$work" -G Ninja -DMORVANE_TESTS=OFF --graphviz="$work/targets.dot" > /dev/null
# Without CMake's legend, which explains shapes this picture does not need.
sed '/subgraph clusterLegend/,/^}/d' "$work/targets.dot" > "$work/plain.dot"
dot -Tpng -Gdpi=96 "$work/plain.dot" -o "$top/docs/targets.png"
echo "docs/targets.png"
