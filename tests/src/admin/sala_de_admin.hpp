/*
 * Builds a complete administration scenario in memory and on a temporary folder: map, store, audit
 * trail, sessions and the service under test. A test makes players with jogador(), which stores
 * the account and character, puts a body on the map and registers a session. It then sends
 * requests through pedir() or confirmado(), and the service reaches the players through `social`
 * and the server through `nucleo`. Time moves only when passo() or the manual clock is called. The
 * locale and the role are process-wide, so construction and destruction both set them.
 */
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/admin/admin_service.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/src/admin/auditoria_de_teste.hpp"
#include "tests/src/core/mapa_de_teste.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/src/rede/social_de_teste.hpp"
#include "tests/support/temp_folder.hpp"

namespace sala_de_admin {

using engine::Variant;
using Celula = Grid::Celula;

// The core as the administration sees it beyond the sessions: saves that a
// test can make fail, open trades by character, the disconnections asked for.
class NucleoFalso final : public NucleoAdmin {
public:
    // The attempt is recorded first, then the hook runs, and only then is the result read. A hook
    // can therefore look at the state in the middle of a save, or set `falhar_guardar` and change
    // the answer of that same call.
    bool guardar(int peer) override {
        salvos.push_back(peer);
        if (ao_guardar) {
            ao_guardar();
        }
        return !falhar_guardar;
    }
    bool em_troca(int64_t personagem) override { return trocas.count(personagem) > 0; }
    // Erasing the character makes em_troca() answer false from then on; a character without a
    // trade is left as it is.
    void cancelar_troca(int64_t personagem) override { trocas.erase(personagem); }
    // The peer is only noted, so a test can check who was to be disconnected while the session
    // stays in place.
    void desconectar_no_fim(int peer) override { desligados.push_back(peer); }
    engine::Node* mundo() const override { return nullptr; }
    int64_t inicio_ms() const override { return 0; }
    // These fixed readings give a test exact values to compare with a status answer.
    int64_t entidades() override { return 7; }
    double fps() const override { return 60.0; }
    double process_ms() const override { return 2.5; }

    bool falhar_guardar = false;
    std::function<void()> ao_guardar;
    std::vector<int> salvos;
    std::set<int64_t> trocas;
    std::vector<int> desligados;
};

// One player of a scenario: its peer, account, character and body.
struct Quem {
    int peer = 0;
    int64_t conta = -1;
    int64_t personagem = -1;
    // Not owned: the map holds the body, and the pointer is good only while the body stays in the
    // tree.
    Player* corpo = nullptr;
};

// An open 30 × 30 map with the game's own data (classes, items, monster
// species), the world store and the audit trail over a temporary folder, a
// manual clock, and players made by name, role and cell: each a Google
// account, a stored knight and a real player body on the map.
struct Sala {
    Sala() {
        fonte.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fonte);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
        os.user_data = raiz / "usuario";
        os.manual_clock.set_unix_time(1'700'000'000.0);
        // The tree gets its OS and its files before Definitions::of(tree) is asked for further
        // down.
        tree.set_os(os);
        tree.set_game_fs(fonte);
        tree.add_singleton(std::make_unique<EventBus>());
        tree.add_singleton(std::make_unique<GameState>());
        auto falhas = std::make_unique<mundo_de_teste::ArquivosComFalhas>();
        // The store takes ownership of the file layer below, so its address is kept now for tests
        // that make reads or writes fail.
        arquivos = falhas.get();
        loja = tree.add_singleton(std::make_unique<Persistencia>(os, Definitions::of(tree), std::move(falhas)));
        Monster::registrar_cena(tree.scene_registry());
        ItemDrop::registrar(tree.scene_registry());
    }
    ~Sala() {
        // The locale keeps a static pointer to `fonte`, which is about to be destroyed with this
        // object.
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }
    Sala(const Sala&) = delete;
    Sala& operator=(const Sala&) = delete;

    Quem jogador(const std::string& nome, const std::string& role, Celula celula) {
        Quem q;
        q.peer = proximo_peer++;
        // The identity is built from the name, so two players of one scenario need different names
        // to be different accounts.
        q.conta = loja->entrar_google("sub-" + nome, nome + "@exemplo.com");
        q.personagem = loja->criar_personagem(q.conta, nome, "knight");
        EXPECT_GT(q.personagem, 0) << nome;
        if (!role.empty()) {
            // The role goes straight into the stored accounts table, under the account number as
            // text. The whole table is read, changed and written back, so other accounts keep
            // their data; an empty role skips this.
            Persistencia::Tabela contas = loja->_ler(Persistencia::CONTAS);
            contas[std::to_string(q.conta)]["admin_role"] = role;
            EXPECT_TRUE(loja->_gravar(Persistencia::CONTAS, contas));
        }
        auto corpo = Player::criar(false);
        corpo->set_position(Grid::centro_de(celula));
        corpo->set_display_name(nome);
        q.corpo = m.mapa->add_child(std::move(corpo));
        q.corpo->apply_class(Definitions::of(tree).items().character_class("knight"));
        // A request carries just a peer, and this entry ties that peer to its account, character
        // and body.
        social.sessoes.push_back({q.peer, q.conta, q.personagem, q.corpo});
        return q;
    }

    Variant pedir(const Quem& q, Variant req) {
        req["o_que"] = "admin";
        return servico.request(q.peer, req);
    }
    // A dangerous request sent, then confirmed with the token it got.
    Variant confirmado(const Quem& q, Variant req) {
        // pedir() takes its request by value, so `req` is unchanged here and the second sending
        // differs from the first only by the token.
        const Variant primeiro = pedir(q, req);
        EXPECT_TRUE(engine::has_field(primeiro, "confirm")) << primeiro.dump();
        req["confirm"] = engine::read_text(primeiro, "confirm");
        return pedir(q, req);
    }
    void passo() {
        os.manual_clock.advance_ms(16);
        tree.step(engine::SceneTree::physics_delta());
    }
    std::vector<Monster*> monstros() {
        std::vector<Monster*> v;
        for (engine::Node* n : tree.get_nodes_in_group("monster")) {
            // A monster queued for deletion can still be in the group until it is freed, so it is
            // left out of the count.
            if (auto* mo = dynamic_cast<Monster*>(n); mo && !mo->is_queued_for_deletion()) {
                v.push_back(mo);
            }
        }
        return v;
    }

    // Members are built from top to bottom and destroyed in reverse. `tree` refers into `m`, and
    // the service holds on to `social`, `nucleo` and `tree`, so these have to stay above it.
    engine::testing::TempFolder raiz;
    engine::FakeOs os;
    engine::GameFs fonte;
    engine::testing::LogCapture log;
    teste::MapaDeTeste m{30, 30};
    engine::SceneTree& tree = m.tree;
    mundo_de_teste::ArquivosComFalhas* arquivos = nullptr;
    Persistencia* loja = nullptr;
    AuditoriaDeTeste auditoria{os};
    social_de_teste::NucleoDeTeste social{tree};
    NucleoFalso nucleo;
    AdminService servico{social, nucleo, tree};
    int proximo_peer = 2;
};

}  // namespace sala_de_admin
