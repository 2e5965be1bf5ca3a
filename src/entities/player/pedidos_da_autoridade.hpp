#pragma once

#include <memory>

#include "src/entities/player/pedidos_do_jogador.hpp"

class Player;

// The door of a body whose world this process decides: a solo game's player
// and the server's bodies. Each request acts on the body through its own
// operations and checks, as the character window, the shop and the bank
// panels of a solo game do; what changes possessions and refuses halfway is
// put back as it was. It saves nothing: the server's handlers save what they
// change, and a solo game saves the whole game.
//
// In a client process a body without the client's door is a mirror of
// somebody else's: its door neither acts nor asks, and says so in `age_aqui`.
// It belongs to its body, which it never outlives.
class PedidosDaAutoridade final : public PedidosDoJogador {
public:
    explicit PedidosDaAutoridade(Player& corpo) : _corpo(corpo) {}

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

    // The layout is the loadout's own, kept in the character record.
    void ajustar_slots(const engine::Variant&) override {}
    // A solo game has no accounts and no other players to ask about; the
    // server answers its peers' requests itself.
    void pedir_social(const engine::Variant&) override {}
    void pedir_conta(const engine::Variant&) override {}

private:
    // "" when the bank moved it, else the bank's one refusal.
    static std::string _no_banco(bool feito);
    // A pile of `quantidade` of `item` for the body's cell, not for the body
    // to pick up again until it has left the cell; null when there is no map
    // or no pile scene. Made before anything leaves the backpack.
    std::unique_ptr<ItemDrop> _pilha(const std::shared_ptr<const ItemData>& item, int64_t quantidade) const;
    // Puts a prepared pile on the body's map.
    void _soltar(std::unique_ptr<ItemDrop> pilha);

    Player& _corpo;
};
