// The world requests of a peer: walking, stopping, attacking, abilities,
// interactions, merchant and bank operations, item operations, the ability
// slots and chat lines. Each is checked against the server's own state and
// acts through the player body's operations; the merchant, the bank and the
// item operations through the body's door, which saves what changes
// possessions at once and puts it back as it was when the save fails.
// Every field of a request is client data and is read with its type
// checked: a field of the wrong type refuses the request, it never throws.
#include <unordered_set>

#include "engine/core/scene_tree.hpp"
#include "src/core/control_audit.hpp"
#include "src/combat/arbitro.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/npc_data.hpp"
#include "src/core/oculto.hpp"
#include "src/core/shop_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/interaction_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/servidor/conversa_no_servidor.hpp"
#include "src/rede/campo_estrito.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"

using engine::Variant;

namespace {

// Meta key on the player's body holding the instance id of the NPC last spoken to. _interagir
// writes it and _npc_ao_alcance reads it back for each merchant or bank operation.
constexpr const char* MARCA_NPC = "npc_interacao";

// A cell {"x", "y"} of integers in the int range; nothing for anything else.
std::optional<Grid::Celula> celula(const Variant& v) {
    // The int bounds are asked for here so that the narrowing casts below lose nothing.
    const std::optional<int64_t> x = CampoEstrito::inteiro(v, "x", std::nullopt, INT32_MIN, INT32_MAX);
    const std::optional<int64_t> y = CampoEstrito::inteiro(v, "y", std::nullopt, INT32_MIN, INT32_MAX);
    if (!x || !y) {
        return std::nullopt;
    }
    return Grid::Celula{static_cast<int>(*x), static_cast<int>(*y)};
}

std::string fonte(const char* chave) { return UiLocale::source(chave); }

// Only plain names of descendants: no absolute path, no step up or in
// place, no empty segment and no unique-name lookup.
bool caminho_de_descendente(const std::string& caminho) {
    // '%' is refused anywhere in the path, not only at the start of a segment, since it marks the
    // unique-name lookup.
    if (caminho.empty() || caminho.front() == '/' || caminho.find('%') != std::string::npos) {
        return false;
    }
    std::size_t inicio = 0;
    // The bound is <= so that a trailing slash is caught. For "a/" (size 2) the first turn reads
    // "a" and sets inicio to 2; the second turn runs, finds an empty segment and refuses. For
    // "a/b" (size 3) inicio ends at 4 and the loop stops with both names accepted.
    while (inicio <= caminho.size()) {
        const std::size_t fim = std::min(caminho.find('/', inicio), caminho.size());
        const std::string_view parte(caminho.data() + inicio, fim - inicio);
        if (parte.empty() || parte == "." || parte == "..") {
            return false;
        }
        inicio = fim + 1;
    }
    return true;
}

// Whether slot `s` still holds the item `item` the peer saw there.
bool segura(const ItemStack* s, const std::string& item) {
    // Compares the item id only. The slot may have changed between what the peer saw and the
    // arrival of the request, and without this check the operation would fall on whatever lies
    // there now.
    return s && !s->empty() && s->item->id == item;
}

}  // namespace

// Collects names from the node upwards and joins them in reverse: a node C under B under the map
// gives {C, B} and then "B/C". The map's own name is left out, so the path is relative to it,
// which is the form the "interagir" request looks up again.
std::string Servidor::_caminho_no_mapa(const engine::Node& mapa, const engine::Node& no) {
    std::vector<std::string> partes;
    for (const engine::Node* n = &no; n && n != &mapa; n = n->get_parent()) {
        partes.push_back(n->get_name());
    }
    std::string caminho;
    for (auto it = partes.rbegin(); it != partes.rend(); ++it) {
        caminho += (caminho.empty() ? "" : "/") + *it;
    }
    return caminho;
}

// Entry of every world request. A peer without a body is dropped before the rate check. The first
// of item_acao, chat, slots and npc_acao that is present decides the road and the other fields are
// ignored; only a request with none of them is read as a "tipo" with x and y.
void Servidor::_atender(int peer, const Variant& pedido) {
    Rede* rede = _rede();
    engine::Node* corpo = rede ? rede->corpo_de(peer) : nullptr;
    if (!corpo || !_pegar_ficha(peer)) {
        return;
    }
    auto* jogador = dynamic_cast<Player*>(corpo);
    if (engine::has_field(pedido, "item_acao")) {
        if (jogador) {
            _operacao_item(peer, *jogador, pedido);
        }
        return;
    }
    if (engine::has_field(pedido, "chat")) {
        if (_conversa) {
            _conversa->_chat(peer, *corpo, pedido);
        }
        return;
    }
    if (engine::has_field(pedido, "slots")) {
        LoadoutComponent* slots = jogador ? jogador->loadout() : nullptr;
        const Variant* lista = engine::field(pedido, "slots");
        // Only an array goes on to from_save; any other type leaves the slots as they were.
        if (slots && lista->is_array()) {
            slots->from_save(Variant{{"slots", *lista}});
        }
        return;
    }
    if (engine::has_field(pedido, "npc_acao")) {
        if (jogador) {
            _operacao_npc(peer, *jogador, pedido);
        }
        return;
    }
    // A missing "tipo" becomes -1 and ends in the default branch, while one of the wrong type
    // gives nothing and is refused below. What x means depends on the kind: a column for walking,
    // an identity for attacking, a slot for abilities.
    const std::optional<int64_t> tipo = CampoEstrito::inteiro(pedido, "tipo", -1);
    const std::optional<int64_t> x = CampoEstrito::inteiro(pedido, "x", 0);
    const std::optional<int64_t> y = CampoEstrito::inteiro(pedido, "y", 0);
    if (!tipo || !x || !y) {
        return;
    }
    switch (*tipo) {
        case Protocolo::ANDAR:
            // The range is checked here and not when the field is read, because only walking
            // narrows x and y to int; an identity in x keeps its full 64 bits.
            if (*x >= INT32_MIN && *x <= INT32_MAX && *y >= INT32_MIN && *y <= INT32_MAX) {
                _andar(*corpo, Grid::Celula{static_cast<int>(*x), static_cast<int>(*y)});
            }
            return;
        case Protocolo::PARAR:
            if (PlayerInput* entrada = jogador ? jogador->input() : nullptr) {
                entrada->cancel_click_target();
            }
            return;
        case Protocolo::ATACAR: _atacar(*corpo, *x); return;
        case Protocolo::HABILIDADE: {
            // No "celula" at all is a valid request without an aim. Only a cell that is present
            // and malformed is refused.
            const Variant* c = engine::field(pedido, "celula");
            std::optional<Grid::Celula> mira;
            if (c) {
                mira = celula(*c);
                if (!mira) {
                    return;  // a cell that is not one: refused
                }
            }
            _habilidade(*corpo, *x, mira);
            return;
        }
        case Protocolo::INTERAGIR: _interagir(*corpo, nullptr); return;
        default: return;
    }
}

// Hands the destination to the player's input, which does the walking; the body isn't moved here.
// The start is the logical cell the server holds, never one sent by the peer.
void Servidor::_andar(engine::Node& corpo, Grid::Celula destino) {
    auto* jogador = dynamic_cast<Player*>(&corpo);
    PlayerInput* entrada = jogador ? jogador->input() : nullptr;
    if (!entrada) {
        return;
    }
    const Grid::Celula aqui = Grid::celula_logica_de(&corpo);
    // Nobody walks farther than they can see: a far cell would make the
    // server search the whole route bound for one request.
    if (Grid::distancia(aqui, destino) > Interesse::RAIO) {
        return;
    }
    entrada->seguir_ate(Grid::mapa_de(&corpo), &corpo, destino, aqui);
}

// Sets or clears the combat target and deals no damage itself. The peer sends an identity, which
// is resolved through the server's own table, so an unknown or departed one simply finds no node.
void Servidor::_atacar(engine::Node& corpo, int64_t id) {
    auto* jogador = dynamic_cast<Player*>(&corpo);
    if (Oculto::por_admin(&corpo)) {
        return;
    }
    if (id == Identidades::NINGUEM) {
        if (jogador) {
            jogador->cancelar_alvo();
        }
        return;
    }
    engine::Node* alvo = identidades.no_de(id);
    // The deletion test matters because a node queued for deletion can still be found until the
    // queue runs, and it must not become a new target.
    if (!alvo || alvo->is_queued_for_deletion() || !PvpRules::allowed(&corpo, alvo) || !Arbitro::pode_ferir(alvo)) {
        return;
    }
    if (Grid::distancia(Grid::celula_logica_de(&corpo), Grid::celula_logica_de(alvo)) > Interesse::RAIO) {
        return;
    }
    if (CombatComponent* combate = jogador ? jogador->combat() : nullptr) {
        combate->set_target(alvo);
    }
}

void Servidor::_habilidade(engine::Node& corpo, int64_t slot, std::optional<Grid::Celula> mira) {
    auto* jogador = dynamic_cast<Player*>(&corpo);
    // The slot is bounded while still 64 bits wide, so the cast below can't wrap a huge number
    // into a valid index.
    if (!jogador || Oculto::por_admin(&corpo) || slot < 0 || slot >= LoadoutComponent::SLOTS) {
        return;
    }
    const int indice = static_cast<int>(slot);
    const LoadoutComponent* slots = jogador->loadout();
    auto magia = std::dynamic_pointer_cast<const SpellData>(slots ? slots->no_slot(indice) : nullptr);
    std::string resultado;
    // An aimed ability takes two steps in one request: acionar_slot arms it and lancar_mirado
    // fires it at the cell. The second runs only when the first returned an empty text, which here
    // means no refusal.
    if (mira && magia && magia->mira_no_chao) {
        jogador->cancelar_mira();
        // A refusal while arming (cooldown, mana) is answered too: nothing
        // is armed then, and the shot alone would say nothing.
        resultado = jogador->acionar_slot(indice);
        if (resultado.empty()) {
            resultado = jogador->lancar_mirado(*mira);
        }
    } else {
        // Also the road when a cell was sent but the slot holds no ground-aimed spell; the cell is
        // then ignored.
        resultado = jogador->acionar_slot(indice);
    }
    if (!resultado.empty()) {
        _recusar_ao_dono(corpo, resultado);
    }
}

void Servidor::_recusar_ao_dono(engine::Node& corpo, const std::string& texto_da_recusa) {
    // A body with no peer behind it gives 0, and the refusal has nobody to go to.
    if (const int peer = _peer_do_corpo(&corpo)) {
        evento(peer, Variant{{"tipo", "recusa"}, {"texto", texto_da_recusa}});
    }
}

// Reached in two ways: the INTERAGIR kind passes no target and takes the nearest, while the
// "interagir" action of _operacao_npc_impl passes the NPC the peer named. Both must pass
// try_interact before anything is marked or sent.
void Servidor::_interagir(engine::Node& corpo, engine::Node* preferido) {
    auto* jogador = dynamic_cast<Player*>(&corpo);
    InteractionComponent* interacao = jogador ? jogador->interaction() : nullptr;
    if (!interacao) {
        return;
    }
    engine::Node* alvo = preferido ? preferido : interacao->nearest();
    if (!alvo || !jogador->is_alive() || !interacao->try_interact(jogador, alvo)) {
        return;
    }
    auto* npc = dynamic_cast<Npc*>(alvo);
    engine::Node* mapa = _mapa_atual();
    if (!npc) {
        return;
    }
    // Marks the NPC as the one later merchant and bank requests refer to. An instance id is kept
    // rather than a pointer, so the NPC is looked up anew each time and may be gone by then.
    // Things that aren't NPCs have already returned and leave the earlier mark in place.
    jogador->set_meta(MARCA_NPC, static_cast<int64_t>(npc->get_instance_id()));
    if (const int peer = _peer_do_corpo(jogador); peer && mapa) {
        evento(peer, Variant{{"tipo", "npc"}, {"caminho", _caminho_no_mapa(*mapa, *npc)}});
    }
}

// Opens the audit context and leaves the work to _operacao_npc_impl. Buying is labelled as a sink
// and selling as a mint; everything else, "interagir" included, goes under "personal_bank" as a
// transfer.
void Servidor::_operacao_npc(int peer, Player& jogador, const Variant& pedido) {
    const std::string acao = CampoEstrito::texto(pedido, "npc_acao").value_or("");
    const char* origem = acao == "comprar" ? "npc_buy" : acao == "vender" ? "npc_sell" : "personal_bank";
    const char* fluxo = acao == "comprar" ? "sink" : acao == "vender" ? "mint" : "transfer";
    // Must stay a named local: it lives until the function returns and so covers the whole
    // operation. A temporary would end before the next line ran.
    const ControlAudit::Scope contexto = ControlAudit::begin(origem, Variant{{"flow", fluxo}});
    _operacao_npc_impl(peer, jogador, pedido);
}

// Everything is checked again for each operation, since the player may have walked off, died or
// changed map since the NPC was marked. With no mark the id is 0 and the caller gets null.
Npc* Servidor::_npc_ao_alcance(Player& jogador) {
    const Variant marca = jogador.get_meta(MARCA_NPC, 0);
    const std::optional<int64_t> id = engine::as_int(marca);
    auto* npc = dynamic_cast<Npc*>(engine::Object::from_instance_id(static_cast<engine::ObjectId>(id.value_or(0))));
    if (!npc || npc->is_queued_for_deletion() || !npc->data || !jogador.is_alive() || !Grid::mesmo_mapa(&jogador, npc)) {
        return nullptr;
    }
    const Grid::Celula aqui = Grid::celula_logica_de(&jogador);
    const Grid::Celula ali = Grid::celula_logica_de(npc);
    // Speaking distance is the same cell or one at distance 1; at 2 the service is refused even
    // with a clear line. The line is checked as well, so an adjacent cell behind an obstacle
    // doesn't count.
    if (Grid::distancia(aqui, ali) > 1 || !Grid::linha_livre(Grid::mapa_de(&jogador), aqui, ali, true)) {
        return nullptr;
    }
    return npc;
}

void Servidor::_operacao_npc_impl(int peer, Player& jogador, const Variant& pedido) {
    const std::optional<std::string> acao = CampoEstrito::texto(pedido, "npc_acao");
    const std::optional<int64_t> valor = CampoEstrito::inteiro(pedido, "valor", 0);
    const std::optional<std::string> item = CampoEstrito::texto(pedido, "item");
    if (!acao || !valor || !item) {
        return;
    }
    // The "recusa" event carries every answer of these operations, including the notice of success
    // at the end, so its name doesn't mean that the operation failed.
    auto responder = [this, peer](const std::string& t) { evento(peer, Variant{{"tipo", "recusa"}, {"texto", t}}); };
    // Handled before _npc_ao_alcance because this action is what sets the mark that function
    // needs. Placed after it, the first conversation with an NPC could never begin.
    if (*acao == "interagir") {
        engine::Node* mapa = _mapa_atual();
        // The path is client text, so its form is checked before the lookup; without that, ".." or
        // a leading '/' could reach nodes outside the map.
        engine::Node* no = (mapa && caminho_de_descendente(*item)) ? mapa->get_node_or_null(*item) : nullptr;
        auto* npc = dynamic_cast<Npc*>(no);
        InteractionComponent* interacao = jogador.interaction();
        if (npc && npc->is_in_group("npc") && interacao && interacao->can_interact(npc)) {
            _interagir(jogador, npc);
        } else {
            responder(fonte("TEXT_MOVE_CLOSER_TO_THE_NPC_AND_SPEAK_AGAIN"));
        }
        return;
    }
    Npc* npc = _npc_ao_alcance(jogador);
    if (!npc) {
        responder(fonte("TEXT_MOVE_CLOSER_TO_THE_NPC_AND_SPEAK_AGAIN"));
        return;
    }
    const std::string resultado = _servico_do_npc(*npc->data, jogador, *acao, *valor, *item);
    responder(resultado.empty() ? fonte("TEXT_TRANSACTION_COMPLETE") : resultado);
}

// Returns an empty string on success and the text of the refusal otherwise. The merchant part
// comes first and only for its two actions, so an NPC with both trades still reaches the bank part
// for the others.
std::string Servidor::_servico_do_npc(const NpcData& dados, Player& jogador, const std::string& acao, int64_t valor,
                                      const std::string& item) {
    PedidosDoJogador& porta = *jogador.pedidos();
    InventoryComponent* mochila = jogador.inventory();
    if (dados.is_merchant() && (acao == "comprar" || acao == "vender")) {
        if (acao == "comprar") {
            engine::SceneTree* tree = get_tree();
            // Without a tree or an item id there is no definition, and the request ends in the
            // same refusal as an item the shop doesn't sell.
            std::shared_ptr<const ItemData> peca =
                (tree && !item.empty()) ? Definitions::of(*tree).items().item(item) : nullptr;
            if (!peca || !dados.shop->sells(peca.get())) {
                return fonte("TEXT_THIS_ITEM_IS_NOT_SOLD_HERE");
            }
            // The shop and the piece both come from server definitions. "valor" plays no part in
            // buying; in selling it is the bag slot.
            return porta.comprar(dados.shop.get(), peca);
        }
        if (!mochila || !segura(mochila->slot_at(valor), item)) {
            return fonte("TEXT_THE_ITEM_MOVED_TRY_AGAIN");
        }
        return porta.vender(dados.shop.get(), valor);
    }
    if (!dados.is_banker()) {
        return fonte("TEXT_THIS_NPC_DOES_NOT_OFFER_THAT_SERVICE");
    }
    // A slot that no longer holds what the peer saw gets the bank's own refusal.
    BankComponent* cofre = jogador.bank();
    // "valor" is an amount for the two gold actions and a slot for the two item actions: a bag
    // slot when depositing, a bank slot when withdrawing. An unknown action falls through to the
    // refusal at the end.
    if (acao == "depositar_ouro") {
        return porta.depositar_ouro(valor);
    }
    if (acao == "sacar_ouro") {
        return porta.sacar_ouro(valor);
    }
    if (acao == "depositar_item" && mochila && segura(mochila->slot_at(valor), item)) {
        return porta.depositar_item(valor);
    }
    if (acao == "sacar_item" && cofre && segura(cofre->slot_at(valor), item)) {
        return porta.sacar_item(valor);
    }
    return fonte("TEXT_UNABLE_TO_COMPLETE_CHECK_YOUR_BALANCE_ITEM_AND_AVAILABLE_SPACE");
}

// Covers every item action with one audit context, which stays open until the inner call returns.
void Servidor::_operacao_item(int peer, Player& jogador, const Variant& pedido) {
    const ControlAudit::Scope contexto = ControlAudit::begin("inventory_action", Variant{{"flow", "transfer"}});
    _operacao_item_impl(peer, jogador, pedido);
}

void Servidor::_operacao_item_impl(int peer, Player& jogador, const Variant& pedido) {
    const std::optional<std::string> acao = CampoEstrito::texto(pedido, "item_acao");
    // The meaning of "indice" follows the action: the instance id of a drop for "coletar", an
    // equipment slot for "remover", a bag slot for "usar", "equipar" and "dropar". "gold" doesn't
    // read it.
    const std::optional<int64_t> indice = CampoEstrito::inteiro(pedido, "indice", 0);
    const std::optional<std::string> item = CampoEstrito::texto(pedido, "item");
    const std::optional<int64_t> quantidade = CampoEstrito::inteiro(pedido, "quantidade", 1);
    InventoryComponent* mochila = jogador.inventory();
    engine::SceneTree* tree = get_tree();
    if (!acao || !indice || !item || !quantidade || !mochila || !tree || !jogador.is_alive()) {
        return;
    }
    PedidosDoJogador& porta = *jogador.pedidos();
    if (*acao == "coletar") {
        for (engine::Node* no : tree->get_nodes_in_group(ItemDrop::GRUPO)) {
            auto* pilha = dynamic_cast<ItemDrop*>(no);
            // Replicas are skipped, so only a drop the server itself owns can be collected. The
            // index picks the drop by instance id, and its item must still be the one the peer
            // named.
            if (!pilha || pilha->replica || static_cast<int64_t>(pilha->get_instance_id()) != *indice) {
                continue;
            }
            if (pilha->item && pilha->item->id == *item) {
                porta.coletar(*pilha);
            }
            // Instance ids are unique, so the search ends at the first match even when the item
            // differs and nothing is collected.
            return;
        }
        return;
    }
    if (*acao == "gold") {
        // A stale amount is dropped without a word; a failed save answers as
        // a notice, not as a refusal.
        if (*quantidade <= 0 || *quantidade > mochila->gold) {
            return;
        }
        if (const std::string falha = porta.largar_ouro(*quantidade); !falha.empty()) {
            _recado(peer, falha);
        }
        return;
    }
    // Three outcomes: nothing means the request was stale or unknown and stays unanswered, a text
    // is a refusal sent to the peer, and an empty text is success.
    const std::optional<std::string> resultado = _mover_item(jogador, *acao, *indice, *item, *quantidade);
    if (!resultado) {
        return;
    }
    if (!resultado->empty()) {
        evento(peer, Variant{{"tipo", "recusa"}, {"texto", *resultado}});
    } else if (*acao == "usar") {
        _guardar_no_fim_do_quadro(peer);
    }
}

// "remover" is settled first because its index counts equipment slots. Every action after it
// shares the bag slot check, so a new bag action belongs below that check.
std::optional<std::string> Servidor::_mover_item(Player& jogador, const std::string& acao, int64_t indice,
                                                 const std::string& item, int64_t quantidade) {
    PedidosDoJogador& porta = *jogador.pedidos();
    if (acao == "remover") {
        const EquipmentComponent* vestidos = jogador.equipment();
        // The index is bounded before it is cast to a Slot, so item_in never receives a value
        // outside the equipment slots.
        if (!vestidos || indice < 0 || indice >= EquipmentData::SLOT_COUNT) {
            return std::nullopt;
        }
        const EquipmentComponent::Piece& peca = vestidos->item_in(static_cast<EquipmentComponent::Slot>(indice));
        if (!peca || peca->id != item) {
            return std::nullopt;
        }
        return porta.remover(static_cast<int>(indice));
    }
    const InventoryComponent* mochila = jogador.inventory();
    const ItemStack* s = mochila ? mochila->slot_at(indice) : nullptr;
    if (!segura(s, item)) {
        return std::nullopt;
    }
    if (acao == "usar") {
        return porta.usar_item(indice);
    }
    if (acao == "equipar") {
        // Only a piece is worn: asked to wear anything else, nobody answers.
        if (!std::dynamic_pointer_cast<const EquipmentData>(s->item)) {
            return std::nullopt;
        }
        return porta.equipar(indice);
    }
    if (acao == "dropar") {
        return porta.largar(indice, quantidade);
    }
    return std::nullopt;
}

void Servidor::_guardar_no_fim_do_quadro(int peer) {
    engine::SceneTree* tree = get_tree();
    // The insert does the counting. If peer 7 uses two items and peer 9 one, the first insert
    // leaves size 1 and schedules the call, the repeat of 7 isn't inserted, and 9 makes the size
    // 2; both return here and the one call saves 7 and 9. The tree is tested first, so no peer is
    // queued without a call to empty the set.
    if (!tree || !_a_guardar.insert(peer).second || _a_guardar.size() > 1) {
        return;
    }
    // One save per peer for every use of the frame, after all of them.
    tree->call_deferred(
        [this] {
            // The set is emptied before the first save, so a peer added while saving finds it
            // empty and schedules a new call instead of being lost. The clear is needed because a
            // moved-from set has no guaranteed content, and a leftover entry would keep later
            // saves from being scheduled.
            const std::set<int> peers = std::move(_a_guardar);
            _a_guardar.clear();
            for (int p : peers) {
                _guardar(p);
            }
        },
        this);
}
