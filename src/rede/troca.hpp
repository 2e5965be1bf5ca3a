#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "src/core/tetos_de_ouro.hpp"

// One trade between two characters, by character id: its phase, both
// offers, both confirmations and a revision that grows whenever an offer
// changes, so a confirmation counts only for the offers its sender saw. Pure:
// it checks the form of an offer, never the backpacks; the server's trade
// handlers do that.
class Troca final {
public:
    // Item kinds per side; the trade window uses it too.
    static constexpr int ITENS_POR_OFERTA = 6;
    // The largest Chebyshev distance in cells between the two players.
    static constexpr int CASAS = 3;
    // Most gold or items of one kind a side may offer: a backpack holds no
    // more gold than this, and no quantity from outside goes past it.
    static constexpr int64_t QUANTIDADE_MAXIMA = TetosDeOuro::MOCHILA;
    // Longer item ids name no item; refused before anything looks them up.
    static constexpr std::size_t ID_MAXIMO = 80;

    enum Fase { CONVIDADA = 0, ABERTA = 1, FECHADA = 2 };

    struct Entrada {
        std::string item;
        int64_t quantidade = 0;

        bool operator==(const Entrada&) const = default;
    };

    // Whether an item id is the currency: gold lives in the wallet, so it is
    // offered as gold, never as an item.
    using EMoeda = std::function<bool(std::string_view item)>;

    // A new trade: `a` invited `b`; phase CONVIDADA, empty offers, revision 0.
    static Troca nova(int64_t a, int64_t b);

    bool tem(int64_t personagem) const { return personagem == a || personagem == b; }
    // `b` for `a`, `a` for anyone else.
    int64_t o_outro(int64_t personagem) const { return personagem == a ? b : a; }
    // That side's offer: `a`'s for `a`, `b`'s for anyone else.
    const std::vector<Entrada>& itens_de(int64_t personagem) const { return personagem == a ? itens_a : itens_b; }
    int64_t ouro_de(int64_t personagem) const { return personagem == a ? ouro_a : ouro_b; }

    // True, and phase ABERTA, only in phase CONVIDADA and only for `b`.
    bool aceitar(int64_t personagem);
    // Replaces that side's offer with `itens` (a list of {"item",
    // "quantidade"}) and `ouro`; "" or the English source text of the
    // refusal. Checks, in order: the phase, the side, the count of entries,
    // the gold (an integer from 0 to QUANTIDADE_MAXIMA), then each entry (a
    // dictionary with a known-form id that is not the currency and an integer
    // quantity from 1 to QUANTIDADE_MAXIMA) and duplicates. An offer that
    // differs from the current one clears both confirmations and raises the
    // revision; the same offer in any order changes nothing.
    std::string oferecer(int64_t personagem, const engine::Variant& itens, const engine::Variant& ouro,
                         const EMoeda& e_moeda = {});
    // Records that side's confirmation in phase ABERTA; true, and phase
    // FECHADA, once both sides have confirmed.
    bool confirmar(int64_t personagem);
    // The trade as `lado` sees it, the other side named `nome_do_outro`.
    engine::Variant retrato(int64_t lado, const std::string& nome_do_outro) const;
    // An invitation not accepted by `agora` (monotonic ms) is over.
    bool expirou(int64_t agora) const { return fase == CONVIDADA && agora > convite_ate; }

    static engine::Variant lista(const std::vector<Entrada>& itens);

    int64_t a = 0;
    int64_t b = 0;
    Fase fase = CONVIDADA;
    std::vector<Entrada> itens_a;
    std::vector<Entrada> itens_b;
    int64_t ouro_a = 0;
    int64_t ouro_b = 0;
    bool confirmou_a = false;
    bool confirmou_b = false;
    int64_t revisao = 0;
    // Monotonic ms until which the invitation stands.
    int64_t convite_ate = 0;
};
