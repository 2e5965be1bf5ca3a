/*
 * Casts spells in a small combat scene and checks who is hit, when, and what is reported. Magos
 * builds the scene with one caster and records the component's signals; each test shapes a
 * SpellData, places targets on grid cells and calls usar or usar_em. Both return the number of
 * targets reached, or -1 when the cast is refused. Later ticks, burst shots and flying balls
 * resolve only as passos advances frames, at 60 to the second, so the tests end or cancel things
 * between frames to see what still happens.
 */
#include "src/entities/components/spell_component.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/animation_set.hpp"

#include "src/combat/combat_epoch.hpp"
#include "src/combat/projectile.hpp"
#include "src/combat/provocavel.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/stats_component.hpp"
#include "tests/src/combat/cena_de_combate.hpp"

namespace {

using engine::WeakRef;
using teste::AlvoDeTeste;
using Magia = std::shared_ptr<SpellData>;

// A monster whose AI can be taunted.
class Provocado final : public engine::Node, public Provocavel {
public:
    Provocado() : engine::Node("AI") {}
    // Records the call instead of acting on it, so a test can check who taunted and for how long.
    void provocar(engine::Node* quem, double segundos) override { vezes.emplace_back(quem, segundos); }
    std::vector<std::pair<engine::Node*, double>> vezes;
};

// The caster stands on cell {5, 4} with 50 mana, so distances in the tests are counted from there.
// The members are public because the case table's plain functions change them from outside.
class Magos : public teste::CenaDeCombate {
public:
    Magos() {
        mago = alvo({5, 4}, "Mago", Const::GROUP_PLAYER);
        auto nova = std::make_unique<StatsComponent>();
        nova->progression = std::make_shared<ProgressionData>();
        ficha = mago->add_child(std::move(nova));
        ficha->setup_flat(100, 50);
        ficha->mana = 50;
        magias = mago->add_child(std::make_unique<SpellComponent>());
        magias->stats = ficha;
        // The count is the number of targets reached, not of shots. A spell carried by a ball
        // reports twice, so usos can hold more entries than there were casts.
        magias->usou.connect([this](const SpellData*, int n) { usos.push_back(n); });
        magias->recusou.connect([this](const SpellData*, const std::string& motivo) { recusas.push_back(motivo); });
        magias->projetil_lancado.connect([this](const SpellData*, engine::Node*) {
            lancados.push_back(static_cast<int>(m.tree.get_frame_count()));
        });
    }

    Magia magia(std::string id = "fogo") {
        auto s = std::make_shared<SpellData>();
        s->id = id;
        s->display_name = "Fogo";
        // Equal limits leave no spread in the damage, and the zero cooldown below lets a test cast
        // again at once unless it sets its own.
        s->damage_min = s->damage_max = 4;
        s->cooldown = 0.0;
        return s;
    }

    AlvoDeTeste* mago = nullptr;
    StatsComponent* ficha = nullptr;
    SpellComponent* magias = nullptr;
    std::vector<int> usos;
    std::vector<std::string> recusas;
    std::vector<int> lancados;  // frame of each spell projectile leaving
};

// The scene is kept apart from the gtest base so that a test can also create a fresh Magos as a
// local variable.
class SpellComponentTest : public ::testing::Test, public Magos {};

TEST_F(SpellComponentTest, recusas_com_seus_textos_e_nada_gasto) {
    struct Caso {
        const char* nome;
        // A plain function pointer, so the lambdas capture nothing and reach the scene through
        // their parameters.
        void (*preparar)(Magos&, SpellData&);
        Grid::Celula mira;
        std::string texto;
    };
    EXPECT_EQ(magias->usar(nullptr), -1);
    EXPECT_EQ(recusas, std::vector<std::string>{"There is no spell in this slot."});
    // Each case breaks one condition. A cost of 51 is one more than the caster has, and {12, 4} is
    // 7 cells away. {9, 4} is 4 cells away and within range, so there the wall at {7, 4} is what
    // refuses the cast.
    const Caso casos[] = {
        {"morto", [](Magos& t, SpellData&) { t.mago->vivo = false; }, {5, 4}, "You are dead."},
        {"sem mana", [](Magos&, SpellData& s) { s.mana_cost = 51; }, {5, 4}, "Not enough mana (51)."},
        {"longe demais", [](Magos&, SpellData& s) { s.mira_no_chao = true; }, {12, 4}, "Too far away."},
        {"parede na mira", [](Magos& t, SpellData& s) { s.mira_no_chao = true; t.m.parede({7, 4}); }, {9, 4}, "Path blocked."},
        // A cast ball breaks on any wall: aiming one past a wall is refused
        // before anything is spent, even when the spell needs no sight.
        {"bola atras da parede",
         [](Magos& t, SpellData& s) {
             s.mira_no_chao = true;
             s.requires_line_of_sight = false;
             s.cast_projectile = "assets/fx/fireball.png";
             t.m.parede({7, 4});
         },
         {9, 4}, "Path blocked."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new scene for each case keeps a dead caster or a wall from reaching the next one.
        Magos t;
        Magia s = t.magia();
        // The cost and cooldown are set so that a refusal which spent mana or started the wait
        // would be noticed below.
        s->mana_cost = 5;
        s->cooldown = 1.0;
        c.preparar(t, *s);
        EXPECT_EQ(t.magias->usar_em(s, c.mira), -1);
        EXPECT_EQ(t.recusas, std::vector<std::string>{c.texto});
        EXPECT_EQ(t.ficha->mana, 50);
        EXPECT_EQ(t.magias->espera_de(s.get()), 0.0);
        EXPECT_TRUE(t.usos.empty());
    }
}

TEST_F(SpellComponentTest, a_espera_recusa_com_os_segundos_e_acaba) {
    Magia s = magia();
    s->cooldown = 2.5;
    s->mana_cost = 50;  // all of it
    EXPECT_EQ(magias->usar(s), 0);
    EXPECT_EQ(ficha->mana, 0);
    // Refills the mana so that the second refusal can come only from the cooldown.
    ficha->mana = 50;
    EXPECT_EQ(magias->usar(s), -1);
    EXPECT_EQ(recusas.back(), "Fogo in 2.5s");
    EXPECT_EQ(ficha->mana, 50);
    // 2.5 s is 150 frames; one more makes sure the wait is over.
    passos(151);
    EXPECT_EQ(magias->espera_de(s.get()), 0.0);
    EXPECT_TRUE(magias->esperas().empty());
    // A spell without a cooldown casts again at once.
    Magia livre = magia("livre");
    EXPECT_EQ(magias->usar(livre), 0);
    EXPECT_EQ(magias->usar(livre), 0);
    EXPECT_TRUE(magias->esperas().empty());
}

TEST_F(SpellComponentTest, a_area_atinge_cada_monstro_vivo_visto_do_centro_uma_vez) {
    Magia s = magia();
    s->em_area = true;
    s->radius_in_tiles = 1;
    // Radius 1 is a square around {5, 4}, so the diagonals {4, 3} and {6, 5} are inside and {7, 4}
    // is outside. The dead body on {5, 5} is inside but skipped. The other player is hit too,
    // which makes 3; the caster is not.
    AlvoDeTeste* perto = alvo({4, 3});
    AlvoDeTeste* canto = alvo({6, 5});
    AlvoDeTeste* fora = alvo({7, 4});
    AlvoDeTeste* morto = alvo({5, 5});
    morto->vivo = false;
    AlvoDeTeste* outro_jogador = alvo({6, 4}, "Outro", Const::GROUP_PLAYER);
    EXPECT_EQ(magias->usar(s), 3);
    EXPECT_EQ(usos, std::vector<int>{3});
    EXPECT_EQ(perto->golpes.size(), 1u);
    EXPECT_EQ(canto->golpes.size(), 1u);
    EXPECT_EQ(outro_jogador->golpes.size(), 1u);
    EXPECT_TRUE(fora->golpes.empty());
    EXPECT_TRUE(morto->golpes.empty());
    EXPECT_TRUE(mago->golpes.empty());
    EXPECT_EQ(perto->golpes[0].second, mago->get_instance_id());

    // A wall inside the square hides the body behind it from the centre.
    m.parede({5, 3});
    AlvoDeTeste* escondido = alvo({5, 2});
    // Radius 2 brings {5, 2} into the square, so only the wall between it and the centre can
    // explain the miss.
    s->radius_in_tiles = 2;
    magias->usar(s);
    EXPECT_TRUE(escondido->golpes.empty());
}

TEST_F(SpellComponentTest, os_disparos_se_repartem_pelos_mais_proximos) {
    Magia s = magia();
    // Three shots over at most two targets: the nearest gets the first and the third, the next one
    // the second. The body on {8, 4} is within radius 3 but is the third nearest, so it is left
    // out. The farther target is created first, so creation order cannot give this result.
    s->disparos = 3;
    s->alvos_maximos = 2;
    s->radius_in_tiles = 3;
    AlvoDeTeste* longe = alvo({7, 4});
    AlvoDeTeste* perto = alvo({6, 4});
    AlvoDeTeste* terceiro = alvo({8, 4});
    EXPECT_EQ(magias->usar(s), 2);
    EXPECT_EQ(perto->golpes.size(), 2u);
    EXPECT_EQ(longe->golpes.size(), 1u);
    EXPECT_TRUE(terceiro->golpes.empty());

    // With a single target, the discount takes one of the three shots away, so two land. A second
    // scene keeps the other bodies out.
    Magos so_um;
    AlvoDeTeste* unico = so_um.alvo({6, 4});
    Magia d = so_um.magia();
    d->disparos = 3;
    d->desconto_de_alvo_unico = 1;
    EXPECT_EQ(so_um.magias->usar(d), 1);
    EXPECT_EQ(unico->golpes.size(), 2u);
}

TEST_F(SpellComponentTest, os_ticks_voltam_e_o_cancelamento_os_para) {
    Magia s = magia();
    s->em_area = true;
    // The first application comes with the cast itself and the other two follow 0.55 s apart.
    s->ticks = 3;
    AlvoDeTeste* alvo1 = alvo({6, 4});
    magias->usar(s);
    EXPECT_EQ(alvo1->golpes.size(), 1u);
    // 32 frames are 0.53 s, just short of the second tick.
    passos(32);
    EXPECT_EQ(alvo1->golpes.size(), 1u);
    passos(2);  // 0.55 s
    EXPECT_EQ(alvo1->golpes.size(), 2u);
    passos(33);  // 1.10 s
    EXPECT_EQ(alvo1->golpes.size(), 3u);
    passos(60);
    EXPECT_EQ(alvo1->golpes.size(), 3u);

    // A teleport after the first application cancels the other two.
    magias->usar(s);
    const int64_t antes = magias->geracao();
    magias->cancelar_pendentes();
    // Cancelling raises the caster's generation by one, and CombatEpoch reports the same number
    // for the caster node.
    EXPECT_EQ(magias->geracao(), antes + 1);
    EXPECT_EQ(CombatEpoch::de(mago), antes + 1);
    // 120 frames are 2 s, longer than both ticks would need, so the fourth hit is the one from the
    // cast itself.
    passos(120);
    EXPECT_EQ(alvo1->golpes.size(), 4u);
}

TEST_F(SpellComponentTest, a_morte_do_mago_para_o_que_falta) {
    Magia s = magia();
    s->em_area = true;
    s->ticks = 2;
    AlvoDeTeste* alvo1 = alvo({6, 4});
    magias->usar(s);
    mago->vivo = false;
    // One second covers the second tick, due at 0.55 s, which must not land once the caster is
    // dead.
    passos(60);
    EXPECT_EQ(alvo1->golpes.size(), 1u);
}

TEST_F(SpellComponentTest, uma_rajada_sai_espacada_e_para_com_a_morte) {
    Magia s = magia();
    s->disparos = 3;
    s->projectile_scene = "src/combat/projectiles/magic_bolt";
    s->impact_effect = "magic";
    s->radius_in_tiles = 4;
    AlvoDeTeste* alvo1 = alvo({8, 4});
    EXPECT_EQ(magias->usar(s), 1);
    // The first shot leaves during the cast; the other two wait for later frames.
    ASSERT_EQ(lancados.size(), 1u);
    passos(6);  // 0.1 s: the second has left
    ASSERT_EQ(lancados.size(), 2u);
    EXPECT_EQ(lancados[1] - lancados[0], 6);  // 0.09 s rounds up to the sixth frame
    mago->vivo = false;
    // The third shot was due about 0.18 s after the cast, well within this second.
    passos(60);
    EXPECT_EQ(lancados.size(), 2u);
    // The caster died: shots in flight drop too.
    EXPECT_TRUE(alvo1->golpes.empty());
}

TEST_F(SpellComponentTest, um_alvo_liberado_no_meio_da_rajada_nao_recebe_mais_nada) {
    Magia s = magia();
    s->disparos = 3;
    s->projectile_scene = "src/combat/projectiles/magic_bolt";
    s->radius_in_tiles = 4;
    s->ticks = 2;
    AlvoDeTeste* alvo1 = alvo({8, 4});
    magias->usar(s);
    // The target goes away with one shot in flight, two still to leave and a tick pending. 90
    // frames are 1.5 s, past the moment when each of them was due.
    alvo1->queue_free();
    passos(90);  // the later shots and the second tick find nobody
    EXPECT_EQ(lancados.size(), 1u);
    EXPECT_EQ(sparks(), 0);
}

TEST_F(SpellComponentTest, os_tiros_em_voo_somem_com_o_cancelamento) {
    Magia s = magia();
    s->projectile_scene = "src/combat/projectiles/magic_bolt";
    s->radius_in_tiles = 4;
    AlvoDeTeste* alvo1 = alvo({9, 4});
    auto* skills = mago->add_child(std::make_unique<SkillsComponent>());
    magias->skills = skills;
    magias->trained_skill = SkillsComponent::Skill::MAGIC;
    magias->usar(s);
    // The first cast is left to finish, proving that this shot does land and train when nothing
    // stops it.
    passos(60);
    EXPECT_EQ(alvo1->golpes.size(), 1u);  // the shot lands and trains
    EXPECT_GT(skills->points(SkillsComponent::Skill::MAGIC), 0);
    magias->usar(s);
    // Three frames leave the second shot in flight when it is cancelled, so the hit count stays at
    // 1.
    passos(3);
    magias->cancelar_pendentes();
    passos(60);
    EXPECT_EQ(alvo1->golpes.size(), 1u);
}

TEST_F(SpellComponentTest, a_bola_leva_o_feitico_e_diz_duas_vezes) {
    Magia s = magia();
    s->mira_no_chao = true;
    s->em_area = true;
    s->cast_projectile = "assets/fx/fireball.png";
    AlvoDeTeste* alvo1 = alvo({8, 4});
    // The cast succeeds but returns 0, because nobody is hit until the ball lands. usou reports 0
    // now and the real count on landing.
    EXPECT_EQ(magias->usar_em(s, {8, 4}), 0);
    EXPECT_EQ(usos, std::vector<int>{0});
    EXPECT_TRUE(alvo1->golpes.empty());
    // Three cells of 48 px take about 0.38 s, or 23 frames, so 40 are enough for the ball to land.
    passos(40);  // 144 px at 380 px/s
    EXPECT_EQ(usos, (std::vector<int>{0, 1}));
    EXPECT_EQ(alvo1->golpes.size(), 1u);

    // Cancelled while the ball flies: it lands and resolves nothing.
    magias->usar_em(s, {8, 4});
    magias->cancelar_pendentes();
    passos(40);
    EXPECT_EQ(alvo1->golpes.size(), 1u);
}

TEST_F(SpellComponentTest, a_provocacao_sem_dano_so_considera_monstros) {
    Magia s = magia();
    // With no damage to deal, the spell only taunts. The other player stands inside radius 2 but
    // is not counted, so the result is 2, unlike the damaging area above, which does hit players.
    s->damage_min = s->damage_max = 0;
    s->taunts = true;
    s->radius_in_tiles = 2;
    AlvoDeTeste* m1 = alvo({6, 4});
    AlvoDeTeste* m2 = alvo({3, 3});
    AlvoDeTeste* jogador = alvo({4, 4}, "Outro", Const::GROUP_PLAYER);
    auto* ai1 = m1->add_child(std::make_unique<Provocado>());
    auto* ai2 = m2->add_child(std::make_unique<Provocado>());
    EXPECT_EQ(magias->usar(s), 2);
    ASSERT_EQ(ai1->vezes.size(), 1u);
    EXPECT_EQ(ai1->vezes[0].first, mago);
    EXPECT_DOUBLE_EQ(ai1->vezes[0].second, 8.0);
    EXPECT_EQ(ai2->vezes.size(), 1u);
    EXPECT_TRUE(m1->golpes.empty());
    EXPECT_TRUE(jogador->golpes.empty());
}

TEST_F(SpellComponentTest, a_mira_no_chao_centra_na_casa_e_o_gesto_cai_para_o_ataque) {
    Magia s = magia();
    s->mira_no_chao = true;
    s->em_area = true;
    // Radius 0 covers the aimed cell alone, so the nearer body on {6, 4} must be left out.
    s->radius_in_tiles = 0;
    s->animation = "cast";
    // A look with an attack but no "cast": the gesture falls back to the attack.
    auto* sprite = mago->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
    auto frames = std::make_shared<engine::AnimationSet>();
    frames->set_texture("assets/sprites/teste.png");
    frames->set_frame_size({48, 48});
    frames->add_animation({"idle_down", {{0, 0}}, 5.0, true});
    // The set has no animation for "cast", so the visual has to fall back to this one, facing
    // down.
    frames->add_animation({"attack_down", {{0, 1}, {1, 1}}, 10.0, false});
    sprite->set_sprite_frames(frames);
    auto* visual = mago->add_child(std::make_unique<CharacterVisual>());
    visual->definir_sprite(sprite);
    magias->visual = visual;
    AlvoDeTeste* perto = alvo({6, 4});
    AlvoDeTeste* mirado = alvo({9, 5});
    EXPECT_EQ(magias->usar_em(s, {9, 5}), 1);
    EXPECT_EQ(mirado->golpes.size(), 1u);
    EXPECT_TRUE(perto->golpes.empty());
    EXPECT_EQ(sprite->get_animation(), "attack_down");
    EXPECT_TRUE(visual->action_running());

    // A spell not aimed at the ground is cast on the caster's own cell.
    s->mira_no_chao = false;
    // The aimed cell is still passed but no longer matters: radius 1 around {5, 4} reaches {6, 4},
    // while {9, 5} is too far to be counted.
    s->radius_in_tiles = 1;
    EXPECT_EQ(magias->usar_em(s, {9, 5}), 1);
    EXPECT_EQ(perto->golpes.size(), 1u);
}

}  // namespace
