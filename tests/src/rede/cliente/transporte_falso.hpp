/*
 * Stands in for the network beneath `Entrada`: what is asked of it is noted in `chamadas` and
 * `pedidos`, and the test plays the server through `conectar`, `recusar`, `perder` and
 * `responder`, which emit the matching signal. Nothing happens by itself, so a join stays pending
 * until the test settles it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "src/core/papel.hpp"
#include "src/rede/cliente/entrada.hpp"

namespace teste {

// A transport that records what `Entrada` asks of it and fires the notices
// the test chooses.
class TransporteFalso final : public TransporteDaEntrada {
public:
    // The attempt is noted even when `entrar_funciona` is false; in that case the role and both
    // flags keep their values.
    bool entrar(const std::string& endereco, int porta) override {
        chamadas.push_back("entrar " + endereco + ":" + std::to_string(porta));
        if (!entrar_funciona) {
            return false;
        }
        Papel::definir(Papel::Qual::CLIENTE);
        ligada = false;
        em_conexao = true;
        return true;
    }
    void desligar() override {
        chamadas.push_back("desligar");
        ligada = false;
        em_conexao = false;
        Papel::definir(Papel::Qual::SOZINHO);  // and no notice: only a lost server says so
    }
    bool conexao_ativa() const override { return ligada; }
    bool conectando() const override { return em_conexao; }
    void pedir_conta(const engine::Variant& pedido) override { pedidos.push_back(pedido); }
    engine::Signal<const engine::Variant&>& conta_respondeu() override { return _conta; }
    engine::Signal<>& conectado() override { return _conectado; }
    engine::Signal<const std::string&>& recusado() override { return _recusado; }
    engine::Signal<>& desconectado() override { return _desconectado; }

    // The flags change before the signal, so a listener that asks `conexao_ativa` already sees the
    // new state.
    void conectar() {
        ligada = true;
        em_conexao = false;
        _conectado.emit();
    }
    void perder() {
        ligada = false;
        em_conexao = false;
        Papel::definir(Papel::Qual::SOZINHO);
        _desconectado.emit();
    }
    void responder(const engine::Variant& r) { _conta.emit(r); }
    // The role stays as `entrar` set it; `desligar` and `perder` are what return it to SOZINHO.
    void recusar() {
        em_conexao = false;
        _recusado.emit("sem resposta");
    }

    bool entrar_funciona = true;
    bool ligada = false;
    bool em_conexao = false;
    std::vector<std::string> chamadas;
    std::vector<engine::Variant> pedidos;

private:
    engine::Signal<const engine::Variant&> _conta;
    engine::Signal<> _conectado;
    engine::Signal<const std::string&> _recusado;
    engine::Signal<> _desconectado;
};

}  // namespace teste
