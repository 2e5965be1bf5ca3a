#include "src/rede/interesse.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

using engine::Variant;

namespace {

// A coordinate as `Interesse::distancia` reads it: a record's may be anything
// an int64 holds; far beyond any map they all read as equally far, and the
// subtraction from a viewer's cell cannot overflow.
int64_t ao_alcance(int64_t v) {
    constexpr int64_t LONGE = int64_t{1} << 40;
    return std::clamp(v, -LONGE, LONGE);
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

// The indices in `perto`'s keys (distance above the input index, so that
// ordering the keys puts the nearest first and keeps input order among ties),
// in the order they are returned: input order, or when more than `teto`, the
// `teto` nearest, nearest first. `em_ordem` tells whether the keys already
// come in input order.
std::vector<std::size_t> ordenar(std::vector<uint64_t> perto, int teto, bool em_ordem) {
    const std::size_t cabem = static_cast<std::size_t>(std::max(teto, 0));
    if (perto.size() > cabem) {
        // Only the nearest `cabem` need ordering: a crowd costs one linear pass.
        std::nth_element(perto.begin(), perto.begin() + static_cast<std::ptrdiff_t>(cabem), perto.end());
        perto.resize(cabem);
        std::sort(perto.begin(), perto.end());
    } else if (!em_ordem) {
        std::sort(perto.begin(), perto.end(),
                  [](uint64_t a, uint64_t b) { return (a & UINT32_MAX) < (b & UINT32_MAX); });
    }
    std::vector<std::size_t> indices(perto.size());
    for (std::size_t k = 0; k < perto.size(); ++k) {
        indices[k] = static_cast<std::size_t>(perto[k] & UINT32_MAX);
    }
    return indices;
}

// Indices of the records kept, in the order they are returned. `casa(i)`
// gives the cell of record i as a pair; `conta(i)` whether it may be seen.
template <class Casa, class Conta>
std::vector<std::size_t> escolher(Interesse::Celula quem_ve, std::size_t quantos, Casa casa, Conta conta, int raio,
                                  int teto) {
    // A distance within an int radius and an index below 2^32 fit in a key.
    quantos = std::min<std::size_t>(quantos, UINT32_MAX);
    std::vector<uint64_t> perto(quantos);
    std::size_t achados = 0;
    for (std::size_t i = 0; i < quantos; ++i) {
        const auto [x, y] = casa(i);
        const int64_t d = Interesse::distancia(quem_ve, x, y);
        perto[achados] = (static_cast<uint64_t>(d) << 32) | i;
        // Written always, kept only in range: no branch to mispredict in a crowd.
        achados += static_cast<std::size_t>((d <= raio) & conta(i));
    }
    perto.resize(achados);
    return ordenar(std::move(perto), teto, true);
}

bool todos(std::size_t) { return true; }

// One entry of a known set being built, with the place of its record.
struct Item {
    int64_t id;
    uint64_t assinatura;
    std::size_t pos;
    bool operator<(const Item& o) const { return id < o.id || (id == o.id && pos < o.pos); }
};

}  // namespace

std::optional<uint64_t> Interesse::Conhecidos::assinatura_de(int64_t id) const {
    auto achado = std::lower_bound(_itens.begin(), _itens.end(), id,
                                   [](const std::pair<int64_t, uint64_t>& item, int64_t v) { return item.first < v; });
    if (achado == _itens.end() || achado->first != id) {
        return std::nullopt;
    }
    return achado->second;
}

void Interesse::Conhecidos::esquecer(std::span<const int64_t> ids) {
    if (ids.empty()) {
        return;
    }
    // Both in ascending id order: one walk side by side.
    std::size_t k = 0;
    auto fica = [&ids, &k](const std::pair<int64_t, uint64_t>& item) {
        while (k < ids.size() && ids[k] < item.first) {
            ++k;
        }
        return k < ids.size() && ids[k] == item.first;
    };
    _itens.erase(std::remove_if(_itens.begin(), _itens.end(), fica), _itens.end());
    k = 0;
    auto esquecido = [&ids, &k](const Recente& r) {
        while (k < ids.size() && ids[k] < r.id) {
            ++k;
        }
        return k < ids.size() && ids[k] == r.id;
    };
    _recentes.erase(std::remove_if(_recentes.begin(), _recentes.end(), esquecido), _recentes.end());
}

Interesse::Lugares::Lugares(std::span<const Registro> entidades) : _entidades(entidades) {
    // Input places past 2^32 do not fit a key: they are never seen, as in `visiveis`.
    const std::size_t quantos = std::min<std::size_t>(entidades.size(), UINT32_MAX);
    std::vector<std::pair<int64_t, uint32_t>> linhas(quantos);
    for (std::size_t i = 0; i < quantos; ++i) {
        linhas[i] = {ao_alcance(entidades[i].casa_y), static_cast<uint32_t>(i)};
    }
    std::sort(linhas.begin(), linhas.end());
    _y.reserve(quantos);
    _x.reserve(quantos);
    _indice.reserve(quantos);
    _oculto.reserve(quantos);
    _dono.reserve(quantos);
    for (const auto& [y, i] : linhas) {
        const Registro& r = entidades[i];
        _y.push_back(y);
        _x.push_back(ao_alcance(r.casa_x));
        _indice.push_back(i);
        _oculto.push_back(r.oculto ? 1 : 0);
        _dono.push_back(r.dono);
    }
}

uint64_t Interesse::misturar(uint64_t h, uint64_t valor) {
    uint64_t z = h ^ (valor + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int64_t Interesse::distancia(Celula a, int64_t x, int64_t y) {
    return std::max(std::llabs(ao_alcance(x) - a.x), std::llabs(ao_alcance(y) - a.y));
}

uint64_t Interesse::assinatura(const Registro& r) {
    // Unsigned arithmetic: any record value wraps instead of overflowing.
    auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
    const uint64_t h = misturar(INICIO_DA_ASSINATURA, u(r.casa_x) * 0x100000001B3ULL + u(r.casa_y));
    return misturar(h, u(r.vida) * 0x9E3779B1ULL + u(r.rumo) * 0x85EBCA77ULL + u(r.bandeiras));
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
    auto casa = [&casas](std::size_t i) { return casas[i]; };
    for (std::size_t i : escolher(quem_ve, casas.size(), casa, todos, raio, teto)) {
        ficam.push_back(entidades[i]);
    }
    return ficam;
}

std::vector<Interesse::Registro> Interesse::visiveis(Celula quem_ve, std::span<const Registro> entidades, int raio,
                                                     int teto) {
    auto casa = [entidades](std::size_t i) { return std::pair{entidades[i].casa_x, entidades[i].casa_y}; };
    return _copiar(entidades, escolher(quem_ve, entidades.size(), casa, todos, raio, teto));
}

std::vector<Interesse::Registro> Interesse::visiveis_para(int64_t peer, Celula quem_ve, const Lugares& lugares,
                                                          int raio, int teto) {
    // Only the rows within the radius; there the cells are already within
    // bounds, so the distance is `distancia` without its clamp.
    const int64_t de = int64_t{quem_ve.y} - raio;
    const int64_t ate = int64_t{quem_ve.y} + raio;
    const auto inicio = std::lower_bound(lugares._y.begin(), lugares._y.end(), de);
    const auto fim = std::upper_bound(inicio, lugares._y.end(), ate);
    const std::size_t primeiro = static_cast<std::size_t>(inicio - lugares._y.begin());
    const std::size_t ultimo = static_cast<std::size_t>(fim - lugares._y.begin());
    std::vector<uint64_t> perto(ultimo - primeiro);
    std::size_t achados = 0;
    for (std::size_t k = primeiro; k < ultimo; ++k) {
        const int64_t dx = std::llabs(lugares._x[k] - quem_ve.x);
        const int64_t dy = std::llabs(lugares._y[k] - quem_ve.y);
        const int64_t d = std::max(dx, dy);
        perto[achados] = (static_cast<uint64_t>(d) << 32) | lugares._indice[k];
        // Written always, kept only in range: no branch to mispredict in a crowd.
        const bool conta = (lugares._oculto[k] == 0) | (lugares._dono[k] == peer);
        achados += static_cast<std::size_t>((dx <= raio) & conta);
    }
    perto.resize(achados);
    return _copiar(lugares._entidades, ordenar(std::move(perto), teto, false));
}

std::vector<Interesse::Registro> Interesse::_copiar(std::span<const Registro> entidades,
                                                    const std::vector<std::size_t>& indices) {
    std::vector<Registro> ficam;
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
    return mudaram(entidades, antes, Repeticao{}, false);
}

Interesse::Mudanca Interesse::mudaram(std::span<const Registro> entidades, const Conhecidos& antes,
                                      Repeticao repetir, bool todos) {
    std::vector<uint64_t> assinaturas(entidades.size());
    for (std::size_t i = 0; i < entidades.size(); ++i) {
        assinaturas[i] = assinatura(entidades[i]);
    }
    return _mudaram(entidades, assinaturas, antes, repetir, todos);
}

Interesse::Mudanca Interesse::mudaram(std::span<const Registro> entidades, std::span<const uint64_t> assinaturas,
                                      const Conhecidos& antes) {
    return _mudaram(entidades, assinaturas, antes, Repeticao{}, false);
}

Interesse::Mudanca Interesse::_mudaram(std::span<const Registro> entidades, std::span<const uint64_t> assinaturas,
                                       const Conhecidos& antes, Repeticao repetir, bool todos) {
    const int a_cada = std::max(repetir.a_cada, 1);
    const int janela = a_cada * std::max(repetir.vezes, 0);  // ticks a change keeps going out
    auto repete = [a_cada, janela](int idade) { return idade <= janela && idade % a_cada == 0; };
    // Both sets sorted by id and walked side by side: no search per record.
    std::vector<Item> itens(entidades.size());
    for (std::size_t i = 0; i < entidades.size(); ++i) {
        itens[i] = {entidades[i].id, i < assinaturas.size() ? assinaturas[i] : 0, i};
    }
    // Bodies in range come in the source's order, which is mostly by id already.
    if (!std::is_sorted(itens.begin(), itens.end())) {
        std::sort(itens.begin(), itens.end());
    }
    std::vector<uint8_t> mudou(entidades.size(), todos ? 1 : 0);
    Mudanca m;
    m.agora._itens.reserve(itens.size());
    auto velho = antes._itens.begin();
    auto recente = antes._recentes.begin();
    auto sumiu = [&m, janela](int64_t id) {
        m.sumiram.push_back(id);
        if (janela > 0) {
            m.agora._recentes.push_back({id, 0, true});
        }
    };
    // A departure passed over ages; its removal goes again when due. A body
    // still in view that changed lately is met by its record instead.
    auto envelhecer = [&](const Conhecidos::Recente& r) {
        if (!r.sumiu || r.idade + 1 > janela) {
            return;
        }
        m.agora._recentes.push_back({r.id, r.idade + 1, true});
        if (repete(r.idade + 1)) {
            m.sumiram.push_back(r.id);
        }
    };
    for (std::size_t k = 0; k < itens.size(); ++k) {
        const Item& item = itens[k];
        while (velho != antes._itens.end() && velho->first < item.id) {
            sumiu(velho->first);
            ++velho;
        }
        for (; recente != antes._recentes.end() && recente->id < item.id; ++recente) {
            envelhecer(*recente);
        }
        const bool sabido = velho != antes._itens.end() && velho->first == item.id;
        const bool mudou_agora = !sabido || velho->second != item.assinatura;
        if (mudou_agora) {
            mudou[item.pos] = 1;
        }
        // A repeated id keeps its last signature, as a dictionary would.
        const bool ultimo_do_id = k + 1 == itens.size() || itens[k + 1].id != item.id;
        if (!ultimo_do_id) {
            continue;
        }
        m.agora._itens.emplace_back(item.id, item.assinatura);
        const bool lembrado = recente != antes._recentes.end() && recente->id == item.id;
        if (mudou_agora && janela > 0) {
            m.agora._recentes.push_back({item.id, 0, false});
        } else if (!mudou_agora && lembrado && !recente->sumiu && recente->idade + 1 <= janela) {
            m.agora._recentes.push_back({item.id, recente->idade + 1, false});
            if (repete(recente->idade + 1)) {
                mudou[item.pos] = 1;
            }
        }
        velho += sabido ? 1 : 0;
        recente += lembrado ? 1 : 0;
    }
    for (; velho != antes._itens.end(); ++velho) {
        sumiu(velho->first);
    }
    for (; recente != antes._recentes.end(); ++recente) {
        envelhecer(*recente);
    }
    // Departures and repeated removals each come in id order: merged here.
    std::sort(m.sumiram.begin(), m.sumiram.end());
    std::sort(m.agora._recentes.begin(), m.agora._recentes.end(),
              [](const Conhecidos::Recente& a, const Conhecidos::Recente& b) { return a.id < b.id; });
    std::size_t quantos = 0;
    for (uint8_t b : mudou) {
        quantos += b;
    }
    m.mandar.reserve(quantos);
    for (std::size_t i = 0; i < entidades.size(); ++i) {
        if (mudou[i]) {
            m.mandar.push_back(entidades[i]);
        }
    }
    return m;
}
