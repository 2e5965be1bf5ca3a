#include "src/core/rota.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/core/scene_tree.hpp"
#include "engine/world2d/cell_hash.hpp"

namespace {

using Celula = Grid::Celula;

// The bound is capped here so that a detour and an estimate always fit the
// wide entry's halves; a search that large could not keep its cells in
// memory anyway.
constexpr int TETO_MAXIMO = 1 << 30;

int64_t manhattan(Celula a, Celula b) {
    return std::llabs(static_cast<int64_t>(a.x) - b.x) + std::llabs(static_cast<int64_t>(a.y) - b.y);
}

// The open list orders a smaller estimate (cost + Manhattan) first and, among
// equal estimates, the larger cost (the deeper cell). With unit steps the
// estimate of any cell is the start's plus an even detour, and at an equal
// estimate a larger cost is a smaller remaining distance, so (detour / 2,
// remaining distance) orders the entries exactly as (estimate, −cost) does.
// An entry also names its cell's record (`Tabela::ref`).
//
// Searches within `TETO` entries pack the order and the record in 64 bits:
// a detour of at most the bound, a remaining distance below twice it, and at
// most four records met per entry taken. Only the order bits are compared,
// so entries equal in order keep the heap's own order, whatever their cells.
struct Curta {
    static constexpr int64_t TETO = 1 << 16;
    static constexpr int BITS_REF = 27;
    static constexpr int BITS_RESTO = 17;

    uint64_t v;

    static Curta de(uint64_t desvio, uint64_t resto, uint64_t ref) {
        return {desvio << (BITS_REF + BITS_RESTO) | resto << BITS_REF | ref};
    }
    static bool antes(Curta a, Curta b) { return (a.v >> BITS_REF) < (b.v >> BITS_REF); }
    uint64_t ref() const { return v & ((uint64_t{1} << BITS_REF) - 1); }
};
static_assert(Curta::BITS_REF >= 8 + 19 && (uint64_t{1} << Curta::BITS_RESTO) >= 2 * Curta::TETO &&
                  64 - Curta::BITS_REF - Curta::BITS_RESTO >= 17,
              "the packed entry holds every search within its bound");

// Larger searches: the order in one word, the record in another.
struct Larga {
    uint64_t chave;
    uint64_t r;

    static Larga de(uint64_t desvio, uint64_t resto, uint64_t ref) { return {desvio << 32 | resto, ref}; }
    static bool antes(const Larga& a, const Larga& b) { return a.chave < b.chave; }
    uint64_t ref() const { return r; }
};

// The binary heap exactly as the route order depends on it: which of two
// entries equal in order comes out first follows from these steps alone.
template <class Entrada>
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
            if (!Entrada::antes(e, _a[pai])) {
                break;
            }
            _a[i] = _a[pai];
            i = pai;
        }
        _a[i] = e;
    }

    // The hole left by the root goes down the path of smaller children to the
    // bottom, and the last entry climbs back up to the first place on that
    // path whose parent is before it. The path's entries never decrease, so
    // this is the place a sift-down from the root stops at (before every
    // entry not before the last one), reached with one comparison a level.
    Entrada tirar() {
        const Entrada raiz = _a.front();
        const Entrada ultima = _a.back();
        _a.pop_back();
        const std::size_t n = _a.size();
        if (n == 0) {
            return raiz;
        }
        std::size_t i = 0;
        for (std::size_t filho = 1; filho + 1 < n; filho = 2 * i + 1) {
            filho += Entrada::antes(_a[filho + 1], _a[filho]) ? 1 : 0;
            _a[i] = _a[filho];
            i = filho;
        }
        if (const std::size_t filho = 2 * i + 1; filho < n) {
            _a[i] = _a[filho];
            i = filho;
        }
        while (i > 0) {
            const std::size_t pai = (i - 1) / 2;
            if (Entrada::antes(_a[pai], ultima)) {
                break;
            }
            _a[i] = _a[pai];
            i = pai;
        }
        _a[i] = ultima;
        return raiz;
    }

private:
    static constexpr std::size_t GUARDADAS = 1 << 17;  // entries kept after a search, 1–2 MiB
    std::vector<Entrada> _a;
};

constexpr int8_t LIVRE = 0;
constexpr int8_t BLOQUEADA = 1;
constexpr int8_t POR_LER = 2;

// What one search knows of a reached or examined cell.
struct Info {
    int32_t custo = -1;   // -1: not reached
    int8_t passo = -1;    // the index in PASSOS of the step that reached the cell
    int8_t terreno = POR_LER;
};

// The cells one search has met, in pages of 16 × 16 cells: a search on a
// large map meets tens of thousands of neighbouring cells, and pages keep
// neighbours together where a hash of each cell would scatter them. Pages
// within 512 cells of the start are found by index, farther ones by hash.
// A cell's terrain is read when the search first asks about it, cell by cell
// at first and then, once the search is long, with its whole row.
// The pages and the index outlive a search: a new search only bumps the
// round, and a page or an index slot of an older round reads as untouched,
// so no search pays for fresh memory or for clearing what it never meets.
class Tabela final {
public:
    // A cell's record and its number in this search: the page's place in
    // the list and the cell's place in the page.
    struct Achada {
        Info* info;
        uint64_t ref;
    };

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
        _em_fileiras = false;
    }

    // Lets go of the memory of an unusually large search.
    void encolher() {
        if (_paginas.size() > GUARDADAS) {
            _paginas.resize(GUARDADAS);
            std::fill(_diretas.begin(), _diretas.end(), Vaga{});
        }
    }

    Achada operator[](Celula c) {
        const Celula k{c.x >> BITS, c.y >> BITS};
        if (!_ultima || !(k == _ultima_chave)) {
            _ultima = _pagina(k);
            _ultima_chave = k;
        }
        const std::size_t i = indice(c);
        return {&_ultima->celulas[i], _ultima->numero << BITS_DA_PAGINA | i};
    }

    Info& info(uint64_t ref) { return _paginas[ref >> BITS_DA_PAGINA]->celulas[ref & (CELULAS - 1)]; }
    Celula celula(uint64_t ref) const {
        const Pagina& p = *_paginas[ref >> BITS_DA_PAGINA];
        const int i = static_cast<int>(ref & (CELULAS - 1));
        return {p.canto.x + (i & (LADO - 1)), p.canto.y + (i >> BITS)};
    }

    // The cell one step of PASSOS[k] from `c`, whose record is `r`: found
    // beside `r` when the step stays within the page.
    Achada vizinho(Achada r, Celula c, std::size_t k) {
        switch (k) {
            case 0:
                if ((c.x & (LADO - 1)) != LADO - 1) {
                    return {r.info + 1, r.ref + 1};
                }
                break;
            case 1:
                if ((c.x & (LADO - 1)) != 0) {
                    return {r.info - 1, r.ref - 1};
                }
                break;
            case 2:
                if ((c.y & (LADO - 1)) != LADO - 1) {
                    return {r.info + LADO, r.ref + LADO};
                }
                break;
            default:
                if ((c.y & (LADO - 1)) != 0) {
                    return {r.info - LADO, r.ref - LADO};
                }
                break;
        }
        return (*this)[c + Rota::PASSOS[k]];
    }

    // The terrain of the cell `c`, whose record is `a`: read with its row
    // the first time the search asks.
    bool bloqueada(Achada a, Celula c) {
        if (a.info->terreno == POR_LER) {
            if (_em_fileiras) {
                _ler_fileira(a, c);
            } else {
                a.info->terreno = _vista->bloqueada_por_tile(c) ? BLOQUEADA : LIVRE;
            }
        }
        return a.info->terreno != LIVRE;
    }
    // From now on the terrain is read a row at a time: a long search asks
    // about nearly every cell it passes, a short one about few of them.
    void ler_em_fileiras() { _em_fileiras = true; }

private:
    static constexpr int BITS = 4;
    static constexpr int LADO = 1 << BITS;
    static constexpr int BITS_DA_PAGINA = 2 * BITS;
    static constexpr std::size_t CELULAS = LADO * LADO;
    static constexpr int DIRETAS = 64;  // pages per side found by index
    static constexpr std::size_t GUARDADAS = 1024;  // pages kept after a search, 2 MiB
    struct Pagina {
        uint32_t rodada = 0;
        uint64_t numero = 0;  // its place in `_paginas`
        Celula canto;
        std::array<Info, CELULAS> celulas;
    };
    struct Vaga {
        uint32_t rodada = 0;
        Pagina* pagina = nullptr;
    };

    static std::size_t indice(Celula c) {
        return static_cast<std::size_t>(((c.y & (LADO - 1)) << BITS) | (c.x & (LADO - 1)));
    }

    void _ler_fileira(Achada a, Celula c) {
        Info* primeira = a.info - (c.x & (LADO - 1));
        std::array<int8_t, LADO> terreno;
        _vista->bloqueadas_por_tile({c.x & ~(LADO - 1), c.y}, LADO, 1, terreno.data());
        for (std::size_t i = 0; i < terreno.size(); ++i) {
            primeira[i].terreno = terreno[i] != 0 ? BLOQUEADA : LIVRE;
        }
    }

    Pagina* _nova(Celula k) {
        if (_usadas == _paginas.size()) {
            _paginas.push_back(std::make_unique<Pagina>());
        }
        Pagina* p = _paginas[_usadas].get();
        p->numero = _usadas++;
        p->rodada = _rodada;
        p->canto = {k.x * LADO, k.y * LADO};
        p->celulas.fill(Info{});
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
    bool _em_fileiras = false;
};

// One search: what it is after and whom it stops for.
struct Pedido {
    const Grid::Vista& vista;
    Celula de;
    Celula para;
    const engine::Node* quem;
    const engine::Node* alem;
    int teto;

    bool barra_corpo(Celula c) const {
        const engine::Node* o = vista.ocupante(c);
        return o && o != quem && o != alem;
    }
};

// Entries a search takes before it reads the terrain a row at a time.
constexpr int64_t FILEIRAS_DEPOIS_DE = 2048;

template <class Entrada>
std::vector<Celula> buscar(const Pedido& p, Tabela& info, Aberta<Entrada>& aberta) {
    info.comecar(p.vista, p.de);
    aberta.limpar();
    const int64_t inicial = manhattan(p.de, p.para);
    const Tabela::Achada origem = info[p.de];
    origem.info->custo = 0;
    aberta.por(Entrada::de(0, static_cast<uint64_t>(inicial), origem.ref));
    int64_t tiradas = 0;
    while (!aberta.vazia()) {
        if (++tiradas > p.teto) {
            return {};
        }
        if (tiradas == FILEIRAS_DEPOIS_DE) {
            info.ler_em_fileiras();
        }
        const uint64_t ref = aberta.tirar().ref();
        const Celula aqui = info.celula(ref);
        if (aqui == p.para) {
            std::vector<Celula> rota;
            for (Celula c = p.para; c != p.de;) {
                const int8_t passo = info[c].info->passo;
                if (passo < 0) {
                    return {};
                }
                rota.push_back(c);
                c = c - Rota::PASSOS[static_cast<std::size_t>(passo)];
            }
            return {rota.rbegin(), rota.rend()};
        }
        const Tabela::Achada daqui{&info.info(ref), ref};
        const int32_t custo = daqui.info->custo + 1;
        for (std::size_t k = 0; k < Rota::PASSOS.size(); ++k) {
            const Celula n = aqui + Rota::PASSOS[k];
            const Tabela::Achada vizinha = info.vizinho(daqui, aqui, k);
            Info& in = *vizinha.info;
            if ((in.custo >= 0 && custo >= in.custo) || info.bloqueada(vizinha, n) ||
                p.vista.bloqueada_por_objeto(n, p.quem) || p.barra_corpo(n)) {
                continue;
            }
            in.custo = custo;
            in.passo = static_cast<int8_t>(k);
            const int64_t resto = manhattan(n, p.para);
            aberta.por(Entrada::de(static_cast<uint64_t>((custo + resto - inicial) / 2), static_cast<uint64_t>(resto),
                                   vizinha.ref));
        }
    }
    return {};
}

}  // namespace

// What a tree's searches work in.
struct Rota::Bancada::Mesa {
    Tabela info;
    Aberta<Curta> curta;
    Aberta<Larga> larga;

    // Trims the tables when a search ends, whichever way it ends.
    struct Arrumar {
        Mesa& m;
        ~Arrumar() {
            m.info.encolher();
            m.curta.encolher();
            m.larga.encolher();
        }
    };
};

Rota::Bancada::Bancada() : engine::Node(NAME), _mesa(std::make_unique<Mesa>()) {}

Rota::Bancada::~Bancada() = default;

Rota::Bancada& Rota::Bancada::of(engine::SceneTree& tree) {
    if (auto* achada = tree.get_singleton_as<Bancada>(NAME)) {
        return *achada;
    }
    return *tree.add_singleton(std::make_unique<Bancada>());
}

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
    const Pedido pedido{v, de, para, quem, alem, teto};
    if (pedido.barra_corpo(para) || !v.dentro_do_mapa(para) || v.bloqueada_por_tile(para) ||
        v.bloqueada_por_objeto(para, quem)) {
        return {};
    }
    std::unique_ptr<Bancada::Mesa> propria;
    engine::SceneTree* tree = mapa->get_tree();
    if (!tree) {
        propria = std::make_unique<Bancada::Mesa>();
    }
    Bancada::Mesa& mesa = tree ? Bancada::of(*tree).mesa() : *propria;
    const Bancada::Mesa::Arrumar arrumar{mesa};
    return teto <= Curta::TETO ? buscar(pedido, mesa.info, mesa.curta) : buscar(pedido, mesa.info, mesa.larga);
}

void Rota::esquecer(const engine::Node* mapa) {
    Grid::solidos_mudaram(mapa);
}
