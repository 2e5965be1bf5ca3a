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
    // Empties the heap and keeps its memory.
    void limpar() { _a.clear(); }
    // Lets go of the memory of an unusually large search.
    void encolher() {
        if (_a.capacity() > GUARDADAS) {
            _a.clear();
            _a.shrink_to_fit();
        }
    }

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
    static constexpr std::size_t GUARDADAS = 1 << 16;  // entries kept after a search, 1 MiB
    std::vector<Entrada> _a;
};

int64_t manhattan(Celula a, Celula b) {
    return std::llabs(static_cast<int64_t>(a.x) - b.x) + std::llabs(static_cast<int64_t>(a.y) - b.y);
}

// What one search knows of a reached or examined cell.
struct Info {
    int32_t custo = -1;   // -1: not reached
    int8_t passo = -1;    // the index in PASSOS of the step that reached the cell
    int8_t terreno = 0;  // 0 free, 1 blocked
};

// The cells one search has met, in pages of 16 × 16 cells: a search on a
// large map meets tens of thousands of neighbouring cells, and pages keep
// neighbours together where a hash of each cell would scatter them. Pages
// within 512 cells of the start are found by index, farther ones by hash.
// A page's terrain is read in one go when the search first meets it.
// The pages and the index outlive a search: a new search only bumps the
// round, and a page or an index slot of an older round reads as untouched,
// so no search pays for fresh memory or for clearing what it never meets.
class Tabela final {
public:
    void comecar(const Grid::Vista& vista, Celula centro) {
        _vista = &vista;
        if (++_rodada == 0) {
            // The round wrapped: no stale stamp may pass for the new one.
            std::fill(_diretas.begin(), _diretas.end(), Vaga{});
            for (std::unique_ptr<Pagina>& p : _paginas) {
                p->rodada = 0;
            }
            _rodada = 1;
        }
        _base = {(centro.x >> BITS) - DIRETAS / 2, (centro.y >> BITS) - DIRETAS / 2};
        _distantes.clear();
        _usadas = 0;
        _ultima = nullptr;
    }

    // Lets go of the memory of an unusually large search.
    void encolher() {
        if (_paginas.size() > GUARDADAS) {
            _paginas.resize(GUARDADAS);
            std::fill(_diretas.begin(), _diretas.end(), Vaga{});
        }
    }

    Info& operator[](Celula c) {
        const Celula k{c.x >> BITS, c.y >> BITS};
        if (!_ultima || !(k == _ultima_chave)) {
            _ultima = _pagina(k);
            _ultima_chave = k;
        }
        return _ultima->celulas[indice(c)];
    }

    // The cell one step of PASSOS[k] from `c`, whose record is `r`: found
    // beside `r` when the step stays within the page.
    Info& vizinho(Info& r, Celula c, std::size_t k) {
        switch (k) {
            case 0:
                if ((c.x & (LADO - 1)) != LADO - 1) {
                    return *(&r + 1);
                }
                break;
            case 1:
                if ((c.x & (LADO - 1)) != 0) {
                    return *(&r - 1);
                }
                break;
            case 2:
                if ((c.y & (LADO - 1)) != LADO - 1) {
                    return *(&r + LADO);
                }
                break;
            default:
                if ((c.y & (LADO - 1)) != 0) {
                    return *(&r - LADO);
                }
                break;
        }
        return (*this)[c + Rota::PASSOS[k]];
    }

private:
    static constexpr int BITS = 4;
    static constexpr int LADO = 1 << BITS;
    static constexpr int DIRETAS = 64;  // pages per side found by index
    static constexpr std::size_t GUARDADAS = 1024;  // pages kept after a search, 2 MiB
    struct Pagina {
        uint32_t rodada = 0;
        std::array<Info, LADO * LADO> celulas;
    };
    struct Vaga {
        uint32_t rodada = 0;
        Pagina* pagina = nullptr;
    };

    static std::size_t indice(Celula c) {
        return static_cast<std::size_t>(((c.y & (LADO - 1)) << BITS) | (c.x & (LADO - 1)));
    }

    Pagina* _nova(Celula k) {
        if (_usadas == _paginas.size()) {
            _paginas.push_back(std::make_unique<Pagina>());
        }
        Pagina* p = _paginas[_usadas++].get();
        p->rodada = _rodada;
        std::array<int8_t, LADO * LADO> terreno;
        _vista->bloqueadas_por_tile({k.x * LADO, k.y * LADO}, LADO, terreno.data());
        for (std::size_t i = 0; i < terreno.size(); ++i) {
            p->celulas[i] = Info{-1, -1, terreno[i]};
        }
        return p;
    }

    Pagina* _pagina(Celula k) {
        const int64_t dx = static_cast<int64_t>(k.x) - _base.x;
        const int64_t dy = static_cast<int64_t>(k.y) - _base.y;
        if (dx >= 0 && dy >= 0 && dx < DIRETAS && dy < DIRETAS) {
            Vaga& v = _diretas[static_cast<std::size_t>(dy * DIRETAS + dx)];
            if (v.rodada != _rodada) {
                v = {_rodada, _nova(k)};
            }
            return v.pagina;
        }
        Pagina*& p = _distantes[k];
        if (!p) {
            p = _nova(k);
        }
        return p;
    }

    const Grid::Vista* _vista = nullptr;
    uint32_t _rodada = 0;
    Celula _base;
    std::vector<std::unique_ptr<Pagina>> _paginas;  // the first `_usadas` belong to this search
    std::size_t _usadas = 0;
    std::vector<Vaga> _diretas = std::vector<Vaga>(static_cast<std::size_t>(DIRETAS * DIRETAS));
    std::unordered_map<Celula, Pagina*, engine::CellHash> _distantes;
    Pagina* _ultima = nullptr;
    Celula _ultima_chave;
};

// What a search works in, kept from one search to the next on its thread.
struct Bancada {
    Tabela info;
    Aberta aberta;
};

// Trims the bench when a search ends, whichever way it ends.
struct Arrumar {
    Bancada& b;
    ~Arrumar() {
        b.info.encolher();
        b.aberta.encolher();
    }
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

    thread_local Bancada bancada;
    Tabela& info = bancada.info;
    Aberta& aberta = bancada.aberta;
    const Arrumar arrumar{bancada};
    info.comecar(v, de);
    aberta.limpar();
    info[de].custo = 0;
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
        Info& daqui = info[e.celula];
        const int32_t custo = daqui.custo + 1;
        for (std::size_t k = 0; k < PASSOS.size(); ++k) {
            const Celula n = e.celula + PASSOS[k];
            Info& in = info.vizinho(daqui, e.celula, k);
            if (in.terreno != 0 || (in.custo >= 0 && custo >= in.custo) || v.bloqueada_por_objeto(n, quem) ||
                barra_corpo(n)) {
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
    Grid::solidos_mudaram(mapa);
}
