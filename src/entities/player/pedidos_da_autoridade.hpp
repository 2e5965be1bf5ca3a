#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "src/entities/player/pedidos_do_jogador.hpp"

class BankComponent;
class InventoryComponent;
struct ItemStack;
class Player;

// The door of a body whose world this process decides: a solo game's player
// and the server's bodies, the one place where what they are asked is carried
// out. Each request acts on the body through its own operations and checks;
// a move of possessions (the merchant, the bank, wearing, taking off,
// dropping, picking up) goes through the body's save-or-rollback: it is
// committed with the save the door was given, and a refusal or a failed save
// puts everything back as it was and answers why (a failed save, in the words
// of the move, that nothing was lost). A pile dropped on the ground is made
// first and lands only once the move stands.
//
// The server gives each of its bodies the save of its character; a solo game
// gives none, and its moves stand as they are, since it saves the whole game.
//
// In a client process a body without the client's door is a mirror of
// somebody else's: its door neither acts nor asks, and says so in `age_aqui`.
// It belongs to its body, which it never outlives.
class PedidosDaAutoridade final : public PedidosDoJogador {
public:
    // True when the store took the change.
    using Salvar = std::function<bool()>;

    explicit PedidosDaAutoridade(Player& corpo, Salvar salvar = {}) : _corpo(corpo), _salvar(std::move(salvar)) {}

    bool age_aqui() const override;
    int64_t id_na_rede(const engine::Node*) const override { return 0; }

    bool andar(Celula destino) override;
    void parar() override;
    void atacar(engine::Node* alvo) override;
    std::string usar_slot(int indice) override;
    std::string lancar_mirado(Celula celula) override;
    bool interagir(engine::Node& quem) override;
    bool coletar(ItemDrop& pilha) override;

    std::string comprar(const ShopData* loja, const std::shared_ptr<const ItemData>& item) override;
    std::string vender(const ShopData* loja, int64_t indice) override;
    std::string depositar_ouro(int64_t quantia) override;
    std::string sacar_ouro(int64_t quantia) override;
    std::string depositar_item(int64_t indice) override;
    std::string sacar_item(int64_t indice) override;

    std::string usar_item(int64_t indice) override;
    std::string equipar(int64_t indice) override;
    std::string remover(int slot) override;
    std::string largar(int64_t indice, int64_t quantidade) override;
    std::string largar_ouro(int64_t quantia) override;

    // Nobody to read a line or hear it in a solo game; the server hears its
    // peers' lines itself.
    void enviar_chat(const std::string&, const std::string&, const std::string&) override {}
    void dizer(const std::string&) override {}

    // The layout is the loadout's own, kept in the character record.
    void ajustar_slots(const engine::Variant&) override {}
    // A solo game has no accounts and no other players to ask about; the
    // server answers its peers' requests itself.
    void pedir_social(const engine::Variant&) override {}
    void pedir_conta(const engine::Variant&) override {}
    // With the door's save, or the whole solo game's where it was given none.
    engine::Variant salvar_outfit(const engine::Variant& roupa, int64_t pedido) override;

private:
    using Banco = std::function<bool(InventoryComponent&, BankComponent&)>;

    // Runs `mover` through the body's save-or-rollback with this door's save;
    // a failed save answers the source of `falha`.
    std::string _salvando(const std::function<std::string()>& mover, std::string_view falha);
    // The stack in backpack slot `indice`; null for an empty slot or none.
    const ItemStack* _na_mochila(int64_t indice) const;
    // A move between the backpack and the vault, which either does it or
    // gives the bank's one refusal.
    std::string _no_banco(const Banco& mover);
    // A pile of `quantidade` of `item` for the body's cell, not for the body
    // to pick up again until it has left the cell; null when there is no map
    // or no pile scene. Made before anything leaves the backpack.
    std::unique_ptr<ItemDrop> _pilha(const std::shared_ptr<const ItemData>& item, int64_t quantidade) const;
    // Takes what `tirar` takes out of the backpack, saved, and only then puts
    // the prepared pile on the body's map.
    std::string _soltar(std::unique_ptr<ItemDrop> pilha, const std::function<void()>& tirar,
                        std::string_view falha);

    Player& _corpo;
    Salvar _salvar;
};
