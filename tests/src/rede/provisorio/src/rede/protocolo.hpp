#pragma once

// A stand-in for the wire formats, with the same declarations the transport
// uses, so the transport builds and its tests run before the real formats
// join this tree. The build ignores it as soon as src/rede/protocolo.hpp
// exists.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/variant.hpp"

class Protocolo final {
public:
    using Bytes = std::vector<uint8_t>;
    enum Intencao : int { ANDAR = 0, ATACAR = 1, HABILIDADE = 2, INTERAGIR = 3, PARAR = 4 };

    Protocolo() = delete;

    static constexpr int VERSAO = 3;
    static constexpr int BYTES_POR_INTENCAO = 6;

    static Bytes empacotar_intencao(Intencao tipo, int64_t alvo_x = 0, int64_t alvo_y = 0);
    static engine::Variant desempacotar_intencao(std::span<const uint8_t> bytes);
    // Only the header is read: {"tique", "entidades": [], "sumiram": []}.
    static engine::Variant desempacotar_quadro(std::span<const uint8_t> bytes);
};
