#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exit status: the tests'.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run test

cmake --preset linux
cmake --build --preset linux
status=0
ctest --preset linux -j "$(nproc)" || status=$?
# The decoders under the fuzzer: every old crasher replayed, then a short run
# of each target. Either failing fails the whole run.
scripts/fuzz.sh --brief || status=$?
exit "$status"
