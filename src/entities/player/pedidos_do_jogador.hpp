#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

namespace engine {
class Node;
}  // namespace engine

class ItemData;
class ItemDrop;
class ShopData;

// The one door for everything a player's input or a window can ask of its
// body: walking, fighting, abilities, talking to characters, the merchant
// and the bank, the backpack and the worn set, chat, the ability slots, the
// social and account services. Whoever asks never needs to know the role.
//
// On the authority (a solo game, the server's bodies) the door acts on the
// body with the body's own checks, and a change of possessions is saved
// whole or put back as it was. On a client it sends the request and
// changes nothing that the server owns: the answer comes back through the
// mirror (position, health, the own state with the possessions) and as a
// notice. What a client already shows at once stays its own: the target it
// picked, a ground spell being aimed, its route and its slot layout.
//
// Refusal texts are the English sources of localisation keys; "" means done
// on the authority, and asked on a client, which refuses here only what it
// could not even ask for (an empty slot). Backpack and vault slots, and
// equipment slots, are the indices the windows show.
class PedidosDoJogador {
public:
    using Celula = engine::Vector2i;

    virtual ~PedidosDoJogador() = default;

    // Whether this process decides for the body: what it is asked is carried
    // out here, and so are its steps, the damage it takes and its death.
    // False where a server decides for it.
    virtual bool age_aqui() const = 0;
    // A body's or a ground item's id on the network as this process knows
    // it; 0 for none and wherever there is no network.
    virtual int64_t id_na_rede(const engine::Node* no) const = 0;

    // --- moving and fighting
    // Walks to `destino` by a route; false when there is none.
    virtual bool andar(Celula destino) = 0;
    virtual void parar() = 0;
    // Makes `alvo` the target, or drops the target with none.
    virtual void atacar(engine::Node* alvo) = 0;
    virtual std::string usar_slot(int indice) = 0;
    // Casts the armed ground spell at `celula`.
    virtual std::string lancar_mirado(Celula celula) = 0;
    // Talks to or uses `quem`, which the body has already found in reach.
    virtual bool interagir(engine::Node& quem) = 0;
    virtual bool coletar(ItemDrop& pilha) = 0;

    // --- the merchant and the bank the body is talking to
    virtual std::string comprar(const ShopData* loja, const std::shared_ptr<const ItemData>& item) = 0;
    virtual std::string vender(const ShopData* loja, int64_t indice) = 0;
    // `quantia` -1 moves all of it: all carried gold, all banked gold.
    virtual std::string depositar_ouro(int64_t quantia) = 0;
    virtual std::string sacar_ouro(int64_t quantia) = 0;
    virtual std::string depositar_item(int64_t indice) = 0;
    virtual std::string sacar_item(int64_t indice) = 0;

    // --- the backpack and the worn set
    virtual std::string usar_item(int64_t indice) = 0;
    // Wears the piece of backpack slot `indice`; the piece worn before goes to the backpack.
    virtual std::string equipar(int64_t indice) = 0;
    // Takes the piece of equipment slot `slot` off into the backpack.
    virtual std::string remover(int slot) = 0;
    // Drops `quantidade` of backpack slot `indice` on the body's cell.
    virtual std::string largar(int64_t indice, int64_t quantidade) = 0;
    virtual std::string largar_ouro(int64_t quantia) = 0;

    // --- chat
    // A chat line on `canal` ("local", "global", "guild", or "privado" to the
    // character named `destino`, "" for the others).
    virtual void enviar_chat(const std::string& canal, const std::string& texto, const std::string& destino) = 0;
    // Speech over the body's head, for whoever is near.
    virtual void dizer(const std::string& texto) = 0;

    // --- the slot layout, the social and the account services
    // The layout the loadout already shows, as its record's "slots" list.
    virtual void ajustar_slots(const engine::Variant& slots) = 0;
    // A social request {"o_que": …} (who is this, trade, friends, administration).
    virtual void pedir_social(const engine::Variant& o_que) = 0;
    // An account request {"o_que": …} (log out, characters).
    virtual void pedir_conta(const engine::Variant& o_que) = 0;
    // Dresses the body in `roupa` and saves it, tagged `pedido`. On the
    // authority the answer comes at once: {"o_que": "outfit_saved", "ok",
    // "outfit": the body's outfit now, "request": `pedido`}, and a refused
    // outfit or a failed save leaves the outfit worn before. On a client it
    // is null: the request goes to the server, whose answer of the same
    // form arrives as a social reply.
    virtual engine::Variant salvar_outfit(const engine::Variant& roupa, int64_t pedido) = 0;

    // --- trading face to face: social requests that the server's trade
    // answers with portraits of the trade ("troca_estado") and its end.
    void pedir_troca(int64_t id) { pedir_social(engine::Variant{{"o_que", "troca_convidar"}, {"id", id}}); }
    void aceitar_a_troca() { pedir_social(engine::Variant{{"o_que", "troca_aceitar"}}); }
    // `itens` is a list of {"item": id, "quantidade"}; the whole own offer.
    void oferecer_na_troca(const engine::Variant& itens, int64_t ouro) {
        pedir_social(engine::Variant{{"o_que", "troca_oferecer"}, {"itens", itens}, {"ouro", ouro}});
    }
    // Counts only for the portrait of revision `revisao`.
    void confirmar_a_troca(int64_t revisao) {
        pedir_social(engine::Variant{{"o_que", "troca_confirmar"}, {"revisao", revisao}});
    }
    void cancelar_a_troca() { pedir_social(engine::Variant{{"o_que", "troca_cancelar"}}); }
};
