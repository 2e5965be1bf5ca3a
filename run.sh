#!/usr/bin/env bash
# Installs what is missing, builds a release tree and starts Quorim.
# With no arguments it starts the solo game; "./run.sh --servidor" starts the server.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build/release --target quorim

if [ $# -eq 0 ]; then
    set -- --local-test
fi
exec build/release/quorim "$@"
