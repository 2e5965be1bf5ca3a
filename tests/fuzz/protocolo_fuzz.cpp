// libFuzzer target: any bytes as an intent and as a frame. A buffer that
// decodes must pack back to exactly the same bytes; anything else is refused
// with an empty result, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/variant.hpp"
#include "src/rede/protocolo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    const engine::Variant intencao = Protocolo::desempacotar_intencao(bytes);
    if (!intencao.empty()) {
        const auto tipo = static_cast<Protocolo::Intencao>(engine::read_int(intencao, "tipo"));
        const auto de_novo = Protocolo::empacotar_intencao(tipo, engine::read_int(intencao, "x"),
                                                           engine::read_int(intencao, "y"));
        if (de_novo.size() != size || !std::equal(de_novo.begin(), de_novo.end(), data)) {
            std::abort();
        }
    }

    const engine::Variant quadro = Protocolo::desempacotar_quadro(bytes);
    if (!quadro.empty()) {
        const auto de_novo = Protocolo::empacotar_quadro(engine::read_array(quadro, "entidades"),
                                                         engine::read_int(quadro, "tique"),
                                                         engine::read_array(quadro, "sumiram"));
        if (de_novo.size() != size || !std::equal(de_novo.begin(), de_novo.end(), data)) {
            std::abort();
        }
    }
    return 0;
}
