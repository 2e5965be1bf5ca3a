#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"

class ItemDrop;
class Player;

// A client's copy of the server's world. Every entity id a frame names gets
// one mirrored body, made from the player scene or the monster scene by its
// species and disarmed, so it moves, fights and thinks only as the server
// reports; the frame record of the client's own id drives the local player
// instead. Details give bodies their names, levels, outfits, PvP state and
// step times; the own state updates the local player; game events become
// swings, projectiles, cast gestures, notices and interactions. The server
// sends details and own-state entries only when they change, so details are
// kept per id until the body goes, and an own-state entry that is absent
// leaves what the last one set. Until its own body has arrived, the mirror
// asks for the initial world every 2 s.
//
// Only a client receives anything: on the server and in a solo game the
// mirror stays empty. It never changes the server's world. Everything from
// the server that does not fit (id 0, unknown species or items, missing
// scenes, actors that are not mirrored) is ignored silently. Main thread only.
class Espelho final : public engine::Node {
public:
    static constexpr const char* NOME = "Espelho";
    static constexpr double SILENCIO_ATE_SUMIR = 7.0;
    static constexpr std::string_view CENA_DO_MONSTRO = "src/entities/monster/monster";
    static constexpr const char* NOME_DE_REDE = "nome_de_rede";
    static constexpr double PEDIR_MUNDO_A_CADA = 2.0;
    static constexpr const char* PEDINDO_O_MUNDO = "World sync: requesting initial state";

    struct Espelhado {
        engine::WeakRef<engine::Node> corpo;
        double calado = 0.0;  // seconds since a frame last named it
        uint64_t revisao = 0;  // the revision of its stored details last applied; 0 none yet
    };

    Espelho();
    ~Espelho() override;

    // The node's mark "nome_de_rede"; 0 when the node is missing, freed or unmarked.
    static int64_t nome_de(const engine::Node* quem);

    void espelhar(Player* eu, std::string cena_do_jogador);
    int quantos() const { return static_cast<int>(_corpos.size()); }
    engine::Node* corpo_de(int64_t id) const;
    void limpar();

    // The table as it is (the network probe reads it).
    const std::map<int64_t, Espelhado>& corpos() const { return _corpos; }
    bool esperando() const { return _esperando; }
    // The replica ground items by the server's number.
    std::size_t quantas_quedas() const { return _quedas.size(); }
    ItemDrop* queda_de(int64_t id) const;
    // Whether details are stored for an id.
    bool tem_detalhes(int64_t id) const { return _detalhes.count(id) != 0; }

    // What the transport delivers.
    void aplicar_quadro(const engine::Variant& entidades, const engine::Variant& sumiram);
    void aplicar_detalhes(const engine::Variant& entidades, const engine::Variant& proprio);
    void aplicar_evento(const engine::Variant& evento);
    void aplicar_quedas(const engine::Variant& lista);

private:
    // The details last received for an id, kept until its body goes, or,
    // for an id no frame makes a body for, until the silence time passes.
    struct Detalhes {
        engine::Variant dados;
        uint64_t revisao = 0;
        double calado = 0.0;
    };

    void _process(double delta) override;

    void _pedir_mundo();
    void _aplicar_registro(const engine::Variant& registro);
    engine::Node* _criar(int64_t id, int64_t especie);
    void _desarmar(engine::Node& corpo);
    void _posicionar(engine::Node& corpo, const engine::Variant& registro);
    void _vestir(engine::Node& corpo, const engine::Variant& registro);
    // The stored details onto `corpo` when they are newer than `revisao`.
    void _dar_detalhes(int64_t id, engine::Node& corpo, uint64_t& revisao);
    void _aplicar_detalhes_em(engine::Node& corpo, const engine::Variant& detalhes, bool primeira_vez);
    void _aplicar_proprio(const engine::Variant& proprio);
    void _remover(int64_t id);
    engine::Node* _ator(const engine::Variant& evento, const char* chave) const;
    void _atirar(const std::string& cena, engine::Node& ator, engine::Node& alvo, double velocidade,
                 const std::string& impacto, bool precisa_de_visao);
    void _magia(engine::Node& ator, const engine::Variant& evento);
    engine::Node* _mapa() const;
    Player* _local() const;

    engine::WeakRef<Player> _eu;
    std::string _cena_do_jogador;
    uint64_t _revisao_do_eu = 0;
    std::map<int64_t, Espelhado> _corpos;
    std::map<int64_t, Detalhes> _detalhes;
    uint64_t _ultima_revisao = 0;
    std::map<int64_t, engine::WeakRef<ItemDrop>> _quedas;
    bool _esperando = false;
    double _ate_pedir = 0.0;
    double _esperado = 0.0;
    bool _ligado = false;
};
