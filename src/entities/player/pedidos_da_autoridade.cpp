/*
 * Carries out on the body itself what a player's input and windows ask for. A request acts only
 * where `age_aqui` holds; elsewhere it answers an empty text, false or a failed save, and changes
 * nothing. A move of possessions checks what it can beforehand, then hands `_salvando` a closure
 * that does the move and returns either an empty text or the reason for refusing, which the body's
 * save-or-rollback runs with this door's save. A dropped pile is built before that step and joins
 * the map after it. `salvar_outfit` stands apart: it saves and restores the old outfit by itself.
 */
#include "src/entities/player/pedidos_da_autoridade.hpp"

#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/interaction_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/player/player.hpp"
#include "src/save_system/save_system.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"

namespace {

// Takes the same road as the body's own refusals, source text and then formatter, so a window
// shows both kinds alike. There are no arguments here, so only keys without placeholders belong in
// it.
std::string recusa(std::string_view chave) { return engine::format_printf(UiLocale::source(chave), {}); }

constexpr std::string_view VAZIO = "TEXT_EMPTY_SLOT_443";
constexpr std::string_view NAO_DEU_NO_BANCO = "TEXT_UNABLE_TO_COMPLETE_CHECK_YOUR_BALANCE_ITEM_AND_AVAILABLE_SPACE";
constexpr std::string_view ITEM_INVALIDO = "TEXT_INVALID_ITEM";
constexpr std::string_view MOEDA = "gold";  // the currency's item id

// What a failed save answers, by the kind of move: each tells the player in
// its own words that nothing was lost.
constexpr std::string_view NAO_SALVOU_A_TROCA = Player::FALHA_AO_SALVAR;  // the merchant, the bank
constexpr std::string_view NAO_SALVOU_O_ITEM = "TEXT_UNABLE_TO_SAVE_THE_OPERATION_WAS_CANCELED";
constexpr std::string_view NAO_SALVOU_O_OURO = "TEXT_UNABLE_TO_SAVE_YOU_STILL_HAVE_YOUR_GOLD";

}  // namespace

bool PedidosDaAutoridade::age_aqui() const { return Papel::manda(); }

// The save is passed on as it is, even when the door was given none. `mover` must report a refusal
// as a non-empty text, since an empty one counts as done.
std::string PedidosDaAutoridade::_salvando(const std::function<std::string()>& mover, std::string_view falha) {
    return _corpo.salvar_ou_desfazer(mover, _salvar, falha);
}

// --- moving and fighting

bool PedidosDaAutoridade::andar(Celula destino) {
    PlayerInput* in = _corpo.input();
    if (!age_aqui() || !in) {
        return false;
    }
    // Map and starting cell are read from the body at the moment of asking, so the route begins at
    // its logical cell and not where its sprite is still gliding.
    return in->seguir_ate(Grid::mapa_de(&_corpo), &_corpo, destino, _corpo.current_tile());
}

void PedidosDaAutoridade::parar() {
    // Ends only the walk to a clicked cell; a combat target stays as it is.
    if (PlayerInput* in = _corpo.input(); in && age_aqui()) {
        in->cancel_click_target();
    }
}

void PedidosDaAutoridade::atacar(engine::Node* alvo) {
    if (age_aqui()) {
        // Null passes through on purpose: the body takes it as an order to drop its target.
        _corpo.definir_alvo(alvo);
    }
}

std::string PedidosDaAutoridade::usar_slot(int indice) { return age_aqui() ? _corpo.acionar_slot(indice) : ""; }

std::string PedidosDaAutoridade::lancar_mirado(Celula celula) {
    return age_aqui() ? _corpo.lancar_mirado(celula) : "";
}

bool PedidosDaAutoridade::interagir(engine::Node& quem) {
    InteractionComponent* ic = _corpo.interaction();
    return age_aqui() && ic && ic->try_interact(&_corpo, &quem);
}

bool PedidosDaAutoridade::coletar(ItemDrop& pilha) {
    // A refusal (a reservation, a full backpack, a failed save) leaves the
    // pile where it lies and the backpack as it was.
    return age_aqui() && pilha.collect(&_corpo, _salvar);
}

// --- the merchant and the bank

std::string PedidosDaAutoridade::comprar(const ShopData* loja, const std::shared_ptr<const ItemData>& item) {
    // The empty text is also what success answers, so a caller that must tell the two apart asks
    // `age_aqui` first.
    if (!age_aqui()) {
        return {};
    }
    return _salvando([&] { return _corpo.buy_from(loja, item); }, NAO_SALVOU_A_TROCA);
}

std::string PedidosDaAutoridade::vender(const ShopData* loja, int64_t indice) {
    if (!age_aqui()) {
        return {};
    }
    return _salvando([&] { return _corpo.sell_to(loja, indice); }, NAO_SALVOU_A_TROCA);
}

std::string PedidosDaAutoridade::_no_banco(const Banco& mover) {
    InventoryComponent* mochila = _corpo.inventory();
    BankComponent* cofre = _corpo.bank();
    if (!age_aqui()) {
        return {};
    }
    // The component tests sit inside the closure, so a missing backpack or vault gives the same
    // refusal as a move that `mover` turned down, and `mover` is never called without both.
    return _salvando(
        [&] { return mochila && cofre && mover(*mochila, *cofre) ? std::string() : recusa(NAO_DEU_NO_BANCO); },
        NAO_SALVOU_A_TROCA);
}

std::string PedidosDaAutoridade::depositar_ouro(int64_t quantia) {
    return _no_banco([quantia](InventoryComponent& mochila, BankComponent& cofre) {
        // The -1 is resolved only when the move runs: with 250 gold carried it becomes a deposit
        // of 250. Other amounts go through unchanged for the vault to judge.
        return cofre.deposit_gold(&mochila, quantia == -1 ? mochila.gold : quantia);
    });
}

std::string PedidosDaAutoridade::sacar_ouro(int64_t quantia) {
    return _no_banco([quantia](InventoryComponent& mochila, BankComponent& cofre) {
        // Here "all" is measured on the vault's gold, not on the backpack's.
        return cofre.withdraw_gold(&mochila, quantia == -1 ? cofre.gold : quantia);
    });
}

std::string PedidosDaAutoridade::depositar_item(int64_t indice) {
    return _no_banco(
        [indice](InventoryComponent& mochila, BankComponent& cofre) { return cofre.deposit_item(&mochila, indice); });
}

std::string PedidosDaAutoridade::sacar_item(int64_t indice) {
    return _no_banco(
        [indice](InventoryComponent& mochila, BankComponent& cofre) { return cofre.withdraw_item(&mochila, indice); });
}

// --- the backpack and the worn set

std::string PedidosDaAutoridade::usar_item(int64_t indice) { return age_aqui() ? _corpo.use_item(indice) : ""; }

const ItemStack* PedidosDaAutoridade::_na_mochila(int64_t indice) const {
    const InventoryComponent* mochila = _corpo.inventory();
    const ItemStack* s = mochila ? mochila->slot_at(indice) : nullptr;
    // No backpack, no such slot and an empty slot all become null, so callers need one test. Use
    // the pointer only until the backpack next changes.
    return s && !s->empty() ? s : nullptr;
}

std::string PedidosDaAutoridade::equipar(int64_t indice) {
    if (!age_aqui()) {
        return {};
    }
    const ItemStack* s = _na_mochila(indice);
    if (!s) {
        return recusa(VAZIO);
    }
    // The cast yields a shared pointer of its own, which keeps the piece alive after its slot is
    // emptied below.
    auto peca = std::dynamic_pointer_cast<const EquipmentData>(s->item);
    if (!peca) {
        return recusa(ITEM_INVALIDO);
    }
    // Out of the backpack first, as the piece's wearer expects; a refusal
    // puts it back where it was.
    return _salvando(
        [&] {
            // When the slot held a single piece this frees it, which gives the piece being
            // replaced a place even if the backpack was full.
            _corpo.inventory()->remove_at(indice, 1);
            return _corpo.equip_item(peca);
        },
        NAO_SALVOU_O_ITEM);
}

std::string PedidosDaAutoridade::remover(int slot) {
    InventoryComponent* mochila = _corpo.inventory();
    EquipmentComponent* vestidos = _corpo.equipment();
    if (!age_aqui()) {
        return {};
    }
    // The range is tested before the cast below, so that only 0 to SLOT_COUNT - 1 ever becomes a
    // Slot.
    if (!mochila || !vestidos || slot < 0 || slot >= EquipmentData::SLOT_COUNT) {
        return recusa(ITEM_INVALIDO);
    }
    const auto onde = static_cast<EquipmentComponent::Slot>(slot);
    const EquipmentComponent::Piece& peca = vestidos->item_in(onde);
    if (!peca) {
        return recusa(VAZIO);
    }
    // Room is checked up front because the closure does not look at how `add` fared.
    if (!mochila->has_space_for(peca.get())) {
        return recusa("TEXT_BACKPACK_FULL");
    }
    return _salvando(
        [&] {
            mochila->add(vestidos->unequip(onde));
            return std::string();
        },
        NAO_SALVOU_O_ITEM);
}

std::unique_ptr<ItemDrop> PedidosDaAutoridade::_pilha(const std::shared_ptr<const ItemData>& item,
                                                      int64_t quantidade) const {
    engine::SceneTree* tree = _corpo.get_tree();
    if (!tree || !item || !Grid::mapa_de(&_corpo)) {
        return nullptr;
    }
    std::unique_ptr<ItemDrop> pilha = ItemDrop::fazer(tree->scene_registry());
    if (pilha) {
        pilha->setup(item, quantidade);
        pilha->colocar_em(_corpo.current_tile());
        // An id and not a pointer, so a pile still lying on the ground does not depend on the body
        // that dropped it.
        pilha->ignorar_coletor = _corpo.get_instance_id();
    }
    return pilha;
}

std::string PedidosDaAutoridade::_soltar(std::unique_ptr<ItemDrop> pilha, const std::function<void()>& tirar,
                                         std::string_view falha) {
    if (!pilha) {
        return recusa(ITEM_INVALIDO);
    }
    // `tirar` cannot refuse, so whatever could make the removal impossible has to be checked by
    // the caller beforehand.
    const std::string resultado = _salvando(
        [&] {
            tirar();
            return std::string();
        },
        falha);
    engine::Node* mapa = Grid::mapa_de(&_corpo);
    if (resultado.empty() && mapa) {
        mapa->add_child(std::move(pilha));
    }
    return resultado;  // a refused pile goes with this call, never on the map
}

std::string PedidosDaAutoridade::largar(int64_t indice, int64_t quantidade) {
    if (!age_aqui()) {
        return {};
    }
    const ItemStack* s = _na_mochila(indice);
    if (!s) {
        return recusa(VAZIO);
    }
    // The window may show an older count than the stack has now. With 5 in the slot, 1 to 5 pass,
    // while 0 and 6 are refused.
    if (quantidade < 1 || quantidade > s->quantity) {
        return recusa("TEXT_THE_QUANTITY_CHANGED_CHECK_THE_ITEM_AGAIN");
    }
    return _soltar(
        _pilha(s->item, quantidade), [&] { _corpo.inventory()->remove_at(indice, quantidade); }, NAO_SALVOU_O_ITEM);
}

std::string PedidosDaAutoridade::largar_ouro(int64_t quantia) {
    InventoryComponent* mochila = _corpo.inventory();
    engine::SceneTree* tree = _corpo.get_tree();
    if (!age_aqui()) {
        return {};
    }
    if (!mochila || !tree || quantia <= 0 || quantia > mochila->gold) {
        return recusa("TEXT_NOT_ENOUGH_GOLD");
    }
    // Gold lies on the ground as an ordinary pile of the currency item: 300 gold is one pile with
    // quantity 300. The amount was checked against the purse above, so the result of `spend_gold`
    // is not consulted.
    return _soltar(
        _pilha(Definitions::of(*tree).items().item(MOEDA), quantia), [&] { mochila->spend_gold(quantia); },
        NAO_SALVOU_O_OURO);
}

// --- the outfit

engine::Variant PedidosDaAutoridade::salvar_outfit(const engine::Variant& roupa, int64_t pedido) {
    const engine::Variant antes = _corpo.outfit();
    bool ok = false;
    // The body refuses what the outfit catalogue does not allow its class.
    if (age_aqui() && _corpo.set_outfit(roupa)) {
        SaveSystem* jogo = SaveSystem::de(_corpo);
        // The door's own save comes first; without one the solo game's save is used, and a missing
        // save system counts as a failure, which brings `antes` back.
        ok = _salvar ? _salvar() : (jogo && jogo->save_game());
        if (!ok) {
            _corpo.set_outfit(antes);
        }
    }
    // The outfit is read from the body again, so after a refusal or a failed save the asker
    // receives the one still worn. `pedido` lets it match the answer to its request.
    return engine::Variant{{"o_que", "outfit_saved"}, {"ok", ok}, {"outfit", _corpo.outfit()}, {"request", pedido}};
}
