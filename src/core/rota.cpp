#include "src/core/rota.hpp"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "engine/world2d/cell_hash.hpp"

namespace {

using Celula = Grid::Celula;

struct Entrada {
    int64_t estimativa;
    int64_t menos_custo;
    Celula celula;
};

// The smaller estimate first; among equal estimates the larger cost (the
// deeper cell). Strict: equal entries keep the heap's own order.
bool antes(const Entrada& a, const Entrada& b) {
    return a.estimativa < b.estimativa || (a.estimativa == b.estimativa && a.menos_custo < b.menos_custo);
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
    int64_t custo = -1;  // -1: not reached
    Celula anterior;
    bool tem_anterior = false;
    int8_t terreno = -1;  // -1 untested, 0 free, 1 blocked
};

}  // namespace

std::vector<Celula> Rota::achar(const engine::Node* mapa, Celula de, Celula para, const engine::Node* quem, int teto,
                                const engine::Node* alem) {
    if (!mapa || de == para) {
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

    std::unordered_map<Celula, Info, engine::CellHash> info;
    info.reserve(1024);
    info[de].custo = 0;
    Aberta aberta;
    aberta.por({manhattan(de, para), 0, de});
    int64_t tiradas = 0;
    while (!aberta.vazia()) {
        if (++tiradas > teto) {
            return {};
        }
        const Entrada e = aberta.tirar();
        if (e.celula == para) {
            std::vector<Celula> rota;
            for (Celula c = para; c != de;) {
                auto it = info.find(c);
                if (it == info.end() || !it->second.tem_anterior) {
                    return {};
                }
                rota.push_back(c);
                c = it->second.anterior;
            }
            return {rota.rbegin(), rota.rend()};
        }
        const int64_t custo = info[e.celula].custo + 1;
        for (Celula passo : PASSOS) {
            const Celula n = e.celula + passo;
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
            in.anterior = e.celula;
            in.tem_anterior = true;
            aberta.por({custo + manhattan(n, para), -custo, n});
        }
    }
    return {};
}

void Rota::esquecer(const engine::Node* mapa) {
    (void)mapa;
}
