#!/usr/bin/env bash
# Installs the Debian packages Quorim builds and tests with; does nothing when
# every one is already there, so run.sh and test.sh can call it every time.
# Extra package names given as arguments are installed too (test.sh adds the
# tools its tests drive).
set -euo pipefail

PACOTES=(
    g++ cmake ninja-build pkg-config ccache
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libzip-dev zlib1g-dev
    fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    "$@"
)

faltando=()
for p in "${PACOTES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        faltando+=("$p")
    fi
done

[ ${#faltando[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${faltando[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${faltando[@]}"
