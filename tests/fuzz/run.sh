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
# The game's own warnings, and none let through, as in the test tree.
flags+=(-Wall -Wextra -Wshadow -Wconversion -Wold-style-cast -Wsuggest-override -Werror)

# Each target with the engine sources it needs, listed by name, and the
# libraries it links.
declare -A targets=(
    [protocolo_fuzz]="tests/fuzz/protocolo_fuzz.cpp src/rede/protocolo.cpp src/rede/catalogo.cpp engine/core/variant.cpp"
    [channel_datagram_fuzz]="tests/fuzz/channel_datagram_fuzz.cpp engine/net/channel_link.cpp"
    [rpc_call_fuzz]="tests/fuzz/rpc_call_fuzz.cpp engine/net/rpc_table.cpp engine/net/wire_value.cpp engine/core/variant.cpp engine/core/utf8.cpp"
    [tiled_map_fuzz]="tests/fuzz/tiled_map_fuzz.cpp engine/world2d/tiled_map_loader.cpp engine/world2d/scene_registry.cpp
        engine/world2d/tiled_object.cpp engine/world2d/tile_map_layer.cpp engine/world2d/tile_set.cpp
        engine/world2d/tile_set_atlas_source.cpp engine/world2d/tile_data.cpp engine/world2d/collision_shape_2d.cpp
        engine/os/game_fs.cpp engine/os/files.cpp engine/os/os.cpp engine/os/system_os.cpp engine/os/rng.cpp
        engine/os/clock.cpp engine/os/system_clock.cpp engine/core/variant.cpp engine/core/log.cpp engine/core/node.cpp
        engine/core/object.cpp engine/core/scene_tree.cpp engine/core/scene_tree_timer.cpp engine/core/message_queue.cpp
        engine/core/tween.cpp engine/render/node2d.cpp engine/render/canvas_item.cpp -lzip -lz"
    [definition_fuzz]="tests/fuzz/definition_fuzz.cpp src/core/definition_loader.cpp src/core/definition_reader.cpp
        src/core/ability_data.cpp src/core/attack_data.cpp src/core/character_class.cpp src/core/consumable_data.cpp
        src/core/equipment_data.cpp src/core/item_data.cpp src/core/loot_entry.cpp src/core/loot_table.cpp
        src/core/monster_behavior_data.cpp src/core/monster_data.cpp src/core/npc_data.cpp src/core/progression_data.cpp
        src/core/shop_data.cpp src/core/spell_data.cpp src/core/stance_data.cpp src/core/world_rules.cpp
        src/outfits/outfit_definition.cpp engine/os/game_fs.cpp engine/os/files.cpp engine/os/rng.cpp
        engine/core/variant.cpp engine/core/log.cpp -lzip"
)
# Every source once, to an object of its own, in parallel: ccache keeps each
# object, and the targets share the engine's.
mkdir -p "$out/obj"
object_of() { echo "$out/obj/$(echo "$1" | tr / _).o"; }
for src in $(printf '%s\n' "${targets[@]}" | tr ' ' '\n' | grep '\.cpp$' | sort -u); do
    echo "${cxx[*]} ${flags[*]} -c $src -o $(object_of "$src")"
done | xargs -P "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" -I{} sh -c '{}'

for name in $(printf '%s\n' "${!targets[@]}" | sort); do
    objects=()
    libraries=()
    for word in ${targets[$name]}; do
        case "$word" in
            *.cpp) objects+=("$(object_of "$word")") ;;
            *) libraries+=("$word") ;;
        esac
    done
    "${cxx[@]}" "${flags[@]}" "${objects[@]}" "${libraries[@]}" -o "$out/$name"
done

# The targets that drive the game's own layers link its libraries, built in a
# clang tree of their own with libFuzzer's coverage (tests/fuzz/CMakeLists.txt).
cmake_targets=(servidor_pedidos_fuzz)
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQUORIM_FUZZ=ON \
    -DQUORIM_TESTS=OFF -DQUORIM_BENCH=OFF -DQUORIM_WERROR=OFF "${launcher[@]}" >/dev/null
cmake --build "$out/cmake" --target "${cmake_targets[@]}" >"$out/cmake.log" 2>&1 || { tail -40 "$out/cmake.log"; exit 1; }
for name in "${cmake_targets[@]}"; do
    ln -sf "cmake/tests/fuzz/$name" "$out/$name"
done

for name in $(printf '%s\n' "${!targets[@]}" "${cmake_targets[@]}" | sort); do
    mkdir -p "$out/$name.corpus"
    # Seed inputs and a dictionary of the format's words, where a target has them.
    extra=()
    [ -d "tests/fuzz/seeds/$name" ] && extra+=("tests/fuzz/seeds/$name")
    [ -f "tests/fuzz/$name.dict" ] && extra=(-dict="tests/fuzz/$name.dict" "${extra[@]}")
    "$out/$name" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -print_final_stats=0 \
        "$out/$name.corpus" "${extra[@]}" 2>"$out/$name.log" || { tail -40 "$out/$name.log"; exit 1; }
    echo "fuzz: $name ok ($(grep -c '' "$out/$name.log") log lines)"
done
