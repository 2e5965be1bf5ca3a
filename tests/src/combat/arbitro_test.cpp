/*
 * Runs hits through Arbitro against recording bodies and checks both the number it answers and
 * whether the target was called. The fixture places a source and a target on one map, with a
 * second map beside it. The table test bends one condition per row, after putting the shared
 * bodies and the process role back to a neutral state. The later tests cover a missing source,
 * bodies that can't be hurt, and a target freed before the hit.
 */
#include "src/combat/arbitro.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "src/core/papel.hpp"
#include "tests/src/combat/alvo_de_teste.hpp"
#include "tests/src/core/mapa_de_teste.hpp"

namespace {

using teste::AlvoDeTeste;

class ArbitroTest : public ::testing::Test {
public:
    ArbitroTest() {
        fonte = m.mapa->add_child(std::make_unique<AlvoDeTeste>("Fonte", Const::GROUP_PLAYER));
        alvo = m.mapa->add_child(std::make_unique<AlvoDeTeste>());
        outro_mapa = m.tree.get_root()->add_child(std::make_unique<engine::Node2D>("Outro"));
        outro_mapa->add_to_group(Const::GROUP_MAP);
    }
    // Papel outlives the fixture and some rows change it, so it is put back here for the tests
    // that follow.
    ~ArbitroTest() override { Papel::definir(Papel::Qual::SOZINHO); }

    teste::MapaDeTeste m{6, 6};
    AlvoDeTeste* fonte = nullptr;
    AlvoDeTeste* alvo = nullptr;
    engine::Node2D* outro_mapa = nullptr;
};

TEST_F(ArbitroTest, o_portao_recusa_pela_primeira_regra_que_falha) {
    struct Caso {
        const char* nome;
        void (*preparar)(ArbitroTest&);
        int64_t quanto;
        int64_t esperado;
    };
    const Caso casos[] = {
        {"golpe normal", [](ArbitroTest&) {}, 9, 9},
        {"o alvo responde o que tomou", [](ArbitroTest& t) { t.alvo->absorve = 4; }, 9, 4},
        {"administrador oculto", [](ArbitroTest& t) { t.fonte->set_meta("admin_invisible", true); }, 9, 0},
        {"marca falsa nao esconde", [](ArbitroTest& t) { t.fonte->set_meta("admin_invisible", false); }, 9, 9},
        {"cliente nunca aplica", [](ArbitroTest&) { Papel::definir(Papel::Qual::CLIENTE); }, 9, 0},
        {"servidor aplica", [](ArbitroTest&) { Papel::definir(Papel::Qual::SERVIDOR); }, 9, 9},
        {"fonte em outro mapa", [](ArbitroTest& t) { t.fonte->reparent(t.outro_mapa); }, 9, 0},
        {"alvo morto", [](ArbitroTest& t) { t.alvo->vivo = false; }, 9, 0},
        {"quantia zero", [](ArbitroTest&) {}, 0, 0},
        {"quantia negativa", [](ArbitroTest&) {}, -3, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ArbitroTest& t = *this;
        // The same two bodies serve every row, so whatever a row may change is undone first.
        // Without this, the row that moves the source to the other map would make the later rows
        // fail too.
        Papel::definir(Papel::Qual::SOZINHO);
        fonte->reparent(m.mapa);
        fonte->remove_meta("admin_invisible");
        alvo->vivo = true;
        alvo->absorve = -1;
        alvo->golpes.clear();
        c.preparar(t);
        EXPECT_EQ(Arbitro::aplicar(fonte, alvo, c.quanto, "golpe"), c.esperado);
        // A refusal must stop before receive_damage, not just answer 0. The second term allows for
        // a target with absorve 0, which would be called and still take nothing.
        EXPECT_EQ(alvo->golpes.empty(), c.esperado == 0 && alvo->absorve != 0);
    }
}

TEST_F(ArbitroTest, sem_fonte_o_mapa_nao_e_comparado) {
    EXPECT_EQ(Arbitro::aplicar(nullptr, alvo, 5, "projetil"), 5);
    ASSERT_EQ(alvo->golpes.size(), 1u);
    // With no source, AlvoDeTeste records id 0.
    EXPECT_EQ(alvo->golpes[0].second, 0u);
}

TEST_F(ArbitroTest, so_fere_quem_oferece_o_dano_e_vive) {
    auto* pedra = m.mapa->add_child(std::make_unique<teste::SemDano>());
    EXPECT_FALSE(Arbitro::pode_ferir(nullptr));
    EXPECT_FALSE(Arbitro::pode_ferir(pedra));
    EXPECT_EQ(Arbitro::aplicar(fonte, pedra, 5), 0);
    EXPECT_TRUE(Arbitro::pode_ferir(alvo));
    alvo->vivo = false;
    EXPECT_FALSE(Arbitro::pode_ferir(alvo));

    // A freed target reaches the gate through its weak handle as null.
    engine::WeakRef<engine::Node> fraco(alvo);
    alvo->queue_free();
    // queue_free leaves the body in place until the tree steps; a step of zero time is enough to
    // delete it and empty the weak handle.
    m.tree.step(0.0);
    EXPECT_EQ(Arbitro::aplicar(fonte, fraco.get(), 5), 0);
}

}  // namespace
