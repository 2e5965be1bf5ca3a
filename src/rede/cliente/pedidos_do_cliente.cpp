/*
 * Turns what is asked of the steered body into requests handed to Rede. Item operations first read
 * the body's own backpack, bank or worn set, and an empty slot is refused without sending
 * anything. Where a method returns text, an empty string means only that nothing was refused here,
 * not that the server agreed. The Rede is looked up anew for each request, and when there is none
 * the request is dropped while the method still returns normally.
 */
#include "src/rede/cliente/pedidos_do_cliente.hpp"

#include "engine/core/text_format.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"

namespace {

std::string recusa(std::string_view chave) { return engine::format_printf(UiLocale::source(chave), {}); }

constexpr std::string_view VAZIO = "TEXT_EMPTY_SLOT_443";
constexpr const char* MOEDA = "gold";  // the currency's item id

// The id of what a slot holds; empty for an empty slot.
std::string id_de(const ItemStack* s) { return s && !s->empty() ? s->item->id : std::string(); }

}  // namespace

// May be null, so callers test the result before they send.
Rede* PedidosDoCliente::_rede() const { return Rede::de(_corpo); }

int64_t PedidosDoCliente::id_na_rede(const engine::Node* no) const { return Espelho::nome_de(no); }

// A body without an inventory reads the same as an empty slot: both give an empty id, which
// callers turn into a refusal.
std::string PedidosDoCliente::_na_mochila(int64_t indice) const {
    const InventoryComponent* mochila = _corpo.inventory();
    return id_de(mochila ? mochila->slot_at(indice) : nullptr);
}

// Sends the item id along with the index, so the request says what the client saw in that slot and
// not just where.
std::string PedidosDoCliente::_item_da_mochila(const char* acao, int64_t indice, int64_t quantidade) {
    const std::string item = _na_mochila(indice);
    if (item.empty()) {
        return recusa(VAZIO);
    }
    if (Rede* rede = _rede()) {
        rede->agir_item(acao, indice, item, quantidade);
    }
    return {};
}

// --- moving and fighting

bool PedidosDoCliente::andar(Celula destino) {
    if (Rede* rede = _rede()) {
        rede->pedir_andar(destino);
    }
    // True even when no request went out; it says nothing about whether the server will allow the
    // walk.
    return true;
}

void PedidosDoCliente::parar() {
    if (Rede* rede = _rede()) {
        rede->pedir_parar();
    }
}

void PedidosDoCliente::atacar(engine::Node* alvo) {
    // Shown at once; whether the body fights is the server's to say.
    if (!_corpo.definir_alvo(alvo)) {
        return;
    }
    // Zero has two meanings here. With a null target it is sent, as the request to attack nobody;
    // with a target that has no network id it would read as the same thing, so the test below
    // sends nothing in that case.
    const int64_t id = alvo ? id_na_rede(alvo) : 0;
    if (Rede* rede = _rede(); rede && (id != 0 || !alvo)) {
        rede->pedir_atacar(id);
    }
}

std::string PedidosDoCliente::usar_slot(int indice) {
    const LoadoutComponent* lo = _corpo.loadout();
    // Null when the loadout is missing, the slot is empty or it holds something other than a
    // spell. Those cases, like spells not aimed at the ground, go on to the plain request by slot
    // number.
    auto magia = std::dynamic_pointer_cast<const SpellData>(lo ? lo->no_slot(indice) : nullptr);
    if (magia && magia->mira_no_chao) {
        // Arming is the client's own, with its own checks; the cast is asked once a cell is chosen.
        return _corpo.acionar_slot(indice);
    }
    if (Rede* rede = _rede()) {
        rede->pedir_habilidade(indice);
    }
    return {};
}

std::string PedidosDoCliente::lancar_mirado(Celula celula) {
    const std::shared_ptr<const SpellData> magia = _corpo.magia_armada();
    // With no spell armed there is nothing to cast, and the method leaves before it reaches the
    // cancel at the end.
    if (!magia || !_corpo.spells()) {
        return {};
    }
    const LoadoutComponent* lo = _corpo.loadout();
    // The request names a slot and not the spell, so the armed spell is traced back to its place
    // in the loadout. A negative slot, as when there is no loadout, sends nothing.
    const int slot = lo ? lo->slot_de(magia) : -1;
    if (Rede* rede = _rede(); rede && slot >= 0) {
        rede->habilidade_mirada(slot, celula);
    }
    // Runs whether or not a request was sent, so choosing a cell ends the aiming either way.
    _corpo.cancelar_mira();
    return {};
}

bool PedidosDoCliente::interagir(engine::Node& quem) {
    Rede* rede = _rede();
    if (!rede) {
        return true;
    }
    const engine::Node* mapa = Grid::mapa_de(&_corpo);
    // The ancestor test makes the map's path a prefix of the character's, which the cut below
    // relies on. With a map at "/root/Mapa" (10 characters) and a character at
    // "/root/Mapa/Npcs/Ana", cutting at 11 also drops the slash and leaves "Npcs/Ana". Anything
    // else takes the other branch, whose request does not carry the node.
    if (dynamic_cast<Npc*>(&quem) && mapa && mapa->is_ancestor_of(&quem)) {
        // The path relative to the map; the server resolves it among its own characters.
        rede->operacao_npc("interagir", 0, quem.get_path().substr(mapa->get_path().size() + 1));
    } else {
        rede->pedir_interagir();
    }
    return true;
}

bool PedidosDoCliente::coletar(ItemDrop& pilha) {
    if (Rede* rede = _rede()) {
        rede->agir_item("coletar", id_na_rede(&pilha), pilha.item ? pilha.item->id : std::string());
    }
    return true;
}

// --- the merchant and the bank: the server's, of the character the body last talked to

std::string PedidosDoCliente::comprar(const ShopData* loja, const std::shared_ptr<const ItemData>& item) {
    // Both are tested first because the item is dereferenced below; the shop is only tested and is
    // not part of the request.
    if (!loja || !item) {
        return recusa("TEXT_NOTHING_FOR_SALE");
    }
    if (Rede* rede = _rede()) {
        rede->operacao_npc("comprar", 0, item->id);
    }
    return {};
}

std::string PedidosDoCliente::vender(const ShopData* loja, int64_t indice) {
    // Comes before the slot is read, so with no shop the missing buyer is reported even if the
    // slot is empty too.
    if (!loja) {
        return recusa("TEXT_NO_BUYER_AVAILABLE");
    }
    const std::string item = _na_mochila(indice);
    if (item.empty()) {
        return recusa(VAZIO);
    }
    if (Rede* rede = _rede()) {
        rede->operacao_npc("vender", indice, item);
    }
    return {};
}

std::string PedidosDoCliente::depositar_ouro(int64_t quantia) {
    if (Rede* rede = _rede()) {
        // The amount travels in the argument that carries the slot index in the item operations.
        // It is not checked against the gold at hand here.
        rede->operacao_npc("depositar_ouro", quantia);
    }
    return {};
}

std::string PedidosDoCliente::sacar_ouro(int64_t quantia) {
    if (Rede* rede = _rede()) {
        rede->operacao_npc("sacar_ouro", quantia);
    }
    return {};
}

std::string PedidosDoCliente::depositar_item(int64_t indice) {
    const std::string item = _na_mochila(indice);
    if (item.empty()) {
        return recusa(VAZIO);
    }
    if (Rede* rede = _rede()) {
        rede->operacao_npc("depositar_item", indice, item);
    }
    return {};
}

std::string PedidosDoCliente::sacar_item(int64_t indice) {
    const BankComponent* cofre = _corpo.bank();
    // The index counts bank slots here, not backpack slots as in depositar_item.
    const std::string item = id_de(cofre ? cofre->slot_at(indice) : nullptr);
    if (item.empty()) {
        return recusa(VAZIO);
    }
    if (Rede* rede = _rede()) {
        rede->operacao_npc("sacar_item", indice, item);
    }
    return {};
}

// --- the backpack and the worn set

std::string PedidosDoCliente::usar_item(int64_t indice) { return _item_da_mochila("usar", indice); }

std::string PedidosDoCliente::equipar(int64_t indice) { return _item_da_mochila("equipar", indice); }

std::string PedidosDoCliente::remover(int slot) {
    const EquipmentComponent* vestidos = _corpo.equipment();
    // The range is checked before the cast to the enum, so -1 or SLOT_COUNT never reaches item_in
    // and ends in the same refusal as an empty slot.
    const bool valido = vestidos && slot >= 0 && slot < EquipmentData::SLOT_COUNT;
    const EquipmentComponent::Piece peca =
        valido ? vestidos->item_in(static_cast<EquipmentComponent::Slot>(slot)) : nullptr;
    if (!peca) {
        return recusa(VAZIO);
    }
    if (Rede* rede = _rede()) {
        rede->agir_item("remover", slot, peca->id);
    }
    return {};
}

std::string PedidosDoCliente::largar(int64_t indice, int64_t quantidade) {
    // The quantity is passed on as given, without comparing it to the size of the stack.
    return _item_da_mochila("dropar", indice, quantidade);
}

std::string PedidosDoCliente::largar_ouro(int64_t quantia) {
    if (Rede* rede = _rede()) {
        // Gold has no backpack slot, so the index is 0 and the amount goes in the quantity, unlike
        // the bank's gold requests.
        rede->agir_item("gold", 0, MOEDA, quantia);
    }
    return {};
}

// --- chat: the transport caps a line and cleans a speech (a blank one goes nowhere)

void PedidosDoCliente::enviar_chat(const std::string& canal, const std::string& texto, const std::string& destino) {
    if (Rede* rede = _rede()) {
        rede->enviar_chat(canal, texto, destino);
    }
}

void PedidosDoCliente::dizer(const std::string& texto) {
    if (Rede* rede = _rede()) {
        rede->dizer(texto);
    }
}

// --- the slot layout, the social and the account services

void PedidosDoCliente::ajustar_slots(const engine::Variant& slots) {
    if (Rede* rede = _rede()) {
        rede->ajustar_slots(slots);
    }
}

void PedidosDoCliente::pedir_social(const engine::Variant& o_que) {
    if (Rede* rede = _rede()) {
        rede->pedir_social(o_que);
    }
}

void PedidosDoCliente::pedir_conta(const engine::Variant& o_que) {
    if (Rede* rede = _rede()) {
        rede->pedir_conta(o_que);
    }
}

engine::Variant PedidosDoCliente::salvar_outfit(const engine::Variant& roupa, int64_t pedido) {
    // Travels as a social request, with the caller's number inside it. The return value is null in
    // every case, so it cannot tell whether the outfit was saved.
    pedir_social(engine::Variant{{"o_que", "outfit_save"}, {"outfit", roupa}, {"request", pedido}});
    return nullptr;
}
