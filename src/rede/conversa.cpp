#include "src/rede/conversa.hpp"

#include "engine/core/utf8.hpp"

namespace {

constexpr char32_t PRIMEIRO_VISIVEL = 0x20;
constexpr char32_t DEL = 0x7F;
constexpr char32_t FIM_DO_C1 = 0x9F;

// Characters that draw nothing or turn the text around: with them a line can
// pass for someone else's words, or hide what it says.
bool invisivel(char32_t c) {
    switch (c) {
        case 0x061C:  // Arabic letter mark
        case 0x200B:  // zero width space
        case 0x200C:  // zero width non-joiner
        case 0x200D:  // zero width joiner
        case 0x200E:  // left-to-right mark
        case 0x200F:  // right-to-left mark
        case 0x2060:  // word joiner
        case 0xFEFF:  // zero width no-break space (byte order mark)
            return true;
        default:
            break;
    }
    return (c >= 0x202A && c <= 0x202E)     // embeddings, overrides and their pop
           || (c >= 0x2066 && c <= 0x2069);  // isolates and their pop
}

bool fica(char32_t c) {
    if (c < PRIMEIRO_VISIVEL || (c >= DEL && c <= FIM_DO_C1)) {
        return false;
    }
    return !invisivel(c);
}

}  // namespace

std::string Conversa::limpar(std::string_view texto) {
    const std::string filtrado = engine::utf8::filter(engine::utf8::trim(texto), fica);
    const std::string_view aparado = engine::utf8::trim(filtrado);
    if (aparado.empty()) {
        return {};
    }
    return engine::utf8::left(aparado, LIMITE);
}

std::vector<int> Conversa::quem_ouve(Celula casa, const std::vector<Candidato>& candidatos, int alcance) {
    std::vector<int> ouvem;
    for (const Candidato& c : candidatos) {
        if (Interesse::distancia(casa, c.casa.x, c.casa.y) <= alcance) {
            ouvem.push_back(c.peer);
        }
    }
    return ouvem;
}
