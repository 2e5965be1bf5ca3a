/*
 * Runs a trade between two players from invite to exchange. `atender` picks the step by the
 * request's `o_que`, and `troca_de` finds the trade under way. Both characters share one `Troca`,
 * stored under each id in `_trocas`, so its entries come and go in pairs. Once `confirmar` reports
 * the trade ready, the exchange is played on copies of the backpacks, saved for both sides and
 * then applied to the live ones, so a refusal or a failed save leaves the live backpacks as they
 * were.
 */
#include "src/rede/servidor/troca_no_servidor.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/os/os.hpp"
#include "src/core/oculto.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/tetos_de_ouro.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/rede/servidor/nucleo_social.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Node;
using engine::Variant;

namespace {

// A backpack of no body with the size of `real` and what it holds.
void copiar(const InventoryComponent& real, InventoryComponent& copia, ItemRegistry& itens) {
    // The size and the bag go first, so that the contents are loaded into a backpack already as
    // large as the real one.
    copia.slot_count = real.slot_count;
    copia.definir_bolsa(real.bolsa());
    copia.from_save(real.to_save(), itens);
}

// Whether `mochila` can take `ganho` more gold without passing what a
// backpack holds.
bool cabe_o_ouro(const InventoryComponent& mochila, int64_t ganho) {
    // `ganho` is negative for the side that pays more than it gets.
    return TetosDeOuro::cabe(mochila.gold, ganho, TetosDeOuro::MOCHILA);
}

}  // namespace

TrocaNoServidor::TrocaNoServidor(NucleoSocial& nucleo, engine::SceneTree& tree) : _nucleo(nucleo), _tree(tree) {}

// True means the request was one of the trade's, even if it was refused; false leaves it to the
// caller. Missing fields become an empty offer, 0 gold or revision -1.
bool TrocaNoServidor::atender(int peer, int64_t personagem, const Variant& pedido) {
    const std::string o_que = engine::read_text(pedido, "o_que");
    if (o_que == "troca_convidar") {
        _troca_convidar(peer, personagem, engine::read_int(pedido, "id", 0));
    } else if (o_que == "troca_aceitar") {
        _troca_aceitar(peer, personagem);
    } else if (o_que == "troca_oferecer") {
        const Variant* itens = engine::field(pedido, "itens");
        const Variant* ouro = engine::field(pedido, "ouro");
        _troca_oferecer(peer, personagem, itens ? *itens : Variant::array(), ouro ? *ouro : Variant(0));
    } else if (o_que == "troca_confirmar") {
        _troca_confirmar(peer, personagem, engine::read_int(pedido, "revisao", -1));
    } else if (o_que == "troca_cancelar") {
        _troca_cancelar(personagem, UiLocale::source("TEXT_THE_TRADE_WAS_CANCELED"));
    } else {
        return false;
    }
    return true;
}

// Expiry has no timer here: a stale invite is cancelled when it is next looked up, so this lookup
// can send messages. The pointer is borrowed from `_trocas` and must not be used after a cancel or
// a close.
Troca* TrocaNoServidor::troca_de(int64_t personagem) {
    const auto it = _trocas.find(personagem);
    if (it == _trocas.end()) {
        return nullptr;
    }
    if (it->second->expirou(_agora_ms())) {
        _troca_cancelar(personagem, UiLocale::source("TEXT_INVITE_EXPIRED_OR_INVALID"));
        return nullptr;
    }
    return it->second.get();
}

void TrocaNoServidor::_troca_convidar(int peer, int64_t personagem, int64_t entidade) {
    if (troca_de(personagem)) {
        _nucleo.recado(peer, UiLocale::source("TEXT_YOU_ARE_ALREADY_TRADING"));
        return;
    }
    const int64_t outro = _nucleo.personagem_do_corpo(entidade);
    if (outro <= 0 || outro == personagem) {
        _nucleo.recado(peer, UiLocale::source("TEXT_PLAYER_NOT_FOUND"));
        return;
    }
    if (troca_de(outro)) {
        _nucleo.recado(peer, UiLocale::source("TEXT_THIS_PLAYER_IS_ALREADY_TRADING"));
        return;
    }
    if (!_lado_a_lado(personagem, outro)) {
        _nucleo.recado(peer, UiLocale::source("TEXT_MOVE_CLOSER_TO_TRADE"));
        return;
    }
    auto troca = std::make_shared<Troca>(Troca::nova(personagem, outro));
    const double segundos = Definitions::of(_tree).world_rules()->party_invite_seconds;
    // Turns seconds into a deadline in milliseconds: a rule of 30.0 would give now + 30000.
    troca->convite_ate = _agora_ms() + static_cast<int64_t>(segundos * 1000.0);
    _trocas[personagem] = troca;
    _trocas[outro] = troca;
    _nucleo.avisar(peer, {{"o_que", "troca_convidada"}, {"com", _nucleo.nome_de(outro)}});
    if (const int dele = _nucleo.peer_de(outro); dele != 0) {
        _nucleo.avisar(dele, {{"o_que", "troca_convite"}, {"de", _nucleo.nome_de(personagem)}});
    }
}

void TrocaNoServidor::_troca_aceitar(int peer, int64_t personagem) {
    Troca* troca = troca_de(personagem);
    if (!troca || !troca->aceitar(personagem)) {
        _nucleo.recado(peer, UiLocale::source("TEXT_THERE_IS_NO_INVITE_TO_ACCEPT"));
        return;
    }
    // The two may have walked apart since the invite, so the distance is tested again, here and at
    // the confirmation.
    if (!_lado_a_lado(troca->a, troca->b)) {
        _troca_cancelar(personagem, UiLocale::source("TEXT_YOU_MOVED_TOO_FAR_APART"));
        return;
    }
    _retratar(*troca);
}

void TrocaNoServidor::_troca_oferecer(int peer, int64_t personagem, const Variant& itens, const Variant& ouro) {
    Troca* troca = troca_de(personagem);
    if (!troca) {
        return;
    }
    ItemRegistry& registro = Definitions::of(_tree).items();
    // An unknown id counts as no coin here; `_falta_alguma_coisa` turns it down.
    const auto e_moeda = [&registro](std::string_view id) {
        const std::shared_ptr<const ItemData> item = registro.item(id);
        return item && item->is_currency();
    };
    if (const std::string recusa = troca->oferecer(personagem, itens, ouro, e_moeda); !recusa.empty()) {
        _nucleo.recado(peer, recusa);
        _retratar(*troca);
        return;
    }
    // Checked after the offer is stored, because the check reads it from the trade. On failure an
    // empty offer replaces it, not the previous one: a player holding 5 of an item who offers 8
    // ends up offering nothing.
    if (const std::string falta = _falta_alguma_coisa(personagem, *troca); !falta.empty()) {
        troca->oferecer(personagem, Variant::array(), Variant(0));
        _nucleo.recado(peer, falta);
    }
    _retratar(*troca);
}

void TrocaNoServidor::_troca_confirmar(int peer, int64_t personagem, int64_t revisao) {
    Troca* troca = troca_de(personagem);
    if (!troca) {
        return;
    }
    // A confirmation counts for the offer the player saw. If it names revision 3 and the trade is
    // at 4, both sides get the current state and the trade stays open.
    if (revisao != troca->revisao) {
        _nucleo.recado(peer, UiLocale::source("TEXT_THE_OFFER_CHANGED_CHECK_THE_ITEMS_AND_CONFIRM_AGAIN"));
        _retratar(*troca);
        return;
    }
    if (!_lado_a_lado(troca->a, troca->b)) {
        _troca_cancelar(personagem, UiLocale::source("TEXT_YOU_MOVED_TOO_FAR_APART"));
        return;
    }
    if (!troca->confirmar(personagem)) {
        _retratar(*troca);
        return;
    }
    // The trade may be gone once this returns, so nothing may read `troca` afterwards.
    _fechar_troca(*troca);
}

void TrocaNoServidor::_troca_cancelar(int64_t personagem, const std::string& motivo) {
    const auto it = _trocas.find(personagem);
    if (it == _trocas.end()) {
        return;
    }
    // This shared pointer keeps the trade alive after both entries are erased, since its ids are
    // still read below. With no trade the method has already returned, so a second cancel sends
    // nothing.
    const std::shared_ptr<Troca> troca = it->second;
    _trocas.erase(troca->a);
    _trocas.erase(troca->b);
    for (const int64_t lado : {troca->a, troca->b}) {
        if (const int peer = _nucleo.peer_de(lado); peer != 0) {
            _nucleo.avisar(peer, {{"o_que", "troca_fim"}, {"porque", motivo}});
        }
    }
}

void TrocaNoServidor::_fechar_troca(const Troca& troca) {
    // A copy: the close forgets the trade, and with it the caller's one.
    const Troca fechando = troca;
    const Variant participantes = Variant::array({std::to_string(fechando.a), std::to_string(fechando.b)});
    // The scope must live until `_fechar` returns, so that it covers the backpack changes made
    // there.
    const ControlAudit::Scope anterior =
        ControlAudit::begin("trade", {{"flow", "transfer"}, {"participants", participantes}});
    _fechar(fechando);
}

void TrocaNoServidor::_fechar(const Troca& troca) {
    Node* corpo_a = _nucleo.corpo_de_personagem(troca.a);
    Node* corpo_b = _nucleo.corpo_de_personagem(troca.b);
    if (!corpo_a || !corpo_b) {
        _troca_cancelar(troca.a, UiLocale::source("TEXT_THE_OTHER_PLAYER_LEFT"));
        return;
    }
    // Backpacks may have changed since the offers were placed, so both sides are checked again.
    // Passing also proves that each body has an `InventoryComponent`, which the dereferences below
    // rely on.
    for (const int64_t lado : {troca.a, troca.b}) {
        if (const std::string falta = _falta_alguma_coisa(lado, troca); !falta.empty()) {
            _troca_cancelar(troca.a, falta);
            return;
        }
    }
    InventoryComponent& mochila_a = *componente_de<InventoryComponent>(corpo_a);
    InventoryComponent& mochila_b = *componente_de<InventoryComponent>(corpo_b);
    Variant depois_a;
    Variant depois_b;
    if (!_simular(troca, mochila_a, mochila_b, depois_a, depois_b)) {
        _troca_cancelar(troca.a, UiLocale::source("TEXT_ONE_BACKPACK_HAS_NO_ROOM_FOR_THE_OFFER"));
        return;
    }
    // Each save record carries the simulated backpack in place of the live one.
    const auto registro = [this](int64_t lado, Node& corpo, const Variant& mochila) {
        Variant r = _nucleo.registro_de(lado, corpo);
        Variant ficha = engine::read_dict(r, "corpo");
        ficha["inventario"] = mochila;
        r["corpo"] = std::move(ficha);
        return r;
    };
    const Variant registros = Variant::array({registro(troca.a, *corpo_a, depois_a), registro(troca.b, *corpo_b, depois_b)});
    // Both records go in one call; saving them one at a time could leave an item stored with both
    // players or with neither.
    if (!Persistencia::of(_tree).salvar_varios(registros)) {
        _troca_cancelar(troca.a, UiLocale::source("TEXT_UNABLE_TO_SAVE_THE_TRADE_YOUR_ITEMS_ARE_SAFE"));
        return;
    }
    // The journal's watchers write the item and gold rows of both sides here.
    ItemRegistry& itens = Definitions::of(_tree).items();
    // The live backpacks load the very records that were saved, so memory and store agree.
    mochila_a.from_save(depois_a, itens);
    mochila_b.from_save(depois_b, itens);
    // One event describes the trade from A's side: `given` is A's gold and `received` is B's.
    ControlAudit::player_event(corpo_a, {{"kind", "trade"},
                                         {"related_player", std::to_string(troca.b)},
                                         {"given", troca.ouro_a},
                                         {"received", troca.ouro_b},
                                         {"items_given", Troca::lista(troca.itens_a)},
                                         {"items_received", Troca::lista(troca.itens_b)}});
    // Erased directly, because `_troca_cancelar` would also send `troca_fim`. `troca` is the copy
    // made by `_fechar_troca`, so it stays readable.
    _trocas.erase(troca.a);
    _trocas.erase(troca.b);
    for (const int64_t lado : {troca.a, troca.b}) {
        if (const int peer = _nucleo.peer_de(lado); peer != 0) {
            _nucleo.avisar(peer, {{"o_que", "troca_feita"}});
        }
    }
}

// Returns whether everything fits, and changes neither live backpack. The two records are filled
// even on false, when they hold a result the caller must drop.
bool TrocaNoServidor::_simular(const Troca& troca, InventoryComponent& mochila_a, InventoryComponent& mochila_b,
                               Variant& registro_a, Variant& registro_b) {
    ItemRegistry& itens = Definitions::of(_tree).items();
    InventoryComponent copia_a;
    InventoryComponent copia_b;
    copiar(mochila_a, copia_a, itens);
    copiar(mochila_b, copia_b, itens);
    // Everything leaves before anything arrives, so a stack given away frees
    // its slot for what comes back.
    for (const Troca::Entrada& e : troca.itens_a) {
        _tirar(copia_a, itens.item(e.item).get(), e.quantidade);
    }
    for (const Troca::Entrada& e : troca.itens_b) {
        _tirar(copia_b, itens.item(e.item).get(), e.quantidade);
    }
    bool cabe = true;
    for (const Troca::Entrada& e : troca.itens_a) {
        // `add` returning 0 means all of it went in. It stands left of `&&` so that it runs even
        // after an earlier item failed.
        cabe = copia_b.add(itens.item(e.item), e.quantidade) == 0 && cabe;
    }
    for (const Troca::Entrada& e : troca.itens_b) {
        cabe = copia_a.add(itens.item(e.item), e.quantidade) == 0 && cabe;
    }
    // Gold moves as one net amount: if A gives 100 and B gives 30, `ganho_a` is -70, so A loses 70
    // and B gains 70. The cap is tested against that net gain, before either copy's gold changes.
    const int64_t ganho_a = troca.ouro_b - troca.ouro_a;
    cabe = cabe && cabe_o_ouro(copia_a, ganho_a) && cabe_o_ouro(copia_b, -ganho_a);
    copia_a.add_gold(ganho_a);
    copia_b.add_gold(-ganho_a);
    registro_a = copia_a.to_save();
    registro_b = copia_b.to_save();
    return cabe;
}

// Each side gets its own view, built for that character with the other's name; a side with no peer
// is skipped.
void TrocaNoServidor::_retratar(const Troca& troca) {
    for (const int64_t lado : {troca.a, troca.b}) {
        const int peer = _nucleo.peer_de(lado);
        if (peer == 0) {
            continue;
        }
        Variant estado = {{"o_que", "troca_estado"}};
        const Variant retrato = troca.retrato(lado, _nucleo.nome_de(troca.o_outro(lado)));
        for (const auto& [chave, valor] : retrato.items()) {
            estado[chave] = valor;
        }
        _nucleo.avisar(peer, estado);
    }
}

// Returns the reason to show the player, or an empty text when nothing is missing.
std::string TrocaNoServidor::_falta_alguma_coisa(int64_t personagem, const Troca& troca) {
    const Node* corpo = _nucleo.corpo_de_personagem(personagem);
    if (!corpo) {
        return UiLocale::source("TEXT_THE_OTHER_PLAYER_LEFT");
    }
    const InventoryComponent* mochila = componente_de<InventoryComponent>(corpo);
    if (!mochila) {
        return UiLocale::source("TEXT_BACKPACK_NOT_FOUND");
    }
    ItemRegistry& itens = Definitions::of(_tree).items();
    for (const Troca::Entrada& e : troca.itens_de(personagem)) {
        const std::shared_ptr<const ItemData> item = itens.item(e.item);
        if (!item) {
            return UiLocale::source("TEXT_UNKNOWN_ITEM_IN_THE_OFFER");
        }
        if (mochila->count_of(item.get()) < e.quantidade) {
            return engine::format_printf(UiLocale::source("TEXT_S_IS_NO_LONGER_IN_THE_BACKPACK"),
                                         {Variant(item->display_name.empty() ? item->id : item->display_name)});
        }
    }
    if (mochila->gold < troca.ouro_de(personagem)) {
        return UiLocale::source("TEXT_NOT_ENOUGH_GOLD");
    }
    return {};
}

// A missing body or one hidden by an admin counts as not near, which ends or prevents the trade. A
// distance of exactly `Troca::CASAS` is still close enough.
bool TrocaNoServidor::_lado_a_lado(int64_t um, int64_t outro) {
    Node* a = _nucleo.corpo_de_personagem(um);
    Node* b = _nucleo.corpo_de_personagem(outro);
    if (!a || !b || Oculto::por_admin(a) || Oculto::por_admin(b) || !Grid::mesmo_mapa(a, b)) {
        return false;
    }
    return Grid::distancia(Grid::celula_logica_de(a), Grid::celula_logica_de(b)) <= Troca::CASAS;
}

// Empties matching slots in order until the amount is met: 70 out of two stacks of 50 takes 50,
// then 20. Items match by definition pointer and a null `item` takes nothing. The result is what
// was removed, which may be less than asked.
int64_t TrocaNoServidor::_tirar(InventoryComponent& mochila, const ItemData* item, int64_t quantidade) {
    int64_t tirado = 0;
    const auto slots = static_cast<int64_t>(mochila.slots().size());
    for (int64_t i = 0; i < slots && tirado < quantidade && item; ++i) {
        const ItemStack* s = mochila.slot_at(i);
        if (!s || s->item.get() != item) {
            continue;
        }
        const int64_t aqui = std::min(s->quantity, quantidade - tirado);
        mochila.remove_at(i, aqui);
        tirado += aqui;
    }
    return tirado;
}

// Monotonic time, so changing the system clock neither expires an invite early nor prolongs it.
int64_t TrocaNoServidor::_agora_ms() const { return _tree.os().clock().monotonic_ms(); }
