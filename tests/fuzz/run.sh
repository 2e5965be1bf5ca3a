#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (when it is installed) and runs each
# for a few seconds: a bounded smoke run, not a fuzzing campaign.
# Usage: tests/fuzz/run.sh <build folder> [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$1"
seconds="${2:-5}"
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; skipped"
    exit 0
fi
mkdir -p "$out"
cxx=(clang++)
command -v ccache >/dev/null 2>&1 && cxx=(ccache clang++)
flags=(-std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

# Each target with the engine sources it needs, listed by name.
declare -A targets=(
    [protocolo_fuzz]="tests/fuzz/protocolo_fuzz.cpp src/rede/protocolo.cpp src/rede/catalogo.cpp engine/core/variant.cpp"
    [channel_datagram_fuzz]="tests/fuzz/channel_datagram_fuzz.cpp engine/net/channel_link.cpp"
    [rpc_call_fuzz]="tests/fuzz/rpc_call_fuzz.cpp engine/net/rpc_table.cpp engine/net/wire_value.cpp engine/core/utf8.cpp engine/core/variant.cpp"
)
for name in $(printf '%s\n' "${!targets[@]}" | sort); do
    # shellcheck disable=SC2086
    "${cxx[@]}" "${flags[@]}" ${targets[$name]} -o "$out/$name"
    mkdir -p "$out/$name.corpus"
    "$out/$name" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -print_final_stats=0 \
        "$out/$name.corpus" 2>"$out/$name.log" || { tail -40 "$out/$name.log"; exit 1; }
    echo "fuzz: $name ok ($(grep -c '' "$out/$name.log") log lines)"
done
