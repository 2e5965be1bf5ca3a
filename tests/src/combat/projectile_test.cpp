/*
 * Flies real projectiles from a shooter in cell {1, 1} towards a victim in {7, 1}, steps the scene
 * by frames and checks whether and how they land. atirar launches a shot and subscribes to its hit
 * signal, which fills acertos and faiscas_no_acerto for the assertions. A shot is freed when its
 * flight ends, so tests hold it by WeakRef and read a null get() as the end.
 */
#include "src/combat/projectile.hpp"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "src/combat/combat_epoch.hpp"
#include "src/entities/components/movement_component.hpp"
#include "tests/src/combat/cena_de_combate.hpp"

namespace {

using engine::WeakRef;
using teste::AlvoDeTeste;

// Kept apart from ::testing::Test, whose pure virtual TestBody would stop a test from creating a
// Tiros as a plain local, one per table case.
class Tiros : public teste::CenaDeCombate {
public:
    Tiros() {
        atirador = alvo({1, 1}, "Atirador", Const::GROUP_PLAYER);
        vitima = alvo({7, 1});
    }

    // The shot starts at atirador even when fonte is null or another node. The connected lambda
    // holds this, so the Tiros object must stay in place while a shot is flying.
    Projectile* atirar(engine::Node* fonte, int64_t dano = 9, double velocidade = Projectile::DEFAULT_SPEED,
                       bool los = true) {
        auto* p = m.mapa->add_child(std::make_unique<Projectile>());
        p->set_global_position(atirador->get_global_position());
        p->launch(vitima, dano, velocidade, fonte, "magic", los);
        p->hit.connect([this](engine::Node* quem, int64_t aplicado) {
            acertos.emplace_back(quem, aplicado);
            faiscas_no_acerto = sparks();
        });
        return p;
    }

    AlvoDeTeste* atirador = nullptr;
    AlvoDeTeste* vitima = nullptr;
    std::vector<std::pair<engine::Node*, int64_t>> acertos;
    // Stays -1 until a hit, which tells no hit apart from a hit with 0 sparks. It is read inside
    // the signal handler.
    int faiscas_no_acerto = -1;
};

class ProjectileTest : public ::testing::Test, public Tiros {};

TEST_F(ProjectileTest, segue_o_alvo_que_anda_e_acerta_uma_vez) {
    WeakRef<Projectile> tiro = atirar(atirador);
    passos(20);
    ASSERT_TRUE(tiro.get());
    // The target walks two cells down; the shot turns after it.
    vitima->set_position(Grid::centro_de({7, 3}));
    passos(60);
    EXPECT_FALSE(tiro.get());
    ASSERT_EQ(acertos.size(), 1u);
    EXPECT_EQ(acertos[0].first, vitima);
    EXPECT_EQ(acertos[0].second, 9);
    EXPECT_EQ(vitima->recebido, 9);
    EXPECT_EQ(vitima->golpes[0].second, atirador->get_instance_id());
    EXPECT_EQ(faiscas_no_acerto, 1);
}

TEST_F(ProjectileTest, segue_o_deslize_de_quem_anda_pela_grade) {
    auto* passos_da_vitima = vitima->add_child(std::make_unique<MovementComponent>());
    ASSERT_TRUE(passos_da_vitima->assentar({7, 1}));
    WeakRef<Projectile> tiro = atirar(atirador);
    engine::Vector2 mira_no_acerto;
    tiro->hit.connect([&](engine::Node*, int64_t) { mira_no_acerto = Grid::posicao_visual_de(vitima); });
    int andados = 0;
    for (int i = 0; i < 120 && tiro.get(); ++i) {
        if (!passos_da_vitima->is_moving() && andados < 3 && passos_da_vitima->tentar_passo({0, 1})) {
            ++andados;
        }
        passos(1);
    }
    EXPECT_FALSE(tiro.get());
    ASSERT_EQ(acertos.size(), 1u);
    EXPECT_GE(andados, 2);
    // It lands on the drawn body, which may still be sliding between cells.
    EXPECT_LE(mira_no_acerto.distance_to(Grid::centro_de({7, 1 + andados})), 48.0);
    EXPECT_EQ(vitima->recebido, 9);
}

TEST_F(ProjectileTest, nunca_passa_do_ponto_de_mira) {
    // At 1e9 a single frame's travel far exceeds the six cells to the victim, so the shot has to
    // be clamped to the aim point to be there when it hits.
    WeakRef<Projectile> tiro = atirar(atirador, 5, 1e9);
    const engine::Vector2 mira = vitima->get_global_position();
    bool na_mira = false;
    tiro->hit.connect([&](engine::Node*, int64_t) { na_mira = tiro->get_global_position() == mira; });
    passos(1);
    EXPECT_TRUE(na_mira);
    EXPECT_EQ(acertos.size(), 1u);
}

TEST_F(ProjectileTest, some_sem_acertar_quando_a_rodada_acaba) {
    struct Caso {
        const char* nome;
        std::function<void(Tiros&)> durante;
    };
    const Caso casos[] = {
        {"alvo morre", [](Tiros& t) { t.vitima->vivo = false; }},
        {"alvo liberado", [](Tiros& t) { t.vitima->queue_free(); }},
        {"alvo vai a outro mapa", [](Tiros& t) { t.vitima->reparent(t.outro_mapa()); }},
        {"fonte liberada", [](Tiros& t) { t.atirador->queue_free(); }},
        {"fonte morre", [](Tiros& t) { t.atirador->vivo = false; }},
        {"fonte vai a outro mapa", [](Tiros& t) { t.atirador->reparent(t.outro_mapa()); }},
        {"fonte cancela seus pendentes", [](Tiros& t) { CombatEpoch::definir(t.atirador, 3); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tiros t;
        WeakRef<Projectile> tiro = t.atirar(t.atirador);
        // The freed-target case deletes vitima, so its blows are looked up through a weak
        // reference instead of the raw pointer.
        WeakRef<AlvoDeTeste> ferido(t.vitima);
        t.passos(10);
        c.durante(t);
        t.passos(2);
        EXPECT_FALSE(tiro.get());
        EXPECT_TRUE(t.acertos.empty());
        EXPECT_EQ(t.sparks(), 0);
        if (ferido.get()) {
            EXPECT_TRUE(ferido->golpes.empty());
        }
    }
}

TEST_F(ProjectileTest, a_marca_ja_presente_no_lancamento_nao_o_derruba) {
    // A mark of 2 set before launch is the shot's baseline; the table above sets 3 in mid-flight,
    // and that change ends the shot.
    CombatEpoch::definir(atirador, 2);
    atirar(atirador);
    passos(120);
    EXPECT_EQ(acertos.size(), 1u);
}

TEST_F(ProjectileTest, quatro_segundos_de_voo_e_some) {
    vitima->set_position(Grid::centro_de({11, 7}));
    WeakRef<Projectile> tiro = atirar(atirador, 9, 20.0);
    // At 60 steps a second, 239 fall just short of four seconds and 241 pass them. At speed 20 the
    // shot covers about 80 pixels, far from the victim, so time alone ends it.
    passos(239);
    EXPECT_TRUE(tiro.get());
    passos(2);
    EXPECT_FALSE(tiro.get());
    EXPECT_TRUE(acertos.empty());
}

TEST_F(ProjectileTest, a_parede_para_o_tiro_que_precisa_de_visao) {
    m.parede({4, 1});
    WeakRef<Projectile> tiro = atirar(atirador);
    passos(120);
    EXPECT_FALSE(tiro.get());
    EXPECT_TRUE(acertos.empty());

    // The wall still stands, but los is false, so the shot flies through {4, 1} and lands.
    atirar(atirador, 9, Projectile::DEFAULT_SPEED, false);
    passos(120);
    EXPECT_EQ(acertos.size(), 1u);
}

TEST_F(ProjectileTest, o_espelho_do_cliente_mostra_a_faisca_sem_dano) {
    Papel::definir(Papel::Qual::CLIENTE);
    atirar(nullptr, 0);
    passos(120);
    ASSERT_EQ(acertos.size(), 1u);
    EXPECT_EQ(acertos[0].second, 0);
    EXPECT_TRUE(vitima->golpes.empty());
    EXPECT_EQ(faiscas_no_acerto, 1);
}

}  // namespace
