#!/usr/bin/env bash
# Installs what is missing, builds a test tree with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"

# Tiled, the map editor, re-saves our maps in the map round-trip test.
scripts/install-deps.sh tiled

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# A warning fails the build here, whatever an older cache of the tree says.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIM_SANITIZE=ON -DQUORIM_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/test

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A short bounded run of each libFuzzer target, before the tests so that
# CTest's summary is the last thing said.
tests/fuzz/run.sh build/fuzz 5

cd build/test
# QUORIM_TEST_JOBS lets several builds share one machine.
ctest --output-on-failure -j "${QUORIM_TEST_JOBS:-$(nproc)}"

