#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exit status: the tests'.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
