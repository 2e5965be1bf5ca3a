/*
 * Checks how bodies are presented without opening a window: the sprite's animation, mirroring and
 * offset, the name plate with its bar and skull, the target marker, and clicks on a player's head.
 * Small fixtures build a tree around one body; the tests then call a component or step the tree,
 * and read back sprite state, label positions or draw commands. The sizes of the test frames and
 * the approximate text widths are fixed, so expected positions can be worked out by hand. The role
 * set through `Papel` is shared by all tests, so the body fixture resets it before and after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "src/combat/pvp_icons.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/character_class.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/components/movimento_visivel.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/player_menu_hit.hpp"
#include "src/entities/components/target_marker.hpp"

namespace {

using engine::Vector2;

// A movement as the visuals read it, set by hand.
class PassoDeTeste final : public engine::Node, public MovimentoVisivel {
public:
    PassoDeTeste() : engine::Node("Movimento") {}
    // The overrides hand out the public fields below, so a test sets a field and the visual finds
    // it on the next step.
    Direction::Facing rumo() const override { return facing; }
    bool andando() const override { return movendo; }
    Vector2 deslocamento_desenhado() const override { return deslocamento; }
    engine::Signal<>& apresentacao() override { return mudou; }

    Direction::Facing facing = Direction::DOWN;
    bool movendo = false;
    Vector2 deslocamento;
    // No test emits this; changes to the fields are picked up when the tree steps.
    engine::Signal<> mudou;
};

// Left and right share the `side` art, which is mirrored. Walk and idle have two frames at 8 a
// second, 0.125 s each. `com_ataque` adds an attack for the side only and a `cast` with no facing,
// so that both the lookup by facing and its fallback can be tried.
std::shared_ptr<engine::AnimationSet> animacoes(bool com_ataque) {
    auto set = std::make_shared<engine::AnimationSet>();
    set->set_texture("corpo.png");
    set->set_frame_size({16, 16});
    for (const char* acao : {"idle", "walk"}) {
        for (const char* rumo : {"down", "up", "side"}) {
            set->add_animation({std::string(acao) + "_" + rumo, {{0, 0}, {1, 0}}, 8.0, true});
        }
    }
    if (com_ataque) {
        set->add_animation({"attack_side", {{2, 0}}, 8.0, false});
        set->add_animation({"cast", {{3, 0}}, 8.0, false});
    }
    return set;
}

// A body with its sprite, movement and visual in a tree, drawn unless it is
// the dedicated server's.
struct Corpo {
    explicit Corpo(bool com_ataque = true, Direction::Facing arte = Direction::RIGHT, bool desenhada = true) {
        // The role is global, so it is set before any node is made; a test that needs another role
        // sets it after building the body.
        Papel::definir(Papel::Qual::SOZINHO);
        tree.set_drawn(desenhada);
        corpo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Corpo"));
        // Added before the visual, which looks for it on entering the tree.
        sprite = corpo->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
        // A home position other than zero, so the tests can tell that lunges and drawn offsets are
        // added to it and do not replace it.
        sprite->set_position({0, -8});
        passo = corpo->add_child(std::make_unique<PassoDeTeste>());
        visual = corpo->add_child(std::make_unique<CharacterVisual>());
        visual->sprite_faces = arte;
        visual->set_frames(animacoes(com_ataque));
    }
    // Puts the role back for the next test, also when this one returns early on a failed
    // assertion.
    ~Corpo() { Papel::definir(Papel::Qual::SOZINHO); }
    // A copy would hold pointers into the other object's tree.
    Corpo(const Corpo&) = delete;
    Corpo& operator=(const Corpo&) = delete;

    engine::SceneTree tree;
    engine::Node2D* corpo = nullptr;
    engine::AnimatedSprite2D* sprite = nullptr;
    PassoDeTeste* passo = nullptr;
    CharacterVisual* visual = nullptr;
};

TEST(CharacterVisual, mirrors_side_art_by_facing_and_keeps_it_for_up_and_down) {
    struct Caso {
        Direction::Facing arte;
        Direction::Facing rumos[3];
        bool espelhado[3];
    };
    // Each row is a sequence, since a vertical facing keeps the last flip. Right-facing art is
    // mirrored for LEFT, stays mirrored for UP and is plain again for RIGHT. Art marked DOWN is
    // treated as right-facing.
    const Caso casos[] = {
        {Direction::RIGHT, {Direction::LEFT, Direction::UP, Direction::RIGHT}, {true, true, false}},
        {Direction::LEFT, {Direction::RIGHT, Direction::DOWN, Direction::LEFT}, {true, true, false}},
        {Direction::DOWN, {Direction::RIGHT, Direction::LEFT, Direction::UP}, {false, true, true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.arte));
        // A new body for each row, so that no flip carries over from the row before.
        Corpo b(true, c.arte);
        for (int i = 0; i < 3; ++i) {
            b.visual->update_visual(c.rumos[i], false);
            EXPECT_EQ(b.sprite->is_flipped_h(), c.espelhado[i]) << i;
        }
    }
}

TEST(CharacterVisual, plays_walk_and_idle_by_facing_and_an_action_holds_for_its_time) {
    Corpo b;
    EXPECT_EQ(b.sprite->get_animation(), "idle_down");
    b.visual->update_visual(Direction::LEFT, true);
    EXPECT_EQ(b.sprite->get_animation(), "walk_side");
    // (-5, 1) is mostly horizontal, so the side attack is chosen. It holds for 0.3 s whatever
    // `update_visual` asks for: still there after 0.2 s, released after another 0.1 s.
    b.visual->attack_towards({-5, 1}, 0.3);
    EXPECT_EQ(b.sprite->get_animation(), "attack_side");
    b.visual->update_visual(Direction::UP, true);
    EXPECT_EQ(b.sprite->get_animation(), "attack_side");  // not cut by walking
    b.tree.step(0.2);
    b.visual->update_visual(Direction::UP, true);
    EXPECT_EQ(b.sprite->get_animation(), "attack_side");
    b.tree.step(0.1);
    b.visual->update_visual(Direction::UP, true);
    EXPECT_EQ(b.sprite->get_animation(), "walk_up");

    EXPECT_TRUE(b.visual->play_action("cast", 0.2));  // no "cast_up": the action alone
    EXPECT_EQ(b.sprite->get_animation(), "cast");
    // There is neither a `regen` for this facing nor a plain one, so the call answers false and
    // leaves `cast` playing.
    EXPECT_FALSE(b.visual->play_action("regen", 0.2));
    b.visual->play("nada");
    EXPECT_EQ(b.sprite->get_animation(), "cast");  // an unknown name keeps what plays
}

TEST(CharacterVisual, faces_the_dominant_axis_with_ties_to_the_vertical) {
    Corpo b;
    // The horizontal wins only when it is strictly larger: (3, 3) gives DOWN and (-3, -3) gives
    // UP. One body runs through the rows in order, and the zero vector at the end shows the UP
    // left by the row before it.
    const std::pair<Vector2, Direction::Facing> casos[] = {
        {{5, 1}, Direction::RIGHT}, {{-5, 1}, Direction::LEFT}, {{1, -5}, Direction::UP},
        {{3, 3}, Direction::DOWN},  {{-3, -3}, Direction::UP},   {{0, 0}, Direction::UP},  // zero keeps the last
    };
    for (const auto& [v, rumo] : casos) {
        b.visual->face_towards(v);
        EXPECT_EQ(b.visual->facing, rumo) << v.x << "," << v.y;
    }
}

TEST(CharacterVisual, a_body_without_an_attack_lunges_out_and_back) {
    // No attack animation in this set, so the swing moves the sprite and the idle goes on playing.
    Corpo b(false);
    b.visual->attack_towards({10, 0}, 0.5);
    EXPECT_EQ(b.sprite->get_animation(), "idle_down");
    // 15 steps of 1/60 s are 0.25 s, half of the 0.5 s swing and its furthest point; 15 more bring
    // the sprite home.
    for (int i = 0; i < 15; ++i) {
        b.tree.step(1.0 / 60);
    }
    EXPECT_NEAR(b.visual->lunge_offset().x, 13.0, 1e-6);  // the middle of the swing
    EXPECT_NEAR(b.sprite->get_position().x, 13.0, 1e-6);
    EXPECT_NEAR(b.sprite->get_position().y, -8.0, 1e-9);  // from its home
    for (int i = 0; i < 15; ++i) {
        b.tree.step(1.0 / 60);
    }
    EXPECT_NEAR(b.sprite->get_position().x, 0.0, 1e-6);
}

TEST(CharacterVisual, a_mirrored_body_keeps_walking_between_replicated_steps) {
    Corpo b;
    // Set after the body is built, because its constructor resets the role.
    Papel::definir(Papel::Qual::CLIENTE);
    b.passo->facing = Direction::RIGHT;
    b.passo->movendo = true;
    b.passo->deslocamento = {-20, 0};
    // Nobody calls `update_visual` here: as a client the visual reads the movement by itself on
    // each step.
    b.tree.step(1.0 / 60);
    EXPECT_EQ(b.sprite->get_animation(), "walk_side");
    EXPECT_NEAR(b.sprite->get_position().x, -20.0, 1e-9);  // the movement's drawn offset
    // The walk outlasts the movement for a short while: it still plays after 0.05 s and has given
    // way to the idle by 0.1 s. Without that, the legs would stop between two replicated steps.
    b.passo->movendo = false;
    b.tree.step(0.05);
    EXPECT_EQ(b.sprite->get_animation(), "walk_side");  // within the grace
    b.tree.step(0.05);
    EXPECT_EQ(b.sprite->get_animation(), "idle_side");
}

TEST(CharacterVisual, only_a_drawn_tree_steps_the_sprite_and_its_presentation) {
    // The dedicated server hosts in a tree nobody draws; the solo game and
    // the client draw theirs.
    struct Caso {
        const char* nome;
        Papel::Qual papel;
        bool desenhada;
    };
    const Caso casos[] = {
        {"servidor dedicado", Papel::Qual::SERVIDOR, false},
        {"sozinho", Papel::Qual::SOZINHO, true},
        {"cliente", Papel::Qual::CLIENTE, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Corpo b(true, Direction::RIGHT, c.desenhada);
        Papel::definir(c.papel);
        // Each expected value below follows from whether the tree is drawn.
        const bool anda = c.desenhada;
        b.tree.step(0.2);  // idle at 8 frames a second: past its first frame
        // A frame lasts 0.125 s, so 0.2 s reaches frame 1 and not yet the next change at 0.25 s.
        EXPECT_EQ(b.sprite->get_frame(), anda ? 1 : 0);

        b.visual->update_visual(Direction::LEFT, true);
        EXPECT_EQ(b.visual->facing, Direction::LEFT);  // kept in every role
        EXPECT_EQ(b.sprite->get_animation(), anda ? "walk_side" : "idle_down");
        EXPECT_EQ(b.sprite->is_flipped_h(), anda);

        b.visual->attack_towards({-5, 1}, 0.3);
        EXPECT_EQ(b.sprite->get_animation(), anda ? "attack_side" : "idle_down");
        // An undrawn body answers false even though its set has a `cast`.
        EXPECT_EQ(b.visual->play_action("cast", 0.2), anda);

        // Asked for directly, since this set has an attack and `attack_towards` would play that.
        b.visual->lunge({10, 0}, 0.5);
        for (int i = 0; i < 15; ++i) {
            b.tree.step(1.0 / 60);
        }
        EXPECT_NEAR(b.sprite->get_position().x, anda ? 13.0 : 0.0, 1e-6);  // the middle of the swing
        EXPECT_NEAR(b.sprite->get_position().y, -8.0, 1e-9);
    }
}

TEST(CharacterVisual, dresses_its_sprite_with_an_outfit_recolour) {
    Corpo b;
    OutfitMaterial m;
    m.region_mask = "mascara.png";
    m.colors[1] = engine::Color{0.2f, 0.4f, 0.6f};
    m.enabled[1] = 1.0f;
    m.enabled[2] = 1.0f;  // switched on without a colour: stays off
    b.visual->set_outfit_material(m);
    // A region is recoloured only if it is both switched on and given a colour; region 1 has both,
    // region 2 only the switch.
    const engine::Recolor& r = b.sprite->get_recolor();
    EXPECT_EQ(r.mask, "mascara.png");
    EXPECT_TRUE(r.enabled[1]);
    EXPECT_FALSE(r.enabled[2]);
    EXPECT_EQ(r.colors[1], (engine::Color{0.2f, 0.4f, 0.6f}));
    // An empty material takes the recolour off again.
    b.visual->set_outfit_material(std::nullopt);
    EXPECT_FALSE(b.sprite->get_recolor().is_active());
}

TEST(CharacterVisual, without_a_sprite_it_reports_the_missing_sprite_and_does_nothing) {
    std::vector<std::string> log;
    // The sink is global and writes to a local vector, so it is removed as soon as the visual has
    // entered the tree, well before the vector goes away.
    engine::Log::set_sink([&log](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    engine::SceneTree tree;
    auto* corpo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Lobo"));
    auto* visual = corpo->add_child(std::make_unique<CharacterVisual>());
    engine::Log::set_sink({});
    // Exactly one message, and it has to name both the missing child and the body, so that the
    // faulty scene can be found from the log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Sprite"), std::string::npos);
    EXPECT_NE(log[0].find("Lobo"), std::string::npos);
    // From here on the calls only have to return without a sprite to act on; `play_action` says so
    // with false.
    visual->set_frames(animacoes(true));
    EXPECT_FALSE(visual->play_action("attack", 0.3));
    visual->attack_towards({1, 0}, 0.3);
    tree.step(0.1);
}

// A plate on a body in a headless tree (approximate text widths).
struct Placa {
    // A player's plate has its bar and its elevation set before it joins the tree. With `jogador`
    // false the plate keeps its defaults, which show no bar.
    explicit Placa(bool jogador = true) {
        corpo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Corpo"));
        corpo->set_position({100, 200});
        auto p = std::make_unique<NamePlate>();
        if (jogador) {
            p->mostrar_vida = true;
            p->elevacao = 9.0;
        }
        placa = corpo->add_child(std::move(p));
    }
    engine::SceneTree tree;
    engine::Node2D* corpo = nullptr;
    NamePlate* placa = nullptr;
};

TEST(NamePlate, the_health_bar_takes_its_band_colour_and_clamps_its_fraction) {
    struct Caso {
        int64_t atual;
        int64_t maximo;
        double fracao;
        engine::Color cor;
    };
    const engine::Color verde{0.35f, 0.78f, 0.3f};
    const engine::Color amarelo{0.9f, 0.75f, 0.2f};
    const engine::Color vermelho{0.85f, 0.22f, 0.18f};
    // The values sit on both sides of each limit: 0.61 is green and 0.6 yellow, 0.31 is yellow and
    // 0.3 red. 150 of 100 counts as full and -5 as empty, and a maximum of 0 gives a full bar
    // instead of a division by zero.
    const Caso casos[] = {{100, 100, 1.0, verde}, {61, 100, 0.61, verde},  {60, 100, 0.6, amarelo},
                          {31, 100, 0.31, amarelo}, {30, 100, 0.3, vermelho}, {0, 100, 0.0, vermelho},
                          {150, 100, 1.0, verde},   {-5, 100, 0.0, vermelho},  {5, 0, 1.0, verde}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.atual) + "/" + std::to_string(c.maximo));
        Placa p;
        p.placa->definir_vida(c.atual, c.maximo);
        EXPECT_NEAR(p.placa->fracao_de_vida(), c.fracao, 1e-9);
        EXPECT_EQ(NamePlate::cor_da_vida(p.placa->fracao_de_vida()), c.cor);
        // Rebuilds the list of drawing commands, so the parts of the bar can be counted without a
        // renderer.
        p.placa->update_draw_commands();
        // Border, background, and a fill only above zero.
        EXPECT_EQ(p.placa->get_draw_commands().size(), c.fracao > 0.0 ? 3u : 2u);
    }
    // A plate that shows no bar keeps a fraction of 1, though 10 of 100 would be 0.1, and draws
    // nothing of its own.
    Placa sem_barra(false);
    sem_barra.placa->definir_vida(10, 100);
    EXPECT_DOUBLE_EQ(sem_barra.placa->fracao_de_vida(), 1.0);
    sem_barra.placa->update_draw_commands();
    EXPECT_TRUE(sem_barra.placa->get_draw_commands().empty());
}

TEST(NamePlate, a_players_line_is_centred_with_or_without_a_guild_tag) {
    Placa p;
    p.placa->definir_jogador("Ana", 30, "");
    // Approximate widths at size 11: "Ana" 20, "Lv 30" 33; 59 in all.
    EXPECT_DOUBLE_EQ(p.placa->rotulo()->get_position().x, -30.0);
    // The line is 20 + 6 + 33 = 59 wide; half of it, 29.5, puts the name at -30, and the level
    // follows at -30 + 20 + 6 = -4.
    EXPECT_DOUBLE_EQ(p.placa->rotulo_do_nivel()->get_position().x, -4.0);
    EXPECT_EQ(p.placa->rotulo_do_nivel()->get_text(), "Lv 30");
    EXPECT_FALSE(p.placa->rotulo_da_tag()->is_visible());

    p.placa->definir_jogador("Ana", 30, "[QX]");  // tag 27 + 5 gap: 91 in all
    // Half of 91 is 45.5, so the tag starts at -46, the name at -46 + 27 + 5 = -14 and the level
    // at -14 + 20 + 6 = 12.
    EXPECT_DOUBLE_EQ(p.placa->rotulo_da_tag()->get_position().x, -46.0);
    EXPECT_DOUBLE_EQ(p.placa->rotulo()->get_position().x, -14.0);
    EXPECT_DOUBLE_EQ(p.placa->rotulo_do_nivel()->get_position().x, 12.0);
    EXPECT_EQ(p.placa->rotulo_da_tag()->get_color(), NamePlate::COR_DA_TAG);
    EXPECT_EQ(p.placa->rotulo()->get_outline_size(), 5);

    // Text widths double but the gaps of 5 and 6 do not: 170 in all, so the line starts at -85.
    // The new colour reaches the level, while the tag keeps its own.
    p.placa->estilo({1, 1, 1, 1}, 22);  // twice the size: the line is laid out again
    EXPECT_EQ(p.placa->rotulo()->get_font_size(), 22);
    EXPECT_EQ(p.placa->rotulo_do_nivel()->get_color(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(p.placa->rotulo_da_tag()->get_color(), NamePlate::COR_DA_TAG);
    EXPECT_DOUBLE_EQ(p.placa->rotulo_da_tag()->get_position().x, -85.0);  // 53 + 5 + 40 + 6 + 66, centred
}

TEST(NamePlate, sits_over_its_body_at_the_default_height_or_over_its_art) {
    Placa p;
    // The plate takes its place in the step: the body is at y = 200 and the plate 53 above it, at
    // 147.
    p.tree.step(1.0 / 60);
    EXPECT_DOUBLE_EQ(p.placa->altura(), -53.0);  // a player's plate, whatever its art
    EXPECT_EQ(p.placa->get_global_position(), (Vector2{100, 147}));

    // Over art, the plate's lowest edge stays 10 px over the frame's top as
    // drawn: offset and height both scaled, with or without a bar and in
    // any font size, centred or from the top-left corner.
    struct Caso {
        const char* nome;
        bool barra;
        int tamanho;
        bool centrado;
        double topo;
    };
    // `topo` is the frame's upper edge relative to the body. Centred art has -20 from the offset
    // and -40 from half of the scaled height, so -60; art drawn from its corner has the offset
    // alone, -20.
    const Caso casos[] = {
        {"a name alone", false, 11, true, -10 * 2 - 40 * 2 / 2.0},
        {"with a bar", true, 11, true, -10 * 2 - 40 * 2 / 2.0},
        {"a boss's larger name", true, 15, true, -10 * 2 - 40 * 2 / 2.0},
        {"art drawn from its corner", true, 11, false, -10 * 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Placa m(false);
        m.placa->mostrar_vida = c.barra;
        auto* s = m.corpo->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
        auto set = animacoes(false);
        // Replaces the 16 × 16 frame of the shared set, because the height of 40 is what `topo` is
        // worked out from.
        set->set_frame_size({32, 40});
        s->set_sprite_frames(set);
        s->set_scale({2, 2});
        s->set_offset({0, -10});
        s->set_centered(c.centrado);
        m.placa->medir_por(s);
        // Passes the plate's own colour back so that only the size changes. A taller line makes
        // the plate deeper, and its height has to follow.
        m.placa->estilo(m.placa->cor, c.tamanho);
        // Approximate line of 14 (size 11) or 19 (size 15), 5 of outline, then the bar's 2 + 4 + 1.
        const double linha = c.tamanho == 11 ? 14.0 : 19.0;
        const double fundo = linha + NamePlate::CONTORNO + (c.barra ? 2.0 + 4.0 + 1.0 : 0.0);
        EXPECT_DOUBLE_EQ(m.placa->fundo(), fundo);
        // With a bar at size 11 the depth is 14 + 5 + 7 = 26, so the plate sits at -60 - 10 - 26 =
        // -96 and its lowest edge at -70, 10 px over the art.
        EXPECT_DOUBLE_EQ(m.placa->altura() + fundo, c.topo - NamePlate::FOLGA);
        m.tree.step(1.0 / 60);
        EXPECT_EQ(m.placa->get_global_position(), (Vector2{100, 200 + m.placa->altura()}));
    }
}

TEST(NamePlate, shows_the_skull_under_the_level_and_hides_it_for_none) {
    Placa p;
    p.placa->definir_skull(0);
    EXPECT_EQ(p.placa->skull_sprite(), nullptr);  // never shown: nothing made
    // Gives the level label its place, from which the skull's follows: x is -4 + 16.5 rounded to
    // 13, and y is 14 + 5 + 7 + 2 + 11 = 39.
    p.placa->definir_jogador("Ana", 30, "");
    p.placa->definir_skull(PvpState::RED);
    engine::Sprite2D* s = p.placa->skull_sprite();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->is_visible());
    EXPECT_EQ(s->get_texture(), PvpIcons::FOLHA);
    // RED is the third column of the sheet and each column is 18 px wide, so the region starts at
    // 36.
    EXPECT_EQ(s->get_region_rect().position.x, 2 * 18.0);
    // Under "Lv 30" and clear of the bar: its centre, the bar's lowest edge
    // (line 14, outline 5, 2 + 4 + 1 of bar), 2 px, half the skull.
    EXPECT_EQ(s->get_position(), (Vector2{std::round(-4 + 33 / 2.0), 14 + 5 + 7 + 2 + 11}));
    // Clearing the skull hides the sprite and keeps it, so the pointer taken above is still good.
    p.placa->definir_skull(0);
    EXPECT_FALSE(s->is_visible());
}

TEST(PvpIcons, skulls_take_their_column_trimmed_to_their_opaque_pixels) {
    EXPECT_FALSE(PvpIcons::skull(PvpState::NONE));
    // A kind outside the known ones, such as 9, falls back to column 0. With no picture given the
    // whole column is used at scale 1.
    const std::pair<int, int> colunas[] = {{PvpState::WHITE, 0}, {PvpState::YELLOW, 1}, {PvpState::RED, 2},
                                           {PvpState::GREEN, 3}, {PvpState::BLACK, 4},  {9, 0}};
    for (const auto& [kind, coluna] : colunas) {
        const auto f = PvpIcons::skull(kind);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->regiao.position.x, coluna * 18.0) << kind;
        EXPECT_EQ(f->escala, (Vector2{1, 1}));
    }
    // Five columns of 18 × 22. The block drawn in column 2 covers x 39 to 47 and y 5 to 15, so 9 ×
    // 11.
    engine::PixelBuffer folha(90, 22);
    for (int y = 5; y < 16; ++y) {
        for (int x = 36 + 3; x < 36 + 12; ++x) {
            folha.set_pixel(x, y, {1, 1, 1, 1});
        }
    }
    folha.set_pixel(36, 0, {1, 1, 1, 0.4f});  // faint: trimmed away
    const auto f = PvpIcons::skull(PvpState::RED, &folha);
    ASSERT_TRUE(f);
    // Had the faint pixel counted, the region would start at (36, 0). The trimmed 9 × 11 is scaled
    // by 18 / 9 = 2 and 22 / 11 = 2 to fill the column's size again.
    EXPECT_EQ(f->regiao.position, (Vector2{39, 5}));
    EXPECT_EQ(f->regiao.size, (Vector2{9, 11}));
    EXPECT_EQ(f->escala, (Vector2{2, 2}));  // drawn at 18 × 22
}

TEST(TargetMarker, follows_its_target_pulses_and_hides_when_it_is_gone) {
    engine::SceneTree tree;
    auto* marca = tree.get_root()->add_child(std::make_unique<TargetMarker>());
    EXPECT_FALSE(marca->is_visible());
    auto* alvo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Alvo"));
    alvo->set_position({72, 24});
    // Shows the marker at once, without waiting for a step, and starts the pulse at its middle
    // value of 0.5.
    marca->seguir(alvo);
    EXPECT_TRUE(marca->is_visible());
    EXPECT_DOUBLE_EQ(marca->brilho(), 0.5);
    tree.step(1.1 / 4);
    EXPECT_NEAR(marca->brilho(), 1.0, 1e-9);  // a quarter pulse: full glow
    EXPECT_EQ(marca->get_global_position(), (Vector2{72, 24}));
    marca->update_draw_commands();
    EXPECT_EQ(marca->get_draw_commands().size(), 2u);
    // The body is freed later, not in this call, so two steps leave time for it to go and for the
    // marker to notice. The marker must then answer with null and not with a pointer to a freed
    // node.
    alvo->queue_free();
    tree.step(1.0 / 60);
    tree.step(1.0 / 60);
    EXPECT_FALSE(marca->is_visible());
    EXPECT_EQ(marca->alvo(), nullptr);
    marca->seguir(nullptr);
    EXPECT_FALSE(marca->is_visible());
}

// A 16 × 16 frame (cell 0 of a 32-pixel sheet) whose head is the opaque
// rows 0..5 of columns 2..9; column 4 of the head is a transparent gap.
struct Cabeca {
    // The opaque columns run the full height of the frame, so a miss below the head is due to the
    // region and not to a transparent pixel. Columns 10 to 15 and the second cell stay
    // transparent.
    Cabeca() {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 10; ++x) {
                if (x != 4) {
                    folha.set_pixel(x, y, {1, 1, 1, 1});
                }
            }
        }
        // Stands in for the image store and knows one picture. It captures `this`, so the fixture
        // must stay where it was built.
        tree.add_singleton(std::make_unique<Imagens>(
            [this](std::string_view p) { return p == "corpo.png" ? &folha : nullptr; }));
        corpo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Corpo"));
        corpo->set_position({100, 100});
        sprite = corpo->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
        visual = corpo->add_child(std::make_unique<CharacterVisual>());
        visual->set_frames(animacoes(false));
        // Regions are fractions of the frame: 2/16 and 8/16 of 16 px give x from 2 up to 10, and
        // 6/16 gives the rows from 0 up to 6.
        classe.menu_head_regions["down"] = {{2.0 / 16, 0.0}, {8.0 / 16, 6.0 / 16}};
    }
    // A world point from a pixel of the unmirrored frame (centred sprite).
    Vector2 ponto(double x, double y) const { return {100 - 8 + x, 100 - 8 + y}; }
    bool acerta(Vector2 p) const { return PlayerMenuHit::contains(&classe, visual, true, p); }

    // Two cells wide, as the idle and walk animations use cells 0 and 1. Declared before the tree,
    // so it outlives the singleton that points at it.
    engine::PixelBuffer folha{32, 16};
    engine::SceneTree tree;
    engine::Node2D* corpo = nullptr;
    engine::AnimatedSprite2D* sprite = nullptr;
    CharacterVisual* visual = nullptr;
    CharacterClass classe;
};

TEST(PlayerMenuHit, a_click_hits_only_opaque_pixels_of_the_head) {
    Cabeca c;
    // Given in pixels of the frame, not in world units.
    EXPECT_EQ(PlayerMenuHit::head_rect(&c.classe, c.visual), (engine::Rect2{{2, 0}, {8, 6}}));
    EXPECT_TRUE(c.acerta(c.ponto(2.5, 0.5)));
    EXPECT_TRUE(c.acerta(c.ponto(9.9, 5.9)));
    EXPECT_FALSE(c.acerta(c.ponto(4.5, 2.0)));   // a transparent pixel inside the head
    EXPECT_FALSE(c.acerta(c.ponto(3.0, 10.0)));  // the body below the head
    EXPECT_FALSE(c.acerta(c.ponto(10.0, 2.0)));  // the head's far edge is outside
    EXPECT_FALSE(PlayerMenuHit::contains(&c.classe, c.visual, false, c.ponto(2.5, 0.5)));  // dead or hidden
    // A hidden sprite cannot be hit even when the caller passes true.
    c.sprite->hide();
    EXPECT_FALSE(c.acerta(c.ponto(2.5, 0.5)));
}

TEST(PlayerMenuHit, a_mirrored_sprite_is_tested_against_its_unmirrored_picture) {
    Cabeca c;
    // The body is about to face left, and regions are looked up by the `side` name; without this
    // entry there would be no head to hit.
    c.classe.menu_head_regions["side"] = c.classe.menu_head_regions["down"];
    c.visual->update_visual(Direction::LEFT, false);  // right-facing art, mirrored
    ASSERT_TRUE(c.sprite->is_flipped_h());
    EXPECT_TRUE(c.acerta(c.ponto(16 - 2.5, 0.5)));   // picture column 2, drawn at 13
    EXPECT_FALSE(c.acerta(c.ponto(2.5, 0.5)));       // picture column 13: not the head
    EXPECT_FALSE(c.acerta(c.ponto(16 - 4.5, 2.0)));  // the gap, mirrored
    // The head's columns 2 to 9 are drawn at 6 to 13 once mirrored. Less half the frame, that
    // makes x = 16 - 10 - 8 = -2, relative to the centred sprite.
    EXPECT_EQ(PlayerMenuHit::local_rect(&c.classe, c.visual), (engine::Rect2{{16 - 10 - 8, -8}, {8, 6}}));
}

TEST(PlayerMenuHit, regions_go_from_frame_to_animation_to_facing_and_none_means_no_menu) {
    Cabeca c;
    // The `down` entry is still there, so the larger result shows that the animation's name goes
    // first: half of 16 is 8.
    c.classe.menu_head_regions["idle_down"] = {{0, 0}, {0.5, 0.5}};
    EXPECT_EQ(PlayerMenuHit::head_rect(&c.classe, c.visual), (engine::Rect2{{0, 0}, {8, 8}}));
    // Animation and frame number together beat both broader names: a quarter of 16 is 4, for the
    // corner and for the size.
    c.classe.menu_head_regions["idle_down:0"] = {{0.25, 0.25}, {0.25, 0.25}};
    EXPECT_EQ(PlayerMenuHit::head_rect(&c.classe, c.visual), (engine::Rect2{{4, 4}, {4, 4}}));
    CharacterClass sem;
    // A class with no regions gives an empty rectangle and no hit, and a null class is answered
    // the same way by `contains`.
    EXPECT_EQ(PlayerMenuHit::head_rect(&sem, c.visual), engine::Rect2{});
    EXPECT_FALSE(PlayerMenuHit::contains(&sem, c.visual, true, c.ponto(2.5, 0.5)));
    EXPECT_FALSE(PlayerMenuHit::contains(nullptr, c.visual, true, c.ponto(2.5, 0.5)));

    engine::SceneTree sem_pixels;  // no reader: nothing is hit
    auto* corpo = sem_pixels.get_root()->add_child(std::make_unique<engine::Node2D>("Corpo"));
    corpo->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
    auto* v = corpo->add_child(std::make_unique<CharacterVisual>());
    v->set_frames(animacoes(false));
    EXPECT_FALSE(PlayerMenuHit::contains(&c.classe, v, true, {-5.5, -7.5}));
}

}  // namespace
