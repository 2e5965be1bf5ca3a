/*
 * Lets tests run trade and chat code on a NucleoSocial without a server process. Cenario builds
 * the tree, the catalogue and the store, and enters each player it makes as a session in its
 * NucleoDeTeste, which answers peer, character and body lookups from that list. What the code
 * under test sends is kept in lists that a test empties by peer and kind, or goes out through a
 * Rede once one is set. That Rede has to be set before the players are made, because a body is
 * bound to it only at that moment. Tests steer the other answers by writing the public fields.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/rede/identidades.hpp"
#include "src/rede/servidor/nucleo_social.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/admin/diario_de_teste.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/support/data_folder.hpp"

namespace social_de_teste {

using engine::Node;
using engine::Variant;
using Celula = Grid::Celula;

// The server core as trade and chat see it: sessions in order, a body per
// session, real entity ids, request tokens, guilds, an administration that
// answers what it is told, and every delivery kept for the test to read.
class NucleoDeTeste final : public NucleoSocial {
public:
    // -1 marks a missing account or character. The body belongs to the scene tree, so a test that
    // frees it must clear this pointer or drop the session.
    struct Sessao {
        int peer = 0;
        int64_t conta = -1;
        int64_t personagem = -1;
        Node* corpo = nullptr;
    };
    struct Chamada {
        int peer;
        std::string nome;
        Variant args;
    };

    explicit NucleoDeTeste(engine::SceneTree& tree) : _tree(tree) {}

    std::vector<int> peers() const override {
        std::vector<int> todos;
        for (const Sessao& s : sessoes) {
            todos.push_back(s.peer);
        }
        return todos;
    }
    // An unknown peer and a session without an account both answer -1.
    int64_t conta_de(int peer) const override { return sessao(peer) ? sessao(peer)->conta : -1; }
    int64_t personagem_de(int peer) const override { return sessao(peer) ? sessao(peer)->personagem : -1; }
    Node* corpo_do_peer(int peer) const override { return sessao(peer) ? sessao(peer)->corpo : nullptr; }
    int peer_de(int64_t personagem) const override {
        for (const Sessao& s : sessoes) {
            // Without the check for a negative id, asking for -1 would find a session that has no
            // character yet. 0 means that no session plays it.
            if (personagem >= 0 && s.personagem == personagem) {
                return s.peer;
            }
        }
        return 0;
    }
    int64_t personagem_do_corpo(int64_t entidade) const override {
        for (const Sessao& s : sessoes) {
            // Compares nodes, not numbers: the entity's node must be the very body of a session.
            // The test of `s.corpo` keeps an id without a node from matching a session without a
            // body.
            if (entidade > 0 && s.corpo && ids.no_de(entidade) == s.corpo) {
                return s.personagem;
            }
        }
        return 0;
    }
    // A character nobody plays gives peer 0, which `jogador` never registers, so the result is
    // null.
    Node* corpo_de_personagem(int64_t personagem) const override { return corpo_do_peer(peer_de(personagem)); }
    std::string nome_de(int64_t personagem) override {
        // Asks the store and not the sessions, so a character that is offline still has its name.
        const auto c = Persistencia::of(_tree).cadastro_de(personagem);
        return c ? c->nome : "?";
    }
    Node* entidade(int64_t id) override { return ids.no_de(id); }
    int64_t id_de(Node& corpo) override { return ids.nome_de(&corpo); }
    bool pegar_ficha(int peer) override {
        // Tokens are not refilled here: a player made with 8 is granted eight requests and refused
        // the ninth until the test writes a new number. A peer not in the map starts at 0 and is
        // refused.
        int& f = fichas[peer];
        if (f <= 0) {
            return false;
        }
        --f;
        return true;
    }
    // Only the backpack and the cell come from the body; class, level, experience and map are
    // fixed values, so a test cannot read real progress from this row.
    Variant registro_de(int64_t personagem, Node& corpo) override {
        const InventoryComponent* mochila = componente_de<InventoryComponent>(&corpo);
        const Celula c = Grid::celula_logica_de(&corpo);
        return {{"id", personagem},
                {"corpo", {{"classe", "knight"}, {"inventario", mochila ? mochila->to_save() : Variant::object()}}},
                {"mapa", ""},
                {"casa", engine::make_cell(c.x, c.y)},
                {"level", 1},
                {"xp", 0}};
    }
    // Kept for the test, or sent through the transport when one is set.
    void avisar(int peer, const Variant& o_que) override {
        if (rede) {
            rede->avisar_social(peer, o_que);
        } else {
            avisos.emplace_back(peer, o_que);
        }
    }
    void evento(int peer, const Variant& e) override {
        if (rede) {
            rede->enviar_evento(peer, e);
        } else {
            eventos.emplace_back(peer, e);
        }
    }
    void chamar(int peer, const std::string& nome, const Variant& args) override {
        if (rede) {
            rede->chamar(peer, nome, args);
        } else {
            chamadas.push_back({peer, nome, args});
        }
    }
    std::optional<int64_t> guild_de(int64_t personagem) override {
        const auto it = guilds.find(personagem);
        // No guild is an empty optional, not a guild with id 0.
        return it == guilds.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    // Until a test sets `ler_comando`, each line gives a default Comando.
    Comando comando(const std::string& linha) override { return ler_comando ? ler_comando(linha) : Comando{}; }
    Variant admin(int peer, const Variant& pedido) override {
        // Keeps the request before answering, and the answer is a success whatever was asked, so a
        // test checks what was requested here.
        pedidos_admin.emplace_back(peer, pedido);
        return {{"ok", true}, {"message", "feito"}};
    }
    std::string email_do_dono() const override { return dono; }

    // Deliveries to `peer` of one kind ("o_que" of notices, "tipo" of
    // events, the name of calls), taken out of their lists.
    std::vector<Variant> avisos_de(int peer, const std::string& o_que) { return _tirar(avisos, peer, "o_que", o_que); }
    std::vector<Variant> eventos_de(int peer, const std::string& tipo) { return _tirar(eventos, peer, "tipo", tipo); }
    // Takes the matching calls out and keeps the others in order, so asking twice gives the second
    // time only what came in between.
    std::vector<Variant> chamadas_de(int peer, const std::string& nome) {
        std::vector<Variant> achadas;
        std::vector<Chamada> resto;
        for (Chamada& c : chamadas) {
            if (c.peer == peer && c.nome == nome) {
                achadas.push_back(std::move(c.args));
            } else {
                resto.push_back(std::move(c));
            }
        }
        chamadas = std::move(resto);
        return achadas;
    }
    // The "recado" texts to `peer`, taken out.
    std::vector<std::string> recados(int peer) {
        std::vector<std::string> textos;
        for (const Variant& a : avisos_de(peer, "recado")) {
            textos.push_back(engine::read_text(a, "texto"));
        }
        return textos;
    }
    // Reading the refusals also removes them from `eventos`.
    std::vector<std::string> recusas(int peer) {
        std::vector<std::string> textos;
        for (const Variant& e : eventos_de(peer, "recusa")) {
            textos.push_back(engine::read_text(e, "texto"));
        }
        return textos;
    }
    // Clears the deliveries only; `pedidos_admin`, the tokens and the sessions stay.
    void esquecer() {
        avisos.clear();
        eventos.clear();
        chamadas.clear();
    }

    // Null keeps deliveries in the lists below. Once set, they go through the transport instead,
    // and the functions that take them out find nothing new.
    Rede* rede = nullptr;
    std::vector<Sessao> sessoes;
    // Mutable so that the const lookups can go through it.
    mutable Identidades ids;
    // Requests left to each peer.
    std::map<int, int> fichas;
    // From character id to guild id.
    std::map<int64_t, int64_t> guilds;
    std::function<Comando(const std::string&)> ler_comando;
    std::vector<std::pair<int, Variant>> pedidos_admin;
    std::string dono;
    std::vector<std::pair<int, Variant>> avisos;
    std::vector<std::pair<int, Variant>> eventos;
    std::vector<Chamada> chamadas;

private:
    // The first session with this peer wins. The pointer goes into `sessoes`, so it must not be
    // kept while players are added.
    const Sessao* sessao(int peer) const {
        for (const Sessao& s : sessoes) {
            if (s.peer == peer) {
                return &s;
            }
        }
        return nullptr;
    }
    // Splits the list in two and keeps the order in both. With (2, A), (3, A), (2, B), asking for
    // peer 2 and kind A returns the first and leaves (3, A), (2, B).
    static std::vector<Variant> _tirar(std::vector<std::pair<int, Variant>>& lista, int peer, const char* campo,
                                       const std::string& valor) {
        std::vector<Variant> achados;
        std::vector<std::pair<int, Variant>> resto;
        for (auto& [p, v] : lista) {
            if (p == peer && engine::read_text(v, campo) == valor) {
                achados.push_back(std::move(v));
            } else {
                resto.emplace_back(p, std::move(v));
            }
        }
        lista = std::move(resto);
        return achados;
    }

    engine::SceneTree& _tree;
};

// One player of a scenario: its peer, account, character and body.
struct Jogador {
    // A handle that can be copied freely: the body and the backpack belong to the tree, and the
    // pointers last only as long as those nodes do.
    int peer = 0;
    int64_t conta = -1;
    int64_t personagem = -1;
    engine::Node2D* corpo = nullptr;
    InventoryComponent* mochila = nullptr;
};

// A dedicated server's tree with its journal, two maps, a small item
// catalogue (gold, a potion stacking to 10, an arrow stacking to 100, a bone
// that does not stack), the world store over a temporary folder whose file
// steps a test can make fail, and players made by name and cell: each a
// Google account, a stored knight and a body with a 4-slot backpack.
struct Cenario {
    Cenario() {
        fonte.add_base(QUORIM_SOURCE_DIR);
        // The locale is shared by the whole program and now points at a member of this scenario,
        // which is why the destructor has to detach it.
        UiLocale::set_game_fs(&fonte);
        UiLocale::reset();
        dados.write("data/items/gold.json", R"({"type": "ItemData", "id": "gold", "display_name": "Gold Coin",
            "kind": "CURRENCY", "stackable": true, "max_stack": 1000000})");
        dados.write("data/items/pocao.json", R"({"type": "ItemData", "id": "pocao", "display_name": "Potion",
            "stackable": true, "max_stack": 10})");
        dados.write("data/items/flecha.json", R"({"type": "ItemData", "id": "flecha", "display_name": "Arrow",
            "stackable": true, "max_stack": 100})");
        dados.write("data/items/osso.json", R"({"type": "ItemData", "id": "osso", "display_name": "Bone"})");
        dados.write("data/classes/knight.json", R"({"type": "CharacterClass", "id": "knight", "playable": true})");
        tree.set_os(os);
        // The catalogue files are written and the tree has its file system before
        // `Definitions::of` is first asked for below.
        tree.set_game_fs(dados.fs);
        auto falhas = std::make_unique<mundo_de_teste::ArquivosComFalhas>();
        // Kept before the move: the store owns the object from then on, and this pointer is how a
        // test makes its file steps fail.
        arquivos = falhas.get();
        loja = tree.add_singleton(std::make_unique<Persistencia>(os, Definitions::of(tree), std::move(falhas)));
        mapa_a = tree.get_root()->add_child(std::make_unique<Node>("MapaA"));
        mapa_b = tree.get_root()->add_child(std::make_unique<Node>("MapaB"));
        mapa_a->add_to_group(Const::GROUP_MAP);
        mapa_b->add_to_group(Const::GROUP_MAP);
    }
    ~Cenario() {
        // Detached before `fonte` is destroyed, so no later text lookup reads through a dead
        // pointer.
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    // A copy would keep pointers and a reference into the first scenario's tree.
    Cenario(const Cenario&) = delete;
    Cenario& operator=(const Cenario&) = delete;

    // `peer` 0 takes the next free number; `corpo` null makes a plain body, and
    // a body without a backpack is given one.
    Jogador jogador(const std::string& nome, Celula celula, Node* mapa = nullptr, int peer = 0,
                    std::unique_ptr<engine::Node2D> corpo = nullptr) {
        Jogador j;
        // A given peer does not move the counter, so it should be a number the counter will not
        // hand out later in the same test. Without one, the first player is 2 and the next 3.
        j.peer = peer != 0 ? peer : proximo_peer++;
        // The account's subject is derived from the name, so each player of a scenario needs a
        // name of its own.
        j.conta = loja->entrar_google("sub-" + nome, nome + "@exemplo.com");
        j.personagem = loja->criar_personagem(j.conta, nome, "knight");
        EXPECT_GT(j.personagem, 0) << nome;
        if (!corpo) {
            corpo = std::make_unique<engine::Node2D>(nome);
        }
        // Placed before it joins the map, so it enters the tree already on its cell.
        corpo->set_position(Grid::centro_de(celula));
        // A body that brings its own backpack keeps that component; only its size and contents are
        // set here.
        j.mochila = componente_de<InventoryComponent>(corpo.get());
        if (!j.mochila) {
            j.mochila = corpo->add_child(std::make_unique<InventoryComponent>());
        }
        j.mochila->slot_count = 4;
        // Ownership passes to the map; `j` keeps plain pointers, and the local `corpo` is null
        // from here on.
        j.corpo = (mapa ? mapa : mapa_a)->add_child(std::move(corpo));
        // Loads a save without slots, so the player starts with no items even when the body came
        // with some.
        j.mochila->from_save({{"slots", Variant::array()}}, Definitions::of(tree).items());
        nucleo.sessoes.push_back({j.peer, j.conta, j.personagem, j.corpo});
        // A Rede set after this point does not learn of the body by itself.
        if (nucleo.rede) {
            nucleo.rede->ligar_corpo(j.peer, j.corpo);
        }
        // Eight requests before the first refusal; a test that needs more writes `fichas` again.
        nucleo.fichas[j.peer] = 8;
        return j;
    }
    // Puts the body there at once, with no walking in between.
    void por_em(const Jogador& j, Celula celula) { j.corpo->set_position(Grid::centro_de(celula)); }
    std::shared_ptr<const ItemData> item(const std::string& id) { return Definitions::of(tree).items().item(id); }
    // Fills the backpack from a compact list of {id, quantity}.
    void encher(const Jogador& j, const std::vector<std::pair<std::string, int64_t>>& itens, int64_t ouro = 0) {
        for (const auto& [id, q] : itens) {
            // 0 means that everything fitted. With four slots there is room for 40 potions or 400
            // arrows, but for only four bones.
            EXPECT_EQ(j.mochila->add(item(id), q), 0) << id;
        }
        // `ouro` is the total to end with, not an amount to add: with 30 in hand, 100 adds 70, and
        // the default 0 takes the 30 away. Items, in contrast, are added to what is already there.
        j.mochila->add_gold(ouro - j.mochila->gold);
    }
    // The backpack as {id, quantity} per occupied slot, in slot order.
    static std::vector<std::pair<std::string, int64_t>> conteudo(const Jogador& j) {
        std::vector<std::pair<std::string, int64_t>> c;
        // Empty slots are skipped, so gaps do not show: items in the first and third slot give two
        // neighbouring entries.
        for (const ItemStack& s : j.mochila->slots()) {
            if (!s.empty()) {
                c.emplace_back(s.item->id, s.quantity);
            }
        }
        return c;
    }

    // Today's journal rows, of one kind when given; the store shares the journal's folder.
    std::vector<Variant> diario_de(const std::string& kind = "") {
        std::vector<Variant> linhas;
        // The day comes from the manual clock, so after a test moves it past midnight the earlier
        // rows are no longer returned.
        for (Variant& l : diario.linhas(os.manual_clock.utc_date_text())) {
            if (kind.empty() || engine::read_text(l, "kind") == kind) {
                linhas.push_back(std::move(l));
            }
        }
        return linhas;
    }

    // The order of the members matters. `diario` is built from `os` and `nucleo` from `tree`, and
    // destruction runs backwards, so the tree and the store in it go away while the system, the
    // files and the journal still exist.
    engine::FakeOs os;
    DiarioDeTeste diario{os};
    engine::GameFs fonte;
    engine::testing::DataFolder dados;
    engine::SceneTree tree;
    // This pointer and the three after it only look into objects that the tree or the store owns.
    mundo_de_teste::ArquivosComFalhas* arquivos = nullptr;
    Persistencia* loja = nullptr;
    Node* mapa_a = nullptr;
    Node* mapa_b = nullptr;
    NucleoDeTeste nucleo{tree};
    int proximo_peer = 2;
};

}  // namespace social_de_teste
