/*
 * Drives PvpCombat::died through whole deaths and checks what the victim loses, how the killer's
 * skull moves and which server hooks run in which order. A Morte sets up the scene and installs
 * the drop step and log sink; a test then marks skulls, dresses Ana, scripts random draws and
 * calls morrer, which fills soltas and log. The hooks and the Papel role are global, so the
 * destructor clears them, and a test sets its own role and hooks after building its Morte.
 */
#include "src/combat/pvp_combat.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/os/fake_os.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/papel.hpp"
#include "tests/src/combat/jogador_de_teste.hpp"
#include "tests/src/core/mapa_de_teste.hpp"
#include "tests/src/entities/components/posses_de_teste.hpp"

namespace {

using engine::Variant;
using Queda = PvpCombat::Queda;
using teste::JogadorDeTeste;

// Bia kills Ana on a 10 × 10 map; the drop step and the server's hooks are
// doubles that record what they were handed. The bodies carry real backpacks
// and worn sets over a small item catalogue.
struct Morte {
    Morte() {
        Papel::definir(Papel::Qual::SOZINHO);
        mapa.tree.set_os(os);
        mapa.tree.set_game_fs(catalogo.data.fs);
        ana = jogador("Ana", {4, 4});
        bia = jogador("Bia", {5, 4});
        // The static hook captures this and fills soltas, so it has to be cleared before this
        // object dies. The cell check ties the drops to Ana's place {4, 4}, not to the killer's
        // {5, 4}.
        PvpCombat::soltar_quedas = [this](engine::Node& m, Grid::Celula c, const std::vector<Queda>& q) {
            EXPECT_EQ(&m, mapa.mapa);
            EXPECT_EQ(c, (Grid::Celula{4, 4}));
            soltas.insert(soltas.end(), q.begin(), q.end());
        };
        engine::Log::set_sink([this](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
    }
    ~Morte() {
        PvpCombat::soltar_quedas = {};
        PvpCombat::persist_death = {};
        PvpCombat::announce_black_skull = {};
        engine::Log::set_sink({});
        Papel::definir(Papel::Qual::SOZINHO);
    }
    Morte(const Morte&) = delete;
    Morte& operator=(const Morte&) = delete;

    JogadorDeTeste* jogador(const char* nome, Grid::Celula c) {
        auto* j = mapa.tree.get_root()->add_child(std::make_unique<JogadorDeTeste>(nome));
        j->movimento->usar_mapa(mapa.mapa);
        j->movimento->colocar(c);
        j->estado.relogio = &os.manual_clock;
        return j;
    }
    double agora() const { return os.manual_clock.unix_time(); }
    // Green lives in its own map, keyed by a player's name with an expiry time; the other skulls
    // use pk, a kill count and pk_until. The deadlines lie ahead of the manual clock, so the mark
    // still holds at the death.
    void marcar(JogadorDeTeste* j, int skull) {
        if (skull == PvpState::GREEN) {
            j->estado.green["Caio"] = agora() + 30;
        } else {
            j->estado.pk = skull;
            j->estado.kills = skull;
            j->estado.pk_until = agora() + 500;
        }
    }
    void vestir(JogadorDeTeste* j, std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            // A failed ASSERT returns from vestir alone; the calling test goes on with the piece
            // missing.
            ASSERT_NE(catalogo.peca(id), nullptr) << id;
            j->vestidos->equip(catalogo.peca(id), nullptr, 99);
        }
    }
    // The victim's possessions in their record forms.
    Variant posses_da_ana() const { return Variant{ana->mochila->to_save(), ana->vestidos->to_save()}; }
    void morrer() {
        PvpCombat::died(ana, bia);
        mapa.tree.step(0.016);  // the drops land at the end of the frame
    }

    // Declared before mapa so that it outlives it: members die in reverse order, and the players
    // in the tree hold a pointer to os.manual_clock.
    engine::FakeOs os;
    PossesDeTeste catalogo;
    teste::MapaDeTeste mapa{10, 10};
    JogadorDeTeste* ana = nullptr;
    JogadorDeTeste* bia = nullptr;
    std::vector<Queda> soltas;
    std::vector<std::string> log;
};

TEST(PvpCombat, the_victims_skull_decides_its_gold_share_and_worn_losses) {
    struct Caso {
        const char* nome;
        int skull;
        int pecas_vestidas;
        double sorteio;  // the draw of a yellow skull's chance
        int64_t ouro_solto;
        std::size_t pecas_perdidas;
    };
    // The destroyed share rounds down and the rest falls: a yellow skull's 15% of 999 is 149.85,
    // so 149 vanish and 850 drop; black's 30% destroys 299 and drops 700. A yellow skull loses a
    // piece on a draw of 0.09 but not on 0.1, so the bound is exclusive. Black takes two pieces,
    // or one when one is worn.
    const Caso casos[] = {
        {"innocent", PvpState::NONE, 3, 0.0, 999, 0},
        {"white", PvpState::WHITE, 3, 0.0, 900, 0},
        {"green loses gold, never a piece", PvpState::GREEN, 3, 0.0, 900, 0},
        {"yellow, lucky", PvpState::YELLOW, 3, 0.1, 850, 0},
        {"yellow, unlucky", PvpState::YELLOW, 3, 0.09, 850, 1},
        {"yellow without worn pieces", PvpState::YELLOW, 0, 0.0, 850, 0},
        {"red", PvpState::RED, 3, 0.0, 800, 1},
        {"black", PvpState::BLACK, 3, 0.0, 700, 2},
        {"black wearing one piece", PvpState::BLACK, 1, 0.0, 700, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Morte m;
        m.marcar(m.ana, c.skull);
        m.ana->mochila->gold = 999;
        m.ana->mochila->add(m.catalogo.item("pocao"), 3);
        const char* ids[] = {"elmo", "espada", "botas"};
        for (int i = 0; i < c.pecas_vestidas; ++i) {
            m.vestir(m.ana, {ids[i]});
        }
        m.os.scripted_rng.push_real(c.sorteio);
        m.morrer();
        EXPECT_EQ(m.ana->mochila->gold, 0);
        EXPECT_EQ(m.ana->mochila->count_of(m.catalogo.item("pocao").get()), 3);  // the backpack is not looted
        ASSERT_FALSE(m.soltas.empty());
        // Gold is handed over first, which lets the loop below treat the entries from index 1 on
        // as pieces.
        EXPECT_EQ(m.soltas[0], (Queda{"gold", c.ouro_solto}));
        EXPECT_EQ(m.soltas.size(), 1 + c.pecas_perdidas);
        EXPECT_EQ(m.ana->vestidos->to_save().size(),
                  static_cast<std::size_t>(c.pecas_vestidas) - c.pecas_perdidas);
        for (std::size_t i = 1; i < m.soltas.size(); ++i) {
            EXPECT_EQ(m.soltas[i].quantidade, 1);
        }
    }
}

TEST(PvpCombat, the_seeded_draw_picks_which_pieces_fall) {
    Morte m;
    m.marcar(m.ana, PvpState::RED);
    m.vestir(m.ana, {"espada", "elmo", "botas"});
    // The occupied slots in slot order are [HEAD, BOOTS, WEAPON]; the shuffle
    // swaps the last with the first, then the second with the first.
    m.os.scripted_rng.push_int(0);
    m.os.scripted_rng.push_int(0);
    m.morrer();
    ASSERT_EQ(m.soltas.size(), 1u);  // no gold carried, one piece
    // [HEAD, BOOTS, WEAPON] becomes [WEAPON, BOOTS, HEAD] and then [BOOTS, WEAPON, HEAD]; a red
    // skull loses the front piece, here botas. The dressing order espada, elmo, botas plays no
    // part.
    EXPECT_EQ(m.soltas[0], (Queda{"botas", 1}));
    EXPECT_EQ(m.ana->vestidos->item_in(EquipmentData::Slot::BOOTS), nullptr);
    EXPECT_NE(m.ana->vestidos->item_in(EquipmentData::Slot::WEAPON), nullptr);
    EXPECT_NE(m.ana->vestidos->item_in(EquipmentData::Slot::HEAD), nullptr);
}

TEST(PvpCombat, the_kill_moves_the_killers_skull_and_gives_the_victim_revenge) {
    Morte m;
    m.morrer();
    EXPECT_TRUE(m.soltas.empty());  // gold 0: no gold drop
    EXPECT_EQ(m.bia->estado.pk, PvpState::WHITE);
    EXPECT_EQ(m.bia->estado.kills, 1);
    EXPECT_TRUE(m.ana->estado.has_revenge("Bia", m.agora()));
}

TEST(PvpCombat, a_failed_save_on_the_server_puts_everything_back) {
    Morte m;
    Papel::definir(Papel::Qual::SERVIDOR);
    m.marcar(m.ana, PvpState::BLACK);
    m.ana->estado.mode = PvpState::PK_ONLY;
    m.bia->estado.mode = PvpState::ON;
    // Three kills and a red skull put Bia one unjustified kill away from black, so a wrongly
    // counted kill would show in her skull and in anunciados.
    m.bia->estado.kills = 3;
    m.bia->estado.pk = PvpState::RED;
    m.bia->estado.pk_until = m.agora() + 100;
    m.ana->mochila->gold = 999;
    m.ana->mochila->add(m.catalogo.item("pocao"), 3);
    m.vestir(m.ana, {"espada", "elmo"});
    const Variant posses = m.posses_da_ana();
    const Variant pvp_ana = m.ana->estado.to_save_at(m.agora());
    const Variant pvp_bia = m.bia->estado.to_save_at(m.agora());
    int salvamentos = 0;
    std::vector<std::string> anunciados;
    PvpCombat::announce_black_skull = [&](const std::string& n) { anunciados.push_back(n); };

    struct Caso {
        const char* nome;
        bool instalado;
    };
    // Both cases share one Morte, so the second death starts from what the first rollback left,
    // and anything not restored would show. On the server a missing hook counts as a failed save.
    for (const Caso& c : {Caso{"no hook installed", false}, Caso{"the hook answers false", true}}) {
        SCOPED_TRACE(c.nome);
        m.log.clear();
        PvpCombat::persist_death = {};
        if (c.instalado) {
            PvpCombat::persist_death = [&](engine::Node& v, engine::Node& k) {
                ++salvamentos;
                EXPECT_EQ(&v, m.ana);
                EXPECT_EQ(&k, m.bia);
                EXPECT_EQ(m.ana->mochila->gold, 0);  // called with the losses applied
                return false;
            };
        }
        m.morrer();
        EXPECT_EQ(m.posses_da_ana(), posses);  // the put-on order too
        EXPECT_EQ(m.ana->estado.to_save_at(m.agora()), pvp_ana);
        EXPECT_EQ(m.bia->estado.to_save_at(m.agora()), pvp_bia);
        EXPECT_EQ(m.ana->estado.mode, PvpState::PK_ONLY);
        EXPECT_EQ(m.bia->estado.mode, PvpState::ON);
        EXPECT_TRUE(m.soltas.empty());
        EXPECT_TRUE(anunciados.empty());
        ASSERT_EQ(m.log.size(), 1u);
        EXPECT_EQ(m.log[0], PvpCombat::FALHA_AO_SALVAR);
    }
    EXPECT_EQ(salvamentos, 1);

    PvpCombat::persist_death = [](engine::Node&, engine::Node&) { return true; };
    // soltas was empty after both failures, so the three entries below come from this one death.
    m.morrer();
    EXPECT_TRUE(anunciados.empty());  // killing a marked player is justified
    EXPECT_EQ(m.bia->estado.pk, PvpState::RED);
    EXPECT_EQ(m.soltas.size(), 3u);  // 700 gold and both pieces
}

TEST(PvpCombat, the_fourth_unjustified_kill_is_announced_once_saved_on_the_server) {
    Morte m;
    Papel::definir(Papel::Qual::SERVIDOR);
    // Ana carries no skull, so this kill is unjustified and takes the count from 3 to 4, the step
    // from red to black.
    m.bia->estado.kills = 3;
    m.bia->estado.pk = PvpState::RED;
    m.bia->estado.pk_until = m.agora() + 100;
    std::vector<std::string> ordem;
    PvpCombat::persist_death = [&](engine::Node&, engine::Node&) {
        ordem.push_back("salvar");
        return true;
    };
    PvpCombat::announce_black_skull = [&](const std::string& n) { ordem.push_back("anunciar " + n); };
    m.morrer();
    EXPECT_EQ(ordem, (std::vector<std::string>{"salvar", "anunciar Bia"}));
    EXPECT_EQ(m.bia->estado.pk, PvpState::BLACK);
}

TEST(PvpCombat, only_the_server_saves_or_announces_and_a_client_does_nothing) {
    Morte m;
    m.bia->estado.kills = 3;
    m.bia->estado.pk = PvpState::RED;
    m.bia->estado.pk_until = m.agora() + 100;
    bool chamado = false;
    // The assignment doubles as the answer true, so a call would be recorded and also count as a
    // successful save.
    PvpCombat::persist_death = [&](engine::Node&, engine::Node&) { return chamado = true; };
    PvpCombat::announce_black_skull = [&](const std::string&) { chamado = true; };
    m.ana->mochila->gold = 10;
    m.morrer();  // solo: no save, no announcement, the drops still fall
    EXPECT_FALSE(chamado);
    EXPECT_EQ(m.soltas, (std::vector<Queda>{Queda{"gold", 10}}));

    // Building a second Morte replaces the drop hook and log sink and resets the role to solo,
    // which is why the client role is set after it. The save and announce hooks set above stay
    // installed.
    Morte c;
    Papel::definir(Papel::Qual::CLIENTE);
    c.ana->mochila->gold = 10;
    c.morrer();
    // A death without a killer is ignored on a client too.
    PvpCombat::died(c.ana, nullptr);
    EXPECT_EQ(c.ana->mochila->gold, 10);
    EXPECT_EQ(c.bia->estado.kills, 0);
    EXPECT_TRUE(c.soltas.empty());
}

TEST(PvpCombat, without_a_drop_step_the_loss_is_reported) {
    Morte m;
    PvpCombat::soltar_quedas = {};
    m.ana->mochila->gold = 10;
    m.morrer();
    ASSERT_EQ(m.log.size(), 1u);
    // Looks for the tag alone, so the rest of the message can change freely.
    EXPECT_NE(m.log[0].find("PvP:"), std::string::npos);
}

}  // namespace
