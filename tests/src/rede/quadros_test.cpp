/*
 * Runs the server loop inside a scene and checks which calls each peer is sent: the initial world,
 * frames, details, own state, ground items and events. A test places bodies, connects peers,
 * advances the scene tick by tick and then reads the recorded calls, filtered by peer and by kind.
 * Because the record grows until it is cleared, most tests clear it just before the step they
 * judge. Most of the expected counts rest on three rhythms: details on ticks divisible by 5,
 * possessions on ticks divisible by 40, and a full resend 40 ticks after the peer's last one,
 * counted from its own initial world.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/eventos_do_mundo.hpp"
#include "src/core/monster_data.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/rede/catalogo.hpp"
#include "tests/src/rede/cena_do_servidor.hpp"

using cena_do_servidor::CenaDoServidor;
using engine::Variant;

namespace {

bool tem(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

int64_t ticks_de(const Variant& quadro) { return engine::read_int(quadro, "tique"); }

// --- the initial world

TEST(Quadros, a_peer_that_becomes_ready_gets_its_whole_view_reliably_then_frames_only_of_changes) {
    CenaDoServidor c;
    Monster* perto = c.monstro({12, 10});
    Monster* longe = c.monstro({60, 10});  // 50 cells away
    const int peer = c.conectar();
    Player* eu = c.jogador(peer, {10, 10});
    c.chamar(peer, "pronto_para_mundo", Variant::array());
    c.passo();

    // Details and the full own state first, then the frame as an event.
    std::vector<cena_do_servidor::Envio> detalhes = c.de(peer, "detalhes_jogo");
    ASSERT_EQ(detalhes.size(), 1u);
    const Variant& estado = detalhes[0].args[1];
    for (const char* chave : {"mana", "mana_max", "xp", "slots", "esperas", "postura", "pvp", "speed", "hora_mundo",
                              "party", "drops", "pocao_espera", "pocao_intervalo", "posses"}) {
        EXPECT_TRUE(estado.contains(chave)) << chave;
    }
    for (const char* chave : {"equipamento", "inventario", "pericias", "banco"}) {
        EXPECT_TRUE(estado["posses"].contains(chave)) << chave;
    }
    const std::vector<Variant> iniciais = c.eventos(peer, "estado_inicial");
    ASSERT_EQ(iniciais.size(), 1u);
    const auto& bytes = iniciais[0]["quadro"].get_binary();
    // The span borrows the bytes held inside iniciais, so that vector has to outlive the decode.
    const Variant quadro = Protocolo::desempacotar_quadro({bytes.data(), bytes.size()});
    const std::vector<int64_t> vistos = CenaDoServidor::ids(quadro);
    EXPECT_TRUE(tem(vistos, c.id_de(eu)));
    EXPECT_TRUE(tem(vistos, c.id_de(perto)));
    EXPECT_FALSE(tem(vistos, c.id_de(longe)));
    EXPECT_TRUE(c.quadros(peer).empty()) << "no frame goes before the initial world";

    // The known set holds what the initial world carried: a still world
    // sends nothing until the full resend 2 s (40 ticks) after it.
    const int64_t inicial = c.eventos(peer, "estado_inicial").empty() ? 0 : c.de(peer, "evento_jogo")[0].tique;
    // 45 steps pass the resend at +40 but stop short of the one at +80, so exactly one frame is
    // expected.
    c.passos(45);
    const std::vector<Variant> reenvio = c.quadros(peer);
    ASSERT_EQ(reenvio.size(), 1u);
    EXPECT_EQ(ticks_de(reenvio[0]), inicial + 40);
    EXPECT_EQ(CenaDoServidor::ids(reenvio[0]).size(), vistos.size());
    EXPECT_TRUE(engine::read_array(reenvio[0], "sumiram").empty());
}

TEST(Quadros, a_ready_peer_among_still_bodies_gets_every_visible_record_every_two_seconds_and_nothing_between) {
    CenaDoServidor c;
    c.monstro({12, 10});
    c.monstro({14, 12});
    const int peer = c.jogador_pronto({10, 10});
    c.esquecer();
    // Resends are 40 ticks apart, so 120 steps hold three of them. Each must list three bodies:
    // the two monsters and the player itself.
    c.passos(120);
    const std::vector<Variant> quadros = c.quadros(peer);
    ASSERT_EQ(quadros.size(), 3u);
    for (const Variant& q : quadros) {
        EXPECT_EQ(CenaDoServidor::ids(q).size(), 3u);
    }
    EXPECT_EQ(ticks_de(quadros[1]) - ticks_de(quadros[0]), 40);
    EXPECT_EQ(ticks_de(quadros[2]) - ticks_de(quadros[1]), 40);
}

TEST(Quadros, a_body_that_moves_is_sent_alone_and_one_that_leaves_the_square_is_reported_gone) {
    CenaDoServidor c;
    Monster* quieto = c.monstro({12, 10});
    Player* outro = nullptr;
    const int peer = c.jogador_pronto({10, 10});
    const int peer_b = c.conectar();
    outro = c.jogador(peer_b, {20, 10}, "Bia");
    c.passo();  // the new body reaches the first peer
    c.esquecer();

    // Bia's peer has not reported ready, yet her body is still seen by others: readiness governs
    // what a peer receives, not whether its body is shown.
    outro->movement()->assentar({21, 10});
    c.passo();
    std::vector<Variant> quadros = c.quadros(peer);
    ASSERT_EQ(quadros.size(), 1u);
    // Comparing the whole list proves that neither the still monster nor the peer's own body came
    // along with the one that moved.
    EXPECT_EQ(CenaDoServidor::ids(quadros[0]), std::vector<int64_t>{c.id_de(outro)});

    c.esquecer();
    outro->movement()->assentar({41, 10});  // 31 cells away
    c.passo();
    quadros = c.quadros(peer);
    ASSERT_EQ(quadros.size(), 1u);
    // A body that leaves must appear under "sumiram" and have no record in the same frame, or the
    // client would put it back on a cell it can no longer see.
    EXPECT_TRUE(CenaDoServidor::ids(quadros[0]).empty());
    EXPECT_EQ(engine::read_array(quadros[0], "sumiram"), Variant::array({c.id_de(outro)}));
    (void)quieto;
}

// --- details, own state and possessions

// The own state's keys, "posses" apart.
const std::vector<std::string> CHAVES_DO_PROPRIO{"mana",  "mana_max",   "xp",    "slots", "esperas",
                                                 "postura", "pvp",      "speed", "hora_mundo", "party",
                                                 "drops", "pocao_espera", "pocao_intervalo"};

// Sorted, so that a comparison with an expected list does not depend on the order in which the
// object yields its keys.
std::vector<std::string> chaves(const Variant& d) {
    std::vector<std::string> out;
    for (const auto& [k, v] : d.items()) {
        out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Rounds up to a multiple of 5 by integer division, for t of zero or more: 41 gives 45, and 45
// stays 45.
int64_t primeiro_tique_de_detalhes_desde(int64_t t) { return (t + 4) / 5 * 5; }

// Steps until the coming tick is a details tick on which `peer` is due
// neither possessions nor a full resend, and had no resend since the last
// details tick: what that tick sends is only what changed.
void ate_um_tique_de_detalhes_calmo(CenaDoServidor& c, int peer) {
    // Returns before the calm tick runs, so the caller makes its change and then takes exactly one
    // step. The peer must already have an entry in the server, since the result of the lookup is
    // used at once.
    for (int i = 0; i < 200; ++i) {
        const int64_t proximo = c.rede->tique() + 1;
        const double resta = c.rede->jogador(peer)->ate_reenviar;
        // At 50 ms a tick, 0.35 s is 7 ticks. The lower bound keeps the next resend clear of the
        // coming tick. The upper bound means that more than 7 ticks have passed since the last
        // resend, longer than the 5 between details ticks, so the details it called for have
        // already gone out. The test on 40 rules out scheduled possessions.
        if (proximo % 5 == 0 && proximo % 40 != 0 && resta > 0.35 && resta < 1.65) {
            return;
        }
        c.passo();
    }
    // This records a failure but does not stop the test, so the caller's later checks still run
    // and may fail as well.
    ADD_FAILURE() << "no calm details tick came";
}

TEST(Quadros, an_idle_peer_gets_details_only_with_its_possessions_and_its_full_resends) {
    CenaDoServidor c;
    Monster* boneco = c.monstro({12, 10});
    Player* eu = nullptr;
    const int peer = c.jogador_pronto({10, 10}, &eu);
    const int64_t inicial = c.de(peer, "evento_jogo").at(0).tique;
    c.esquecer();
    // The second resend falls at +80 and its details tick at most 4 ticks later, so 85 steps are
    // enough to see both.
    c.passos(85);

    // What each details tick must carry: possessions on the first one after
    // the initial world and on every 40th tick; everything on the first one
    // after each full resend (40 ticks after the initial world, then 40 more).
    std::map<int64_t, std::pair<bool, bool>> esperados;  // tick → (possessions, everything)
    // Both rules write into one map, so a tick that is due for two reasons still counts as one
    // message. With inicial at 1, possessions are expected at 5, 40 and 80; the resends at 41 and
    // 81 put everything at 45 and 85, which makes five messages.
    esperados[primeiro_tique_de_detalhes_desde(inicial + 1)].first = true;
    for (int64_t t = inicial + 1; t <= c.rede->tique(); ++t) {
        if (t % 40 == 0) {
            esperados[t].first = true;
        }
    }
    for (int64_t reenvio = inicial + 40; reenvio <= c.rede->tique(); reenvio += 40) {
        // A resend that falls on a details tick is served on that same tick, hence the rounding
        // starts at reenvio and not one tick later.
        esperados[primeiro_tique_de_detalhes_desde(reenvio)].second = true;
    }
    const std::vector<cena_do_servidor::Envio> detalhes = c.de(peer, "detalhes_jogo");
    ASSERT_EQ(detalhes.size(), esperados.size());
    for (const cena_do_servidor::Envio& d : detalhes) {
        SCOPED_TRACE(d.tique);
        // This has to come before the indexing below, which would insert an entry of two false
        // values for an unexpected tick.
        ASSERT_TRUE(esperados.count(d.tique));
        const auto [posses, tudo] = esperados[d.tique];
        const Variant& lista = d.args[0];
        const Variant& estado = d.args[1];
        // Checked in both directions: a full resend alone must not bring possessions, which follow
        // their own schedule.
        EXPECT_EQ(estado.contains("posses"), posses);
        if (tudo) {
            std::vector<int64_t> ids;
            for (const Variant& e : lista) {
                ids.push_back(engine::read_int(e, "id"));
            }
            std::sort(ids.begin(), ids.end());
            std::vector<int64_t> vistos{c.id_de(eu), c.id_de(boneco)};
            std::sort(vistos.begin(), vistos.end());
            EXPECT_EQ(ids, vistos);
            for (const std::string& chave : CHAVES_DO_PROPRIO) {
                EXPECT_TRUE(estado.contains(chave)) << chave;
            }
        } else {
            // On a tick due for possessions alone, unchanged bodies and unchanged own state must
            // stay out of the message.
            EXPECT_TRUE(lista.empty());
            EXPECT_EQ(chaves(estado), std::vector<std::string>{"posses"});
        }
    }
}

TEST(Quadros, a_changed_detail_or_own_state_entry_goes_alone_on_the_next_details_tick) {
    CenaDoServidor c;
    c.monstro({12, 10});
    Player* eu = nullptr;
    const int peer = c.jogador_pronto({10, 10}, &eu);
    const int peer_b = c.conectar();
    Player* outro = c.jogador(peer_b, {14, 10}, "Bia");
    c.chamar(peer_b, "pronto_para_mundo", Variant::array());
    // Ten steps let Bia's peer get its initial world and pass at least one details tick before
    // anything is measured.
    c.passos(10);

    ate_um_tique_de_detalhes_calmo(c, peer);
    c.esquecer();
    outro->stats()->level += 1;
    c.passo();
    std::vector<cena_do_servidor::Envio> detalhes = c.de(peer, "detalhes_jogo");
    ASSERT_EQ(detalhes.size(), 1u);
    ASSERT_EQ(detalhes[0].args[0].size(), 1u);
    EXPECT_EQ(engine::read_int(detalhes[0].args[0][0], "id"), c.id_de(outro));
    EXPECT_EQ(engine::read_int(detalhes[0].args[0][0], "level"), outro->level());
    EXPECT_EQ(engine::read_text(detalhes[0].args[0][0], "nome"), "Bia");  // whole, not only what changed
    // The level belongs to the other player, so the peer's own state has nothing to report.
    EXPECT_TRUE(detalhes[0].args[1].empty());

    ate_um_tique_de_detalhes_calmo(c, peer);
    c.esquecer();
    // A change to the peer's own state takes the other half of the message: the body list stays
    // empty and just the changed key is sent, unlike a body's details, which go whole.
    eu->stats()->mana -= 1;
    c.passo();
    detalhes = c.de(peer, "detalhes_jogo");
    ASSERT_EQ(detalhes.size(), 1u);
    EXPECT_TRUE(detalhes[0].args[0].empty());
    EXPECT_EQ(chaves(detalhes[0].args[1]), std::vector<std::string>{"mana"});
    EXPECT_EQ(engine::read_int(detalhes[0].args[1], "mana"), eu->stats()->mana);

    // A possession that changed goes on the next details tick, and then no more.
    ate_um_tique_de_detalhes_calmo(c, peer);
    c.esquecer();
    // The helper has ruled out tick multiples of 40, so possessions in the next message can come
    // from the change alone and not from the schedule.
    eu->inventory()->add_gold(5);
    c.passo();
    detalhes = c.de(peer, "detalhes_jogo");
    ASSERT_EQ(detalhes.size(), 1u);
    ASSERT_TRUE(detalhes[0].args[1].contains("posses"));
    EXPECT_EQ(engine::read_int(detalhes[0].args[1]["posses"]["inventario"], "gold"), eu->inventory()->gold);
    ate_um_tique_de_detalhes_calmo(c, peer);
    c.esquecer();
    c.passo();
    // With nothing changed, a calm details tick sends no message at all, not an empty one. This
    // also shows that the new gold was remembered as sent.
    EXPECT_TRUE(c.de(peer, "detalhes_jogo").empty());
}

TEST(Quadros, a_body_that_leaves_the_view_and_comes_back_gets_its_details_whole_again) {
    CenaDoServidor c;
    Monster* boneco = c.monstro({12, 10});
    const int peer = c.jogador_pronto({10, 10});
    ate_um_tique_de_detalhes_calmo(c, peer);
    c.passo();  // the details tick: the body's details are known
    c.esquecer();
    // Out and back between two details ticks: the client dropped the body
    // and its details with the frame that reported it gone.
    boneco->movement->assentar({45, 10});
    // At 35 cells the monster is outside the 30-cell view, so this step reports it gone. Without a
    // step here the server would see it on its old cell again and notice no departure.
    c.passo();
    boneco->movement->assentar({12, 10});
    c.passo();
    // Counting from the details tick above, leaving is +1, returning is +2, and these three steps
    // end on +5, the next details tick.
    c.passos(3);
    ASSERT_EQ(c.rede->tique() % 5, 0);
    // The exact count of one body shows that the departure cleared what was known of the monster
    // and left the peer's own details alone.
    const std::vector<cena_do_servidor::Envio> detalhes = c.de(peer, "detalhes_jogo");
    ASSERT_EQ(detalhes.size(), 1u);
    ASSERT_EQ(detalhes[0].args[0].size(), 1u);
    EXPECT_EQ(engine::read_int(detalhes[0].args[0][0], "id"), c.id_de(boneco));
    EXPECT_TRUE(detalhes[0].args[0][0].contains("passo"));
}

TEST(Quadros, the_details_carry_every_visible_body_and_a_player_s_own_fields) {
    CenaDoServidor c;
    Monster* boneco = c.monstro({12, 10});
    const int peer = c.jogador_pronto({10, 10});
    const Variant lista = c.de(peer, "detalhes_jogo").at(0).args[0];  // with the initial world
    // The view holds the player and the monster; the loop tells them apart by id, as the order of
    // the list is not assumed.
    ASSERT_EQ(lista.size(), 2u);
    for (const Variant& d : lista) {
        EXPECT_TRUE(d.contains("passo"));
        if (engine::read_int(d, "id") == c.id_de(boneco)) {
            EXPECT_FALSE(d.contains("nome"));
        } else {
            EXPECT_EQ(engine::read_text(d, "nome"), "Ana");
            for (const char* chave : {"pvp", "guild_tag", "outfit", "level"}) {
                EXPECT_TRUE(d.contains(chave)) << chave;
            }
        }
    }
}

// --- hidden administrators, readiness, species

TEST(Quadros, a_hidden_administrator_is_in_their_own_frames_and_events_and_nobody_else_s) {
    CenaDoServidor c;
    Player* admin = nullptr;
    Player* outro = nullptr;
    const int peer_admin = c.jogador_pronto({10, 10}, &admin);
    const int peer_outro = c.jogador_pronto({12, 10}, &outro);
    // Set after both peers are ready, so the other client already knows this body and the server
    // must stop sending one that it used to send.
    admin->set_meta("admin_invisible", true);
    // The record is not cleared here, so this index separates the details sent before the
    // administrator hid from those sent after.
    const std::size_t antes = c.de(peer_outro, "detalhes_jogo").size();
    c.passos(45);  // past a full resend of each
    const std::vector<Variant> meus = c.quadros(peer_admin);
    const std::vector<Variant> dele = c.quadros(peer_outro);
    bool vi_me = false;
    for (const Variant& q : meus) {
        vi_me = vi_me || tem(CenaDoServidor::ids(q), c.id_de(admin));
    }
    EXPECT_TRUE(vi_me);
    for (const Variant& q : dele) {
        // After 45 steps, ticks above the current one minus 45 are exactly those steps; earlier
        // frames could rightly hold the administrator.
        if (ticks_de(q) > c.rede->tique() - 45) {
            EXPECT_FALSE(tem(CenaDoServidor::ids(q), c.id_de(admin)));
        }
    }
    // Past its full resend the other peer got every detail it sees again,
    // and none was the administrator's.
    bool tudo_de_novo = false;
    const std::vector<cena_do_servidor::Envio> depois = c.de(peer_outro, "detalhes_jogo");
    for (std::size_t i = antes; i < depois.size(); ++i) {
        const cena_do_servidor::Envio& d = depois[i];
        // One entry is the other player's own body, which is the whole list once the administrator
        // is left out. This guards the check below from passing just because every list was empty.
        tudo_de_novo = tudo_de_novo || d.args[0].size() == 1;
        for (const Variant& e : d.args[0]) {
            EXPECT_NE(engine::read_int(e, "id"), c.id_de(admin));
        }
    }
    EXPECT_TRUE(tudo_de_novo);

    // Its swing reaches only its own client.
    c.esquecer();
    // The event goes out while the signal is being emitted, so it can be read without another
    // step.
    admin->combat()->attack_performed.emit(outro, 5);
    EXPECT_EQ(c.eventos(peer_admin, "ataque").size(), 1u);
    EXPECT_TRUE(c.eventos(peer_outro, "ataque").empty());
}

TEST(Quadros, a_peer_with_a_body_that_is_not_ready_hears_events_around_it_but_gets_no_frames_or_details) {
    CenaDoServidor c;
    Player* atacante = nullptr;
    c.jogador_pronto({10, 10}, &atacante);
    const int espera = c.conectar();
    c.jogador(espera, {15, 10}, "Bia");
    const int longe = c.conectar();
    c.jogador(longe, {45, 10}, "Caio");  // 35 cells from the swing
    // Longer than a full resend interval, so a peer treated as ready by mistake would have been
    // sent frames and details by now.
    c.passos(45);
    EXPECT_TRUE(c.quadros(espera).empty());
    EXPECT_TRUE(c.de(espera, "detalhes_jogo").empty());

    Monster* alvo = c.monstro({11, 10});
    atacante->combat()->attack_performed.emit(alvo, 3);
    // Bia stands 5 cells from the attacker and hears the swing, while Caio, at 35, is beyond the
    // 30-cell reach. Having a body is what gives a peer a place to hear from, ready or not.
    const std::vector<Variant> ouvidos = c.eventos(espera, "ataque");
    ASSERT_EQ(ouvidos.size(), 1u);
    EXPECT_EQ(engine::read_int(ouvidos[0], "id"), c.id_de(atacante));
    EXPECT_EQ(engine::read_int(ouvidos[0], "alvo"), c.id_de(alvo));
    EXPECT_TRUE(c.eventos(longe, "ataque").empty());
}

TEST(Quadros, records_carry_the_species_of_the_table_and_255_for_a_body_outside_it) {
    CenaDoServidor c;
    Monster* lobo = c.monstro({12, 10}, "data/monsters/wolf");
    // Everything is set on the monster before it is moved into the map, which then owns it;
    // afterwards sem_tabela is empty and the pointer returned by add_child is the one to use.
    auto sem_tabela = std::make_unique<Monster>("Estranho");
    sem_tabela->data = std::make_shared<MonsterData>();  // loaded from nowhere: no path
    sem_tabela->set_position(Grid::centro_de({13, 10}));
    Monster* estranho = c.mapa->add_child(std::move(sem_tabela));
    const int peer = c.jogador_pronto({10, 10});
    // Held by value, so the reference to its bytes stays valid through the decode.
    const Variant inicial = c.eventos(peer, "estado_inicial").at(0);
    const auto& bytes = inicial["quadro"].get_binary();
    const Variant quadro = Protocolo::desempacotar_quadro({bytes.data(), bytes.size()});
    for (const Variant& r : engine::read_array(quadro, "entidades")) {
        const int64_t id = engine::read_int(r, "id");
        if (id == c.id_de(lobo)) {
            EXPECT_EQ(engine::read_int(r, "especie"), Catalogo::indice_de("data/monsters/wolf"));
        } else if (id == c.id_de(estranho)) {
            EXPECT_EQ(engine::read_int(r, "especie"), Catalogo::NENHUMA);
        } else {
            // The remaining body is the player, whose species comes from its class in the same
            // table.
            EXPECT_EQ(engine::read_int(r, "especie"), Catalogo::indice_de("data/classes/knight"));
            // Masked, because other flags may be set in the same field.
            EXPECT_EQ(engine::read_int(r, "bandeiras") & Protocolo::E_JOGADOR, Protocolo::E_JOGADOR);
        }
    }
}

// --- the ground items

TEST(Quadros, the_drops_list_holds_ground_items_on_the_same_map_within_thirty_cells_and_none_being_freed) {
    CenaDoServidor c;
    Player* eu = nullptr;
    c.jogador_pronto({10, 10}, &eu);
    ItemDrop* perto = c.pilha({40, 10}, "hp_potion", 2);  // 30 cells
    c.pilha({41, 10}, "hp_potion", 1);                      // 31 cells
    // This pile will lie on the player's own cell number, so distance cannot exclude it; just the
    // map differs.
    auto* outro_mapa = c.tree.get_root()->add_child(CenaDoServidor::fazer_mapa());
    c.pilha({10, 10}, "hp_potion", 1, outro_mapa);
    ItemDrop* saindo = c.pilha({11, 10}, "hp_potion", 1);
    // No step follows, so the item is still in the tree and merely marked for removal when the
    // list is built.
    saindo->queue_free();
    // Called directly, without waiting for a details tick. Four of the five reasons a pile could
    // be judged on are covered here by position: 30 cells is still in, 31 is out.
    const Variant drops = c.servidor->_drops_visiveis(*eu);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(engine::read_int(drops[0], "id"), static_cast<int64_t>(perto->get_instance_id()));
    EXPECT_EQ(engine::read_text(drops[0], "item"), "hp_potion");
    EXPECT_EQ(engine::read_int(drops[0], "quantidade"), 2);
    EXPECT_EQ(drops[0]["casa"], engine::make_cell(40, 10));
    EXPECT_TRUE(drops[0].contains("idade"));
}

// --- the world's own events

TEST(Quadros, the_boss_s_telegraphs_and_vortices_reach_the_peers_around_it_and_prop_state_everyone_on_the_map) {
    CenaDoServidor c;
    const int perto = c.jogador_pronto({10, 10});
    const int longe = c.jogador_pronto({70, 10});
    Monster* chefe = c.monstro({14, 10});
    // The payload names no sender. The id checked below is added on the way out, from the node
    // that emitted the event.
    EventosDoMundo::emitir(*chefe, Variant{{"tipo", EventosDoMundo::TELEGRAFO},
                                           {"acao", "varrida"},
                                           {"celulas", Variant::array({engine::make_cell(13, 10)})},
                                           {"duracao", 0.28}});
    // A plain node is enough to send a vortex event: its position decides who is near, and its
    // instance id becomes the "vortice" field.
    auto* vortice = c.mapa->add_child(std::make_unique<engine::Node2D>("Vortice"));
    vortice->set_position(Grid::centro_de({12, 12}));
    EventosDoMundo::emitir(*vortice, Variant{{"tipo", EventosDoMundo::VORTICE},
                                             {"centro", engine::make_cell(12, 12)},
                                             {"raio", 2},
                                             {"duracao", 10.0}});
    const std::vector<Variant> telegrafos = c.eventos(perto, EventosDoMundo::TELEGRAFO);
    ASSERT_EQ(telegrafos.size(), 1u);
    EXPECT_EQ(engine::read_int(telegrafos[0], "id"), c.id_de(chefe));
    const std::vector<Variant> vortices = c.eventos(perto, EventosDoMundo::VORTICE);
    ASSERT_EQ(vortices.size(), 1u);
    EXPECT_EQ(engine::read_int(vortices[0], "vortice"), static_cast<int64_t>(vortice->get_instance_id()));
    // The far peer stands 56 cells from the boss and 58 from the vortex, so both events must pass
    // it by.
    EXPECT_TRUE(c.eventos(longe, EventosDoMundo::TELEGRAFO).empty());
    EXPECT_TRUE(c.eventos(longe, EventosDoMundo::VORTICE).empty());

    // The nesting matters: the prop is identified to clients by its path below the map, here
    // "Sala/Porta".
    auto* sala = c.mapa->add_child(std::make_unique<engine::Node2D>("Sala"));
    auto* porta = sala->add_child(std::make_unique<engine::Node2D>("Porta"));
    EventosDoMundo::emitir(*porta, Variant{{"tipo", EventosDoMundo::PROP}, {"estado", {{"aberta", true}}}});
    // Neither node was given a position, and the far peer must hear of it too, since prop state
    // goes by map and not by distance.
    for (int peer : {perto, longe}) {
        const std::vector<Variant> props = c.eventos(peer, EventosDoMundo::PROP);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_EQ(engine::read_text(props[0], "caminho"), "Sala/Porta");
    }
    // A peer arriving later gets the prop's last state with its world.
    const int depois = c.jogador_pronto({40, 30});
    const std::vector<Variant> props = c.eventos(depois, EventosDoMundo::PROP);
    ASSERT_EQ(props.size(), 1u);
    EXPECT_TRUE(engine::read_bool(engine::read_dict(props[0], "estado"), "aberta"));
}

}  // namespace
