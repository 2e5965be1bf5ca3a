#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/net/net_host.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/support/mapa_aberto.hpp"

namespace cena_do_servidor {

// One call the server sent, as the transport would have carried it.
struct Envio {
    int peer;
    std::string nome;
    engine::Variant args;
    int64_t tique;  // the loop's tick counter when it was sent
};

// The dedicated server's core over a transport with no socket that records
// every call it sends, the game's own content, a store that can be made to
// fail, and an open 80 × 40 map as the current map. Players stand in the
// world node beside the map, as the server keeps them; monsters, non-player
// characters and ground items stand on the map. Stepped by hand, one tick
// of the snapshot loop per step of 1/20 s.
class CenaDoServidor {
public:
    static constexpr const char* MAPA = "teste/mapa_do_servidor";
    static constexpr double TIQUE = 1.0 / Rede::QUADROS_POR_SEGUNDO;

    CenaDoServidor() {
        // The game's own content and catalogues; the store keeps the small
        // class list of its fixture.
        fs.add_base(QUORIM_SOURCE_DIR);
        tree.set_os(m.os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        engine::SceneRegistry& cenas = tree.scene_registry();
        Player::registrar_cena(cenas);
        Monster::registrar_cena(cenas);
        ItemDrop::registrar(cenas);
        cenas.register_scene(MAPA, [] { return fazer_mapa(); });
        loja = tree.add_singleton(std::move(m.loja));
        tree.add_singleton(std::make_unique<EventBus>());
        tree.add_singleton(std::make_unique<GameState>());
        diretor = tree.add_singleton(std::make_unique<SceneDirector>());
        rede = tree.add_singleton(std::make_unique<Rede>());
        servidor = tree.add_singleton(std::make_unique<Servidor>());
        ControlAudit::_reiniciar();
        rede->hospedar_sem_rede([this](int peer, const std::string& nome, const engine::Variant& args) {
            enviados.push_back({peer, nome, args, rede->tique()});
        });
        auto* mapas = tree.get_root()->add_child(std::make_unique<engine::Node>("Mapas"));
        diretor->set_map_container(mapas);
        mapa = diretor->load_map(MAPA);
        mundo = tree.get_root()->add_child(std::make_unique<engine::Node>("Mundo"));
        servidor->servir(mundo, std::string(Player::CENA), true);
        m.escrever("contas.json", R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                     "email": "ana@ex.com"}})");
    }
    ~CenaDoServidor() {
        rede->desligar();
        ControlAudit::_reiniciar();
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }
    CenaDoServidor(const CenaDoServidor&) = delete;
    CenaDoServidor& operator=(const CenaDoServidor&) = delete;

    static std::unique_ptr<engine::Node> fazer_mapa() { return teste::mapa_aberto("MapaDoServidor", 80, 40); }

    // A peer connects: it gets a session and a record in the peer table.
    int conectar() {
        engine::NetEvent e;
        e.kind = engine::NetEvent::Kind::PEER_CONNECTED;
        e.peer = _proximo++;
        rede->_receber(e);
        return e.peer;
    }
    // A connected peer with a knight of its own standing at `casa`, whose
    // character exists in the store.
    Player* jogador(int peer, Grid::Celula casa, const std::string& nome = "Ana") {
        auto feito = Player::criar(false);
        feito->set_name("Jogador" + std::to_string(peer));
        Player* p = mundo->add_child(std::move(feito));
        p->apply_class(Definitions::of(tree).items().character_class("knight"));
        p->set_display_name(nome);
        p->dar_kit_inicial();
        p->movement()->usar_mapa(mapa);
        p->movement()->assentar(casa);
        rede->ligar_corpo(peer, p);
        servidor->dar_a_porta(peer, *p);  // as a body the server makes for its peer
        const int64_t personagem = loja->criar_personagem(1, nome + std::to_string(peer), "knight");
        engine::Variant* s = servidor->sessao(peer);
        (*s)["conta"] = 1;
        (*s)["personagem"] = personagem;
        return p;
    }
    int jogador_pronto(Grid::Celula casa, Player** corpo = nullptr) {
        const int peer = conectar();
        Player* p = jogador(peer, casa);
        if (corpo) {
            *corpo = p;
        }
        chamar(peer, "pronto_para_mundo", engine::Variant::array());
        passo();
        return peer;
    }
    // A call from a peer, through the transport's checks.
    void chamar(int peer, const std::string& nome, const engine::Variant& args) {
        engine::NetEvent e;
        e.kind = engine::NetEvent::Kind::CALL;
        e.peer = peer;
        e.call.decl = *Rede::tabela().find(nome);
        e.call.args = args;
        rede->_receber(e);
    }
    // A request as the handler receives it, after a wait that refills one token.
    void pedir(int peer, const engine::Variant& pedido) {
        passos(2);
        rede->tratar_intencao(peer, pedido);
    }

    Monster* monstro(Grid::Celula casa, const std::string& especie = "data/monsters/training_dummy") {
        auto n = std::make_unique<Monster>("Monstro");
        n->set_property("data", especie);
        n->set_position(Grid::centro_de(casa));
        return mapa->add_child(std::move(n));
    }
    Npc* npc(Grid::Celula casa, const std::string& dados, const std::string& nome) {
        auto n = std::make_unique<Npc>(nome);
        n->set_property("data", dados);
        n->set_position(Grid::centro_de(casa));
        return mapa->add_child(std::move(n));
    }
    std::shared_ptr<const ItemData> item(const std::string& id) { return Definitions::of(tree).items().item(id); }
    ItemDrop* pilha(Grid::Celula casa, const std::string& id, int64_t quantidade, engine::Node* onde = nullptr) {
        std::unique_ptr<ItemDrop> p = ItemDrop::fazer(tree.scene_registry());
        p->setup(item(id), quantidade);
        p->colocar_em(casa);
        return (onde ? onde : mapa)->add_child(std::move(p));
    }

    // One step of 1/20 s: one tick of the loop.
    void passo() {
        m.os.manual_clock.advance_ms(50);
        tree.step(TIQUE);
    }
    void passos(int n) {
        for (int i = 0; i < n; ++i) {
            passo();
        }
    }

    std::vector<Envio> de(int peer, const std::string& nome) const {
        std::vector<Envio> out;
        for (const Envio& e : enviados) {
            if (e.peer == peer && e.nome == nome) {
                out.push_back(e);
            }
        }
        return out;
    }
    // The game events a peer was sent, of one type ("" for all).
    std::vector<engine::Variant> eventos(int peer, const std::string& tipo = "") const {
        std::vector<engine::Variant> out;
        for (const Envio& e : de(peer, "evento_jogo")) {
            if (tipo.empty() || engine::read_text(e.args[0], "tipo") == tipo) {
                out.push_back(e.args[0]);
            }
        }
        return out;
    }
    std::vector<std::string> recusas(int peer) const {
        std::vector<std::string> out;
        for (const engine::Variant& e : eventos(peer, "recusa")) {
            out.push_back(engine::read_text(e, "texto"));
        }
        return out;
    }
    // The frames a peer was sent, unpacked.
    std::vector<engine::Variant> quadros(int peer) const {
        std::vector<engine::Variant> out;
        for (const Envio& e : de(peer, "quadro")) {
            const auto& b = e.args[0].get_binary();
            out.push_back(Protocolo::desempacotar_quadro({b.data(), b.size()}));
        }
        return out;
    }
    static std::vector<int64_t> ids(const engine::Variant& quadro) {
        std::vector<int64_t> out;
        for (const engine::Variant& r : engine::read_array(quadro, "entidades")) {
            out.push_back(engine::read_int(r, "id"));
        }
        return out;
    }
    int64_t id_de(engine::Node* n) { return servidor->identidades.nome_de(n); }
    void esquecer() { enviados.clear(); }

    mundo_de_teste::Mundo m;
    engine::GameFs fs;
    engine::SceneTree tree;
    Persistencia* loja = nullptr;
    SceneDirector* diretor = nullptr;
    Rede* rede = nullptr;
    Servidor* servidor = nullptr;
    GameMap* mapa = nullptr;
    engine::Node* mundo = nullptr;
    std::vector<Envio> enviados;

private:
    int _proximo = 2;
};

}  // namespace cena_do_servidor
