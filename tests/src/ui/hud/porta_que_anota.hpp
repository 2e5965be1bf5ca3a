/*
 * Answers requests that return something on the spot with a neutral value: false, zero, an empty
 * string or null. Attacks, chat lines and social requests are also appended to public vectors in
 * call order, and saving an outfit goes through the social request, so its record lands among
 * those. Nothing here clears the vectors, so a test that checks several steps clears them itself
 * or counts from where it stood.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"

namespace teste {

// A player's door that carries nothing out and writes down the chat lines
// and social requests it is asked for, so a test sees what a window sends.
struct PortaQueAnota final : PedidosDoJogador {
    struct Chat {
        std::string canal, texto, destino;
    };

    bool age_aqui() const override { return false; }
    int64_t id_na_rede(const engine::Node*) const override { return 0; }
    bool andar(Celula) override { return false; }
    void parar() override {}
    // Keeps the bare pointer, null included. It does not keep the target alive, so read through an
    // entry only while that node still exists.
    void atacar(engine::Node* alvo) override { ataques.push_back(alvo); }
    std::string usar_slot(int) override { return {}; }
    std::string lancar_mirado(Celula) override { return {}; }
    bool interagir(engine::Node&) override { return false; }
    bool coletar(ItemDrop&) override { return false; }
    std::string comprar(const ShopData*, const std::shared_ptr<const ItemData>&) override { return {}; }
    std::string vender(const ShopData*, int64_t) override { return {}; }
    std::string depositar_ouro(int64_t) override { return {}; }
    std::string sacar_ouro(int64_t) override { return {}; }
    std::string depositar_item(int64_t) override { return {}; }
    std::string sacar_item(int64_t) override { return {}; }
    std::string usar_item(int64_t) override { return {}; }
    std::string equipar(int64_t) override { return {}; }
    std::string remover(int) override { return {}; }
    std::string largar(int64_t, int64_t) override { return {}; }
    std::string largar_ouro(int64_t) override { return {}; }
    void enviar_chat(const std::string& canal, const std::string& texto, const std::string& destino) override {
        // The braces fill Chat in declaration order. All three fields are strings, so reordering
        // them there would still compile and mix up the records.
        chats.push_back({canal, texto, destino});
    }
    void dizer(const std::string&) override {}
    void ajustar_slots(const engine::Variant&) override {}
    void pedir_social(const engine::Variant& o_que) override { sociais.push_back(o_que); }
    void pedir_conta(const engine::Variant&) override {}
    engine::Variant salvar_outfit(const engine::Variant& roupa, int64_t pedido) override {
        // A save with pedido 7 is recorded as one entry whose o_que is outfit_save and whose
        // request is 7.
        pedir_social(engine::Variant{{"o_que", "outfit_save"}, {"outfit", roupa}, {"request", pedido}});
        return nullptr;
    }

    std::vector<Chat> chats;
    std::vector<engine::Variant> sociais;
    std::vector<engine::Node*> ataques;
};

}  // namespace teste
