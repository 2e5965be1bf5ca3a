// A deterministic fuzz run of the two decoders over seeded random and mutated
// buffers: neither may crash, and each either refuses the buffer or gives a
// value that packs back into exactly the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "src/rede/protocolo.hpp"

namespace {

using engine::Variant;
using Bytes = Protocolo::Bytes;

// Enough to walk every refusal many times over while staying quick under the
// sanitizers; frames cost more per round, as each accepted one is rebuilt.
constexpr int RODADAS = 20000;
constexpr int RODADAS_DE_QUADRO = 8000;

Bytes aleatorio(std::mt19937_64& rng, std::size_t maximo) {
    Bytes b(std::uniform_int_distribution<std::size_t>(0, maximo)(rng));
    for (uint8_t& byte : b) {
        byte = static_cast<uint8_t>(rng());
    }
    return b;
}

// Flips, overwrites, cuts or grows a buffer a few times.
void mutar(std::mt19937_64& rng, Bytes& b) {
    const int vezes = static_cast<int>(rng() % 4) + 1;
    for (int i = 0; i < vezes; ++i) {
        switch (rng() % 5) {
            case 0:
                if (!b.empty()) {
                    b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
                }
                break;
            case 1:
                if (!b.empty()) {
                    b[rng() % b.size()] = static_cast<uint8_t>(rng());
                }
                break;
            case 2:
                if (!b.empty()) {
                    b.resize(rng() % b.size());
                }
                break;
            case 3:
                b.push_back(static_cast<uint8_t>(rng()));
                break;
            default:
                // The counts of a frame are the fields most worth lying about.
                if (b.size() >= 7) {
                    b[5 + rng() % 2] = static_cast<uint8_t>(rng());
                }
                break;
        }
    }
}

Bytes quadro_valido(std::mt19937_64& rng) {
    std::vector<Protocolo::Registro> registros(rng() % 6);
    for (Protocolo::Registro& r : registros) {
        r.id = static_cast<int64_t>(rng() % 0x100000000ULL);
        r.casa_x = static_cast<int16_t>(rng());
        r.casa_y = static_cast<int16_t>(rng());
        r.vida = static_cast<int64_t>(rng() % 70000);
        r.vida_max = static_cast<int64_t>(rng() % 70000);
        r.rumo = static_cast<int64_t>(rng() % 4);
        r.bandeiras = static_cast<int64_t>(rng() % 8);
        r.especie = static_cast<int64_t>(rng() % 256);
    }
    std::vector<int64_t> sumiram(rng() % 4);
    for (int64_t& id : sumiram) {
        id = static_cast<int64_t>(rng() % 0x100000000ULL);
    }
    return Protocolo::empacotar_quadro(registros, static_cast<int64_t>(rng() % 0x100000000ULL), sumiram);
}

// What a valid frame must look like, checked apart from the decoder.
bool quadro_bem_formado(const Bytes& b) {
    if (b.size() < 9 || b[0] != Protocolo::VERSAO) {
        return false;
    }
    const std::size_t n = b[5] | (static_cast<std::size_t>(b[6]) << 8);
    const std::size_t ate_m = 9 + 15 * n;
    if (b.size() < ate_m) {
        return false;
    }
    const std::size_t m = b[ate_m - 2] | (static_cast<std::size_t>(b[ate_m - 1]) << 8);
    return b.size() == ate_m + 4 * m;
}

void conferir_intencao(const Bytes& b) {
    const Variant lida = Protocolo::desempacotar_intencao(b);
    const bool valida = b.size() == 6 && b[0] == Protocolo::VERSAO && b[1] <= Protocolo::PARAR;
    ASSERT_EQ(lida.empty(), !valida);
    if (valida) {
        const auto tipo = static_cast<Protocolo::Intencao>(engine::read_int(lida, "tipo"));
        ASSERT_EQ(Protocolo::empacotar_intencao(tipo, engine::read_int(lida, "x"), engine::read_int(lida, "y")), b);
    }
}

void conferir_quadro(const Bytes& b) {
    const Variant lido = Protocolo::desempacotar_quadro(b);
    ASSERT_EQ(lido.empty(), !quadro_bem_formado(b));
    if (!lido.empty()) {
        ASSERT_EQ(Protocolo::empacotar_quadro(engine::read_array(lido, "entidades"), engine::read_int(lido, "tique"),
                                              engine::read_array(lido, "sumiram")),
                  b);
    }
}

TEST(FuzzDecoders, intencao) {
    std::mt19937_64 rng(0x51A7E);
    for (int i = 0; i < RODADAS; ++i) {
        Bytes b = aleatorio(rng, 10);
        if (i % 2 == 0) {
            b = Protocolo::empacotar_intencao(static_cast<Protocolo::Intencao>(rng() % 5),
                                              static_cast<int16_t>(rng()), static_cast<int16_t>(rng()));
            if (i % 4 == 0) {
                mutar(rng, b);
            }
        }
        ASSERT_NO_FATAL_FAILURE(conferir_intencao(b)) << "rodada " << i;
    }
}

TEST(FuzzDecoders, quadro) {
    std::mt19937_64 rng(0xF2A3E);
    int aceitos = 0;
    for (int i = 0; i < RODADAS_DE_QUADRO; ++i) {
        Bytes b = i % 3 == 0 ? aleatorio(rng, 120) : quadro_valido(rng);
        if (i % 3 == 1) {
            mutar(rng, b);
        }
        ASSERT_NO_FATAL_FAILURE(conferir_quadro(b)) << "rodada " << i;
        aceitos += Protocolo::desempacotar_quadro(b).empty() ? 0 : 1;
    }
    // Both roads must be walked, or the run proves nothing.
    EXPECT_GT(aceitos, RODADAS_DE_QUADRO / 4);
    EXPECT_LT(aceitos, RODADAS_DE_QUADRO);
}

}  // namespace
