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
for arg in "$@"; do
    if [ "$arg" = "--servidor" ]; then
        # The first start on a machine makes the server's key and certificate;
        # later ones keep them, and put the certificate in this build's game
        # data so the client built beside it trusts this server.
        cmake --build build/release --target gerar_certificado
        build/release/gerar_certificado --se-faltar
    fi
done
exec build/release/quorim "$@"
