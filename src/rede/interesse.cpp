#include "src/rede/interesse.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

using engine::Variant;

namespace {

// splitmix64's finaliser: every input bit reaches every output bit.
uint64_t misturar(uint64_t h, int64_t valor) {
    uint64_t z = h ^ (static_cast<uint64_t>(valor) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::pair<int64_t, int64_t> casa_de(const Variant& entidade) {
    const Variant* casa = engine::field(entidade, "casa");
    if (!casa) {
        return {0, 0};
    }
    return {engine::read_int(*casa, "x"), engine::read_int(*casa, "y")};
}

// The signature as it sits in a dictionary: integers there are signed.
int64_t como_inteiro(uint64_t assinatura) { return static_cast<int64_t>(assinatura); }

}  // namespace

std::optional<uint64_t> Interesse::Conhecidos::assinatura_de(int64_t id) const {
    auto achado = std::lower_bound(_itens.begin(), _itens.end(), id,
                                   [](const std::pair<int64_t, uint64_t>& item, int64_t v) { return item.first < v; });
    if (achado == _itens.end() || achado->first != id) {
        return std::nullopt;
    }
    return achado->second;
}

int64_t Interesse::distancia(Celula a, int64_t x, int64_t y) {
    // A record's coordinates may be anything an int64 holds; far beyond any
    // map they all read as equally far, and the subtraction cannot overflow.
    constexpr int64_t LONGE = int64_t{1} << 40;
    const int64_t dx = std::llabs(std::clamp(x, -LONGE, LONGE) - a.x);
    const int64_t dy = std::llabs(std::clamp(y, -LONGE, LONGE) - a.y);
    return std::max(dx, dy);
}

uint64_t Interesse::assinatura(const Registro& r) {
    uint64_t h = 0xCBF29CE484222325ULL;
    h = misturar(h, r.casa_x);
    h = misturar(h, r.casa_y);
    h = misturar(h, r.vida);
    h = misturar(h, r.rumo);
    return misturar(h, r.bandeiras);
}

Variant Interesse::sem_os_ocultos(const Variant& entidades, int64_t peer) {
    Variant ficam = Variant::array();
    if (!entidades.is_array()) {
        return ficam;
    }
    for (const Variant& entidade : entidades) {
        if (!engine::read_bool(entidade, "admin_hidden") || engine::read_int(entidade, "admin_owner") == peer) {
            ficam.push_back(entidade);
        }
    }
    return ficam;
}

std::vector<Interesse::Registro> Interesse::sem_os_ocultos(std::span<const Registro> entidades, int64_t peer) {
    std::vector<Registro> ficam;
    ficam.reserve(entidades.size());
    for (const Registro& r : entidades) {
        if (!r.oculto || r.dono == peer) {
            ficam.push_back(r);
        }
    }
    return ficam;
}

std::vector<std::size_t> Interesse::_escolher(Celula quem_ve, std::span<const std::pair<int64_t, int64_t>> casas,
                                              int raio, int teto) {
    // (distance, input index): sorting the pairs keeps input order among ties.
    std::vector<std::pair<int64_t, std::size_t>> perto;
    for (std::size_t i = 0; i < casas.size(); ++i) {
        const int64_t d = distancia(quem_ve, casas[i].first, casas[i].second);
        if (d <= raio) {
            perto.emplace_back(d, i);
        }
    }
    const std::size_t cabem = static_cast<std::size_t>(std::max(teto, 0));
    if (perto.size() > cabem) {
        std::sort(perto.begin(), perto.end());
        perto.resize(cabem);
    }
    std::vector<std::size_t> indices;
    indices.reserve(perto.size());
    for (const auto& [d, i] : perto) {
        indices.push_back(i);
    }
    return indices;
}

Variant Interesse::visiveis(Celula quem_ve, const Variant& entidades, int raio, int teto) {
    Variant ficam = Variant::array();
    if (!entidades.is_array()) {
        return ficam;
    }
    std::vector<std::pair<int64_t, int64_t>> casas;
    casas.reserve(entidades.size());
    for (const Variant& entidade : entidades) {
        casas.push_back(casa_de(entidade));
    }
    for (std::size_t i : _escolher(quem_ve, casas, raio, teto)) {
        ficam.push_back(entidades[i]);
    }
    return ficam;
}

std::vector<Interesse::Registro> Interesse::visiveis(Celula quem_ve, std::span<const Registro> entidades, int raio,
                                                     int teto) {
    std::vector<std::pair<int64_t, int64_t>> casas;
    casas.reserve(entidades.size());
    for (const Registro& r : entidades) {
        casas.emplace_back(r.casa_x, r.casa_y);
    }
    std::vector<Registro> ficam;
    const std::vector<std::size_t> indices = _escolher(quem_ve, casas, raio, teto);
    ficam.reserve(indices.size());
    for (std::size_t i : indices) {
        ficam.push_back(entidades[i]);
    }
    return ficam;
}

Variant Interesse::mudaram(const Variant& entidades, const Variant& antes) {
    Variant mandar = Variant::array();
    Variant agora = Variant::object();
    if (entidades.is_array()) {
        for (const Variant& entidade : entidades) {
            const Registro r = Registro::de(entidade);
            const int64_t assinatura_agora = como_inteiro(assinatura(r));
            const std::string chave = std::to_string(r.id);
            agora[chave] = assinatura_agora;
            const Variant* sabida = engine::field(antes, chave);
            if (!sabida || engine::as_int(*sabida) != assinatura_agora) {
                mandar.push_back(entidade);
            }
        }
    }
    Variant sumiram = Variant::array();
    if (antes.is_object()) {
        for (const auto& [chave, assinatura_antes] : antes.items()) {
            int64_t id = 0;
            const auto [fim, erro] = std::from_chars(chave.data(), chave.data() + chave.size(), id);
            if (erro == std::errc() && fim == chave.data() + chave.size() && !agora.contains(chave)) {
                sumiram.push_back(id);
            }
        }
    }
    Variant resultado = Variant::object();
    resultado["mandar"] = std::move(mandar);
    resultado["agora"] = std::move(agora);
    resultado["sumiram"] = std::move(sumiram);
    return resultado;
}

Interesse::Mudanca Interesse::mudaram(std::span<const Registro> entidades, const Conhecidos& antes) {
    Mudanca m;
    m.agora._itens.reserve(entidades.size());
    for (const Registro& r : entidades) {
        const uint64_t a = assinatura(r);
        m.agora._itens.emplace_back(r.id, a);
        if (antes.assinatura_de(r.id) != a) {
            m.mandar.push_back(r);
        }
    }
    // A repeated id keeps its last signature, as a dictionary would.
    std::stable_sort(m.agora._itens.begin(), m.agora._itens.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto ultimo_de_cada = [](const auto& a, const auto& b) { return a.first == b.first; };
    std::reverse(m.agora._itens.begin(), m.agora._itens.end());
    m.agora._itens.erase(std::unique(m.agora._itens.begin(), m.agora._itens.end(), ultimo_de_cada),
                         m.agora._itens.end());
    std::reverse(m.agora._itens.begin(), m.agora._itens.end());
    for (const auto& [id, a] : antes._itens) {
        if (!m.agora.contem(id)) {
            m.sumiram.push_back(id);
        }
    }
    return m;
}
