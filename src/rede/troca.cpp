/*
 * Keeps the state of one trade, which moves only forward from invited to open to closed. The
 * invited side opens it, either side may then replace its whole offer, and the second confirmation
 * closes it. A changed offer withdraws both confirmations. No item or gold moves here: that is
 * left to the caller once confirmar returns true.
 */
#include "src/rede/troca.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/core/text_format.hpp"
#include "src/rede/campo_estrito.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

std::string recusa(const char* chave) { return UiLocale::source(chave); }

}  // namespace

Troca Troca::nova(int64_t a, int64_t b) {
    Troca t;
    t.a = a;
    t.b = b;
    return t;
}

bool Troca::aceitar(int64_t personagem) {
    if (fase != CONVIDADA || personagem != b) {
        return false;
    }
    fase = ABERTA;
    return true;
}

// Builds and checks the new offer apart from the stored one, so a refusal leaves offers,
// confirmations and revision as they were.
std::string Troca::oferecer(int64_t personagem, const Variant& itens, const Variant& ouro, const EMoeda& e_moeda) {
    if (fase != ABERTA) {
        return recusa("TEXT_THE_TRADE_IS_NOT_OPEN");
    }
    if (!tem(personagem)) {
        return recusa("TEXT_YOU_ARE_NOT_IN_THIS_TRADE");
    }
    if (itens.is_array() && itens.size() > static_cast<std::size_t>(ITENS_POR_OFERTA)) {
        return engine::format_printf(recusa("TEXT_UP_TO_D_ITEM_TYPES_PER_SIDE"), {Variant(ITENS_POR_OFERTA)});
    }
    // Whole numbers only: a real, a text or a boolean is no quantity.
    const std::optional<int64_t> quanto_ouro = CampoEstrito::inteiro(ouro);
    if (quanto_ouro && *quanto_ouro < 0) {
        return recusa("TEXT_GOLD_CANNOT_BE_NEGATIVE");
    }
    if (!quanto_ouro || *quanto_ouro > QUANTIDADE_MAXIMA || !itens.is_array()) {
        return recusa("TEXT_INVALID_OFFER");
    }
    std::vector<Entrada> limpa;
    std::set<std::string, std::less<>> vistos;
    for (const Variant& entrada : itens) {
        // Both fields must be there: a missing one reads as nothing.
        const std::optional<std::string> id = CampoEstrito::texto(entrada, "item", std::nullopt);
        const std::optional<int64_t> q = CampoEstrito::inteiro(entrada, "quantidade", std::nullopt, 1, QUANTIDADE_MAXIMA);
        // The currency test is optional, and calling an empty std::function would throw.
        if (!id || id->empty() || id->size() > ID_MAXIMO || !q || (e_moeda && e_moeda(*id))) {
            return recusa("TEXT_INVALID_OFFER");
        }
        // Two entries of one item are refused, not added up: 3 and 4 of one id never become 7.
        if (!vistos.insert(*id).second) {
            return recusa("TEXT_DUPLICATE_ITEM_IN_THE_OFFER");
        }
        limpa.push_back({*id, *q});
    }
    // Sorting by id lets the comparison below ignore the order the entries came in.
    std::sort(limpa.begin(), limpa.end(), [](const Entrada& x, const Entrada& y) { return x.item < y.item; });
    std::vector<Entrada>& meus = personagem == a ? itens_a : itens_b;
    int64_t& meu_ouro = personagem == a ? ouro_a : ouro_b;
    if (limpa == meus && *quanto_ouro == meu_ouro) {
        return {};
    }
    meus = std::move(limpa);
    meu_ouro = *quanto_ouro;
    // If one side confirmed at revision 4 and the other lowers its gold from 100 to 50, both flags
    // drop and the revision becomes 5.
    confirmou_a = false;
    confirmou_b = false;
    ++revisao;
    return {};
}

// False means either a refusal or a first confirmation still waiting for the other side. The
// revision is not looked at, so comparing it is up to the caller.
bool Troca::confirmar(int64_t personagem) {
    if (fase != ABERTA || !tem(personagem)) {
        return false;
    }
    (personagem == a ? confirmou_a : confirmou_b) = true;
    if (!confirmou_a || !confirmou_b) {
        return false;
    }
    fase = FECHADA;
    return true;
}

Variant Troca::lista(const std::vector<Entrada>& itens) {
    Variant l = Variant::array();
    for (const Entrada& e : itens) {
        l.push_back({{"item", e.item}, {"quantidade", e.quantidade}});
    }
    return l;
}

Variant Troca::retrato(int64_t lado, const std::string& nome_do_outro) const {
    // An id other than `a` is read as `b`, so the caller must pass a side of the trade.
    const int64_t outro = o_outro(lado);
    const bool sou_a = lado == a;
    return {{"revisao", revisao},
            {"fase", static_cast<int>(fase)},
            {"com", nome_do_outro},
            {"meus_itens", lista(itens_de(lado))},
            {"meu_ouro", ouro_de(lado)},
            {"itens_dele", lista(itens_de(outro))},
            {"ouro_dele", ouro_de(outro)},
            {"confirmei", sou_a ? confirmou_a : confirmou_b},
            {"confirmou", sou_a ? confirmou_b : confirmou_a}};
}
