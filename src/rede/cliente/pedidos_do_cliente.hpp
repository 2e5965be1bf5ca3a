#pragma once

#include "src/entities/player/pedidos_do_jogador.hpp"

class Player;
class Rede;

// The door of the body a client steers: every request goes to the server
// through the transport's senders, and nothing the server owns changes here.
// The server's answer comes back in the mirror: the possessions in the own
// state, the target and the position in the frames, a refusal or a done as
// a notice. What the client shows at once stays its own, as before: the
// target it picked, a ground spell being aimed (its cast goes once a cell is
// chosen), the route it dropped. Bodies and ground items are named by the
// ids the mirror gave them. Sending while not connected is a safe no-op.
// It belongs to its body, which it never outlives.
class PedidosDoCliente final : public PedidosDoJogador {
public:
    explicit PedidosDoCliente(Player& corpo) : _corpo(corpo) {}

    bool age_aqui() const override { return false; }
    int64_t id_na_rede(const engine::Node* no) const override;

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

    void enviar_chat(const std::string& canal, const std::string& texto, const std::string& destino) override;
    void dizer(const std::string& texto) override;

    void ajustar_slots(const engine::Variant& slots) override;
    void pedir_social(const engine::Variant& o_que) override;
    void pedir_conta(const engine::Variant& o_que) override;
    engine::Variant salvar_outfit(const engine::Variant& roupa, int64_t pedido) override;

private:
    Rede* _rede() const;
    // The item id of backpack slot `indice`, which the server checks is
    // still there; empty when the slot is empty.
    std::string _na_mochila(int64_t indice) const;
    // An item operation of backpack slot `indice`: refused here when the slot is empty.
    std::string _item_da_mochila(const char* acao, int64_t indice, int64_t quantidade = 1);

    Player& _corpo;
};
