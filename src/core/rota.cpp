#include "src/core/rota.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/world2d/cell_hash.hpp"

namespace {

using Celula = Grid::Celula;

// The bound is capped here so that an estimate and a cost always pack into
// one 64-bit key; a search that large could not keep its cells in memory anyway.
constexpr int TETO_MAXIMO = 1 << 30;

// An open-list entry (estimate, −cost, cell). The key packs the estimate in
// the high half and the complement of the cost in the low half, so that one
// comparison orders a smaller estimate first and, among equal estimates, the
// larger cost (the deeper cell).
struct Entrada {
    uint64_t chave;
    Celula celula;

    static Entrada de(int64_t estimativa, int64_t custo, Celula c) {
        return {static_cast<uint64_t>(estimativa) << 32 | (0xFFFFFFFFu - static_cast<uint64_t>(custo)), c};
    }
};

// Strict: entries equal in both keys keep the heap's own order.
bool antes(const Entrada& a, const Entrada& b) {
    return a.chave < b.chave;
}

// The binary heap exactly as the route order depends on it.
class Aberta final {
public:
    bool vazia() const { return _a.empty(); }

    void por(Entrada e) {
        _a.push_back(e);
        std::size_t i = _a.size() - 1;
        while (i > 0) {
            const std::size_t pai = (i - 1) / 2;
            if (!antes(e, _a[pai])) {
                break;
            }
            _a[i] = _a[pai];
            i = pai;
        }
        _a[i] = e;
    }

    Entrada tirar() {
        const Entrada raiz = _a.front();
        const Entrada ultima = _a.back();
        _a.pop_back();
        if (_a.empty()) {
            return raiz;
        }
        std::size_t i = 0;
        const std::size_t n = _a.size();
        while (true) {
            std::size_t filho = 2 * i + 1;
            if (filho >= n) {
                break;
            }
            if (filho + 1 < n && antes(_a[filho + 1], _a[filho])) {
                ++filho;
            }
            if (!antes(_a[filho], ultima)) {
                break;
            }
            _a[i] = _a[filho];
            i = filho;
        }
        _a[i] = ultima;
        return raiz;
    }

private:
    std::vector<Entrada> _a;
};

int64_t manhattan(Celula a, Celula b) {
    return std::llabs(static_cast<int64_t>(a.x) - b.x) + std::llabs(static_cast<int64_t>(a.y) - b.y);
}

// What one search knows of a reached or examined cell.
struct Info {
    int32_t custo = -1;   // -1: not reached
    int8_t passo = -1;    // the index in PASSOS of the step that reached the cell
    int8_t terreno = -1;  // -1 untested, 0 free, 1 blocked
};

// The cells one search has met, in pages of 16 × 16 cells: a search on a
// large map meets tens of thousands of neighbouring cells, and pages keep
// neighbours together where a hash of each cell would scatter them. Pages
// within 512 cells of the start are found by index, farther ones by hash.
class Tabela final {
public:
    explicit Tabela(Celula centro)
        : _base{(centro.x >> BITS) - DIRETAS / 2, (centro.y >> BITS) - DIRETAS / 2},
          _diretas(static_cast<std::size_t>(DIRETAS * DIRETAS)) {}

    Info& operator[](Celula c) {
        const Celula k{c.x >> BITS, c.y >> BITS};
        if (!_ultima || !(k == _ultima_chave)) {
            std::unique_ptr<Pagina>& p = _pagina(k);
            if (!p) {
                p = std::make_unique<Pagina>();
            }
            _ultima = p.get();
            _ultima_chave = k;
        }
        return (*_ultima)[indice(c)];
    }

private:
    static constexpr int BITS = 4;
    static constexpr int LADO = 1 << BITS;
    static constexpr int DIRETAS = 64;  // pages per side found by index
    using Pagina = std::array<Info, LADO * LADO>;

    static std::size_t indice(Celula c) {
        return static_cast<std::size_t>(((c.y & (LADO - 1)) << BITS) | (c.x & (LADO - 1)));
    }

    std::unique_ptr<Pagina>& _pagina(Celula k) {
        const int64_t dx = static_cast<int64_t>(k.x) - _base.x;
        const int64_t dy = static_cast<int64_t>(k.y) - _base.y;
        if (dx >= 0 && dy >= 0 && dx < DIRETAS && dy < DIRETAS) {
            return _diretas[static_cast<std::size_t>(dy * DIRETAS + dx)];
        }
        return _distantes[k];
    }

    Celula _base;
    std::vector<std::unique_ptr<Pagina>> _diretas;
    std::unordered_map<Celula, std::unique_ptr<Pagina>, engine::CellHash> _distantes;
    Pagina* _ultima = nullptr;
    Celula _ultima_chave;
};

}  // namespace

std::vector<Celula> Rota::achar(const engine::Node* mapa, Celula de, Celula para, const engine::Node* quem, int teto,
                                const engine::Node* alem) {
    teto = std::min(teto, TETO_MAXIMO);
    // A route needs one entry per cell it passes and one for the start, so a
    // destination as far as the bound can never be reached: answer at once,
    // as the search would after using up the bound.
    if (!mapa || de == para || manhattan(de, para) >= teto) {
        return {};
    }
    const Grid::Vista v(mapa);
    auto barra_corpo = [&](Celula c) {
        const engine::Node* o = v.ocupante(c);
        return o && o != quem && o != alem;
    };
    if (barra_corpo(para) || !v.dentro_do_mapa(para) || v.bloqueada_por_tile(para) ||
        v.bloqueada_por_objeto(para, quem)) {
        return {};
    }

    Tabela info(de);
    info[de].custo = 0;
    Aberta aberta;
    aberta.por(Entrada::de(manhattan(de, para), 0, de));
    int64_t tiradas = 0;
    while (!aberta.vazia()) {
        if (++tiradas > teto) {
            return {};
        }
        const Entrada e = aberta.tirar();
        if (e.celula == para) {
            std::vector<Celula> rota;
            for (Celula c = para; c != de;) {
                const int8_t passo = info[c].passo;
                if (passo < 0) {
                    return {};
                }
                rota.push_back(c);
                c = c - PASSOS[static_cast<std::size_t>(passo)];
            }
            return {rota.rbegin(), rota.rend()};
        }
        const int32_t custo = info[e.celula].custo + 1;
        for (std::size_t k = 0; k < PASSOS.size(); ++k) {
            const Celula n = e.celula + PASSOS[k];
            Info& in = info[n];
            if (in.custo >= 0 && custo >= in.custo) {
                continue;
            }
            if (in.terreno < 0) {
                in.terreno = v.bloqueada_por_tile(n) ? 1 : 0;
            }
            if (in.terreno == 1 || v.bloqueada_por_objeto(n, quem) || barra_corpo(n)) {
                continue;
            }
            in.custo = custo;
            in.passo = static_cast<int8_t>(k);
            aberta.por(Entrada::de(custo + manhattan(n, para), custo, n));
        }
    }
    return {};
}

void Rota::esquecer(const engine::Node* mapa) {
    (void)mapa;
}
