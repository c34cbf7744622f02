#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exit status: the tests'.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

cmake --preset linux
cmake --build --preset linux
ctest --preset linux -j "$(nproc)"
