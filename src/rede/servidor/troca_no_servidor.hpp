#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/variant.hpp"
#include "src/rede/troca.hpp"

namespace engine {
class Node;
class SceneTree;
}  // namespace engine
class InventoryComponent;
class ItemData;
class NucleoSocial;

// The server's side of trading: the open trades by character id (both sides
// of one trade point to the same `Troca`), the trade requests, the distance
// and possession checks, and the close. A close is all or nothing: it
// simulates both backpacks after the exchange on detached copies, refuses
// when either would overflow, writes both characters in one write of the
// world store, and only then loads the result into the live backpacks.
// Nothing of an open trade is saved.
//
// An invitation stands for the party invitation time: one not accepted by
// then ends at the next request that meets it, so it never keeps two players
// from trading with anyone else.
//
// Refusals go to the requester as "recado"; requests without a trade are
// ignored. Main thread only.
class TrocaNoServidor final {
public:
    TrocaNoServidor(NucleoSocial& nucleo, engine::SceneTree& tree);
    TrocaNoServidor(const TrocaNoServidor&) = delete;
    TrocaNoServidor& operator=(const TrocaNoServidor&) = delete;

    // A "troca_*" social request from a peer whose character is in the
    // world, with the fields' defaults; false for any other kind.
    bool atender(int peer, int64_t personagem, const engine::Variant& pedido);

    // The character's open trade; null without one. An invitation that
    // expired ends here, both sides told.
    Troca* troca_de(int64_t personagem);

    void _troca_convidar(int peer, int64_t personagem, int64_t entidade);
    void _troca_aceitar(int peer, int64_t personagem);
    void _troca_oferecer(int peer, int64_t personagem, const engine::Variant& itens, const engine::Variant& ouro);
    void _troca_confirmar(int peer, int64_t personagem, int64_t revisao);
    // Ends the character's trade, if any, telling each side that has a peer
    // why; also called when a character leaves the world.
    void _troca_cancelar(int64_t personagem, const std::string& motivo);
    void _fechar_troca(const Troca& troca);
    // "troca_estado" to both sides.
    void _retratar(const Troca& troca);
    // The English source text of what the character no longer has of its
    // offer; "" when it has it all.
    std::string _falta_alguma_coisa(int64_t personagem, const Troca& troca);
    bool _lado_a_lado(int64_t um, int64_t outro);
    // Takes `quantidade` of `item` from the backpack's stacks, first slot
    // first; answers how many it took.
    static int64_t _tirar(InventoryComponent& mochila, const ItemData* item, int64_t quantidade);

private:
    void _fechar(const Troca& troca);
    bool _simular(const Troca& troca, InventoryComponent& mochila_a, InventoryComponent& mochila_b,
                  engine::Variant& registro_a, engine::Variant& registro_b);
    int64_t _agora_ms() const;

    NucleoSocial& _nucleo;
    engine::SceneTree& _tree;
    std::map<int64_t, std::shared_ptr<Troca>> _trocas;
};
