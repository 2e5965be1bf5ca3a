// The HUD in a running solo game: a real player on the starting map, the
// real controls, input through the tree's input hub and the `Gui`.
#include "src/ui/hud/hud.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rich_log.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/settings/settings.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/ui/hud/day_clock.hpp"
#include "src/ui/hud/escolha_dos_slots.hpp"
#include "src/ui/hud/faixa_global.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/world_map.hpp"
#include "src/ui/ui_kit.hpp"
#include "tests/src/ui/hud/jogo_com_hud.hpp"

namespace {

using engine::InputEvent;
using engine::Vector2;

// The fill of a kit bar: frame, holder, fill.
const engine::Control& preenchimento(const engine::Control& barra) {
    return *dynamic_cast<const engine::Control*>(barra.get_child(0)->get_child(0));
}
// Shares the layout that preenchimento relies on: child 0 of the bar is the holder, whose child 0
// is the fill and child 1 the label. A new order of children in the kit bar has to be followed in
// both helpers.
std::string texto_da_barra(const engine::Control& barra) {
    return dynamic_cast<const engine::Label*>(barra.get_child(0)->get_child(1))->get_text();
}
engine::Color cor_da_barra(const engine::Control& barra) {
    return preenchimento(barra).get_theme_stylebox("panel").bg_color;
}
// The centre in screen coordinates, as clicar wants it. It's worked out anew at each call, so it
// stays right after the layout moves.
Vector2 meio(const engine::Control& c) { return c.get_global_rect().position + c.get_size() * 0.5; }

// Base for tests that play the HUD with real input. Each test calls comecar itself, rather than a
// SetUp doing it, so that it can choose the screen size. Input goes through the hub, and time
// passes only when a test asks for it, by p.passos or segundos.
struct NoJogo : ::testing::Test, teste::JogoComHud {
    void comecar(engine::Vector2i tela = {800, 600}) { ASSERT_TRUE(JogoComHud::comecar(tela)); }
    void clicar(Vector2 onde) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    void tecla(int scancode) {
        p.hub->feed(InputEvent::key(scancode, true));
        p.hub->feed(InputEvent::key(scancode, false));
    }
    void segundos(double s) {
        // The slack of 1e-9 absorbs rounding in the sum. With a delta of 1/60, 0.2 s is 12 steps,
        // but twelve additions may land a hair under 0.2 and would otherwise bring a thirteenth. A
        // span that isn't a whole number of steps is rounded up.
        for (double t = 0; t < s - 1e-9; t += engine::SceneTree::physics_delta()) {
            // The clock moves along with the tree, so that code reading the time and code counting
            // deltas agree. The cast drops the fraction of a microsecond: a delta of 1/60 moves
            // the clock 16666 us, so over long spans it runs slightly behind the tree.
            p.os.manual_clock.advance_us(static_cast<int64_t>(engine::SceneTree::physics_delta() * 1e6));
            p.tree.step(engine::SceneTree::physics_delta());
        }
    }
    std::vector<Monster*> monstros() {
        std::vector<Monster*> m;
        for (engine::Node* n : p.tree.get_nodes_in_group(Const::GROUP_MONSTER)) {
            if (auto* x = dynamic_cast<Monster*>(n)) {
                m.push_back(x);
            }
        }
        return m;
    }
    void esvaziar_mochila() {
        InventoryComponent* mochila = jogador->inventory();
        for (int64_t i = 0; i < mochila->capacidade(); ++i) {
            // A slot can be absent or hold an empty stack, and both are passed over. Taking the
            // stack's full quantity clears the slot in one call.
            if (const ItemStack* s = mochila->slot_at(i); s && !s->empty()) {
                mochila->remove_at(i, s->quantity);
            }
        }
    }

};

// The table pins both edges of the warning: 33 of 100 is critical and 34 isn't, which puts the
// limit at about a third, and zero life doesn't warn at all. The signals are emitted by hand, so
// the bars must draw the values they are given, not those in the player's sheet.
TEST_F(NoJogo, a_barra_de_vida_avisa_so_na_vida_critica) {
    comecar();
    struct Caso {
        int64_t atual, maximo;
        bool critica, cheia_visivel;
        const char* texto;
    };
    const Caso casos[] = {
        {34, 100, false, true, "34 / 100"},
        {33, 100, true, true, "33 / 100"},
        {1, 100, true, true, "1 / 100"},
        {0, 100, false, false, "0 / 100"},
        {1, 2, false, true, "1 / 2"},
    };
    StatsComponent& ficha = *jogador->stats();
    for (const Caso& c : casos) {
        // Adds the case's text to the message of a failing check, since the checks are the same
        // lines for each case.
        SCOPED_TRACE(c.texto);
        ficha.health_changed.emit(c.atual, c.maximo);
        EXPECT_EQ(Hud::vida_critica(c.atual, c.maximo), c.critica);
        EXPECT_EQ(cor_da_barra(*hud->barra_de_vida()), c.critica ? UiKit::WARN : UiKit::HEALTH);
        EXPECT_EQ(preenchimento(*hud->barra_de_vida()).is_visible(), c.cheia_visivel);
        EXPECT_EQ(texto_da_barra(*hud->barra_de_vida()), c.texto);
    }
    ficha.mana_changed.emit(7, 40);
    EXPECT_EQ(texto_da_barra(*hud->barra_de_mana()), "7 / 40");
    ficha.experience_changed.emit(5, 10);
    EXPECT_EQ(texto_da_barra(*hud->barra_de_xp()), "");
    // This bar has no text to read, so its fill is measured: 5 of 10 must cover half the width,
    // within a pixel. The width comes from the mana bar's holder, so the check also relies on the
    // two bars being equally wide.
    EXPECT_NEAR(preenchimento(*hud->barra_de_xp()).get_size().x,
                preenchimento(*hud->barra_de_mana()).get_parent_area_size().x * 0.5, 1.0);
}

// Follows the panel through changes of target: it must listen to the current one and let go of the
// one before. The name comes from the display name for a monster or a player, and from the node's
// own name for a plain node. A null target hides the panel.
TEST_F(NoJogo, o_painel_do_alvo_segue_o_alvo_atual) {
    comecar();
    const std::vector<Monster*> m = monstros();
    ASSERT_GE(m.size(), 2u);
    CombatComponent& combate = *jogador->combat();
    EXPECT_FALSE(hud->painel_do_alvo()->is_visible());
    combate.target_changed.emit(m[0]);
    EXPECT_TRUE(hud->painel_do_alvo()->is_visible());
    EXPECT_EQ(hud->nome_do_alvo()->get_text(), m[0]->display_name());
    m[0]->health_changed.emit(5, 50);
    EXPECT_EQ(texto_da_barra(*hud->barra_do_alvo()), "5 / 50");
    combate.target_changed.emit(m[1]);
    // The text is kept after the switch to the second monster, so that a late signal from the
    // first would show up as a change.
    const std::string do_segundo = texto_da_barra(*hud->barra_do_alvo());
    m[0]->health_changed.emit(1, 50);
    EXPECT_EQ(texto_da_barra(*hud->barra_do_alvo()), do_segundo) << "the first one no longer reaches it";
    m[1]->health_changed.emit(9, 60);
    EXPECT_EQ(texto_da_barra(*hud->barra_do_alvo()), "9 / 60");

    auto* outro = main->world()->add_child(Player::criar(false));
    outro->set_display_name("Lirien");
    combate.target_changed.emit(outro);
    EXPECT_EQ(hud->nome_do_alvo()->get_text(), "Lirien");
    // A bare Node2D has no display name and no life, so this covers a target that is neither a
    // monster nor a player.
    auto* toco = main->world()->add_child(std::make_unique<engine::Node2D>("Toco"));
    combate.target_changed.emit(toco);
    EXPECT_EQ(hud->nome_do_alvo()->get_text(), "Toco");
    combate.target_changed.emit(nullptr);
    EXPECT_FALSE(hud->painel_do_alvo()->is_visible());
}

// The pieces are anchored, so their distances must be the same at both sizes. From the middle of
// the screen, the potions start 125 to the left (400 - 125 = 275, 640 - 125 = 515) and the
// abilities 13 to the right (413 and 653). The weapon column ends 10 from the right edge and, at
// the larger size, 24 from the bottom.
TEST_F(NoJogo, as_pecas_ficam_nos_cantos_da_tela) {
    comecar({800, 600});
    EXPECT_EQ(hud->grupo_das_pocoes()->get_global_rect().position.x, 275.0);
    EXPECT_EQ(hud->grupo_das_habilidades()->get_global_rect().position.x, 413.0);
    EXPECT_EQ(hud->coluna_da_arma()->get_global_rect().end().x, 790.0);
    EXPECT_EQ(hud->grupo_das_pocoes()->get_global_rect().end().y, 576.0);
    EXPECT_EQ(hud->barras()->get_global_rect().position, (Vector2{10, 10}));
    EXPECT_EQ(hud->botoes_do_sistema()->get_global_rect().end().x, 790.0);
    // The right edge is 658 + 132 = 790, in line with the system buttons. The bottom is 58 + 132 =
    // 190, and the clock starts 6 below it.
    EXPECT_EQ(hud->minimapa()->get_global_rect(), (engine::Rect2{{658, 58}, {132, 132}}));
    EXPECT_EQ(hud->relogio()->get_global_rect().position, (Vector2{658, 196}));
    EXPECT_EQ(hud->painel_do_alvo()->get_global_rect().position, (Vector2{310, 10}));

    gui->set_viewport_size({1280, 720});
    // The new size reaches the rectangles when the tree takes a step, so reading them sooner could
    // give the old layout.
    p.passos(1);
    EXPECT_EQ(hud->grupo_das_pocoes()->get_global_rect().position.x, 515.0);
    EXPECT_EQ(hud->grupo_das_habilidades()->get_global_rect().position.x, 653.0);
    EXPECT_EQ(hud->coluna_da_arma()->get_global_rect().end(), (Vector2{1270, 696}));
    EXPECT_EQ(hud->minimapa()->get_global_rect().position, (Vector2{1138, 58}));
}

TEST_F(NoJogo, as_pocoes_mostram_o_total_e_se_usam_por_clique_e_tecla) {
    comecar();
    esvaziar_mochila();
    auto mana = std::make_shared<ConsumableData>();
    mana->restores_mana = 30;
    mana->stackable = true;
    // With two to a stack, the four potions can't share one slot of the backpack. The HUD must
    // still show them as one kind, with the total of 4.
    mana->max_stack = 2;
    mana->icon = "assets/items/mana_potion.png";
    jogador->inventory()->add(mana, 4);  // two stacks
    // One kind takes one entry, the backpack index of its first stack. It's 0 because the backpack
    // was emptied beforehand.
    EXPECT_EQ(hud->pocoes_escolhidas(), (std::vector<int64_t>{0}));
    EXPECT_EQ(dynamic_cast<const engine::Label*>(hud->slot_de_pocao(0)->get_child(1))->get_text(), "4");
    EXPECT_EQ(dynamic_cast<const engine::Label*>(hud->slot_de_pocao(1)->get_child(1))->get_text(), "");

    // Mana is brought to zero so that the potion has something to restore when it's used.
    jogador->stats()->mana = 0;
    tecla(SDL_SCANCODE_4);  // quick_slot_2: empty, nothing
    EXPECT_EQ(jogador->inventory()->count_of(mana.get()), 4);
    clicar(meio(*hud->slot_de_pocao(0)));
    EXPECT_EQ(jogador->inventory()->count_of(mana.get()), 3);
    EXPECT_EQ(dynamic_cast<const engine::Label*>(hud->slot_de_pocao(0)->get_child(1))->get_text(), "3");
}

// Covers two states in which the slots must not act: a HUD that was never bound to a player, and a
// bound one while the HUD is being edited. The count of the first backpack item shows whether
// anything was used, so the starting backpack must have an item in slot 0.
TEST_F(NoJogo, os_cliques_nada_fazem_antes_do_bind_nem_na_edicao) {
    comecar();
    auto solto = std::make_unique<Hud>();
    Hud* sem_jogador = main->ui()->add_child(std::move(solto));
    p.passos(1);
    const int64_t antes = jogador->inventory()->count_of(jogador->inventory()->slot_at(0)->item.get());
    sem_jogador->_usar_atalho(0);
    sem_jogador->_usar_arma();
    sem_jogador->_usar_habilidade(0);
    GameState::de(*hud)->editing_hud = true;
    // Editing has to block both ways in, the handler called directly and the key that leads to it.
    hud->_usar_atalho(0);
    tecla(SDL_SCANCODE_3);
    EXPECT_EQ(jogador->inventory()->count_of(jogador->inventory()->slot_at(0)->item.get()), antes);
    GameState::de(*hud)->editing_hud = false;
    // Binding to no player is refused with a message in the log, which p.disse looks for.
    sem_jogador->bind(nullptr);
    EXPECT_TRUE(p.disse(Hud::JOGADOR_INVALIDO));
}

// The stance sits in ability slot 0 and the spell in slot 1. An active stance is marked by its
// text alone, without the cover that a waiting spell gets.
TEST_F(NoJogo, postura_ligada_mostra_on_e_a_espera_conta_para_cima) {
    comecar();
    const std::shared_ptr<const SpellData> magia = postura_e_magia();
    ASSERT_TRUE(magia);
    LoadoutComponent& lo = *jogador->loadout();
    jogador->stance()->ativar();
    p.passos(1);
    EXPECT_EQ(hud->estado_da_habilidade(0)->get_text(), "ON");
    EXPECT_FALSE(hud->capa_da_habilidade(0)->is_visible());
    EXPECT_EQ(hud->slot_de_habilidade(1)->get_tooltip_text(), magia->display_name + "   [E]");

    jogador->spells()->definir_esperas({{magia->id, 0.4}});
    p.passos(1);
    EXPECT_TRUE(hud->capa_da_habilidade(1)->is_visible());
    // The wait is rounded up, 0.4 to "1", so a spell that isn't ready yet doesn't read as 0.
    EXPECT_EQ(hud->estado_da_habilidade(1)->get_text(), "1");
    // An empty set of waits ends the spell's wait at once, without letting the time run out.
    jogador->spells()->definir_esperas({});
    p.passos(1);
    EXPECT_FALSE(hud->capa_da_habilidade(1)->is_visible());
    EXPECT_EQ(hud->estado_da_habilidade(1)->get_text(), "");

    // An empty slot asks for the abilities page.
    lo.esvaziar(1);
    int pedidas = 0;
    EventBus::de(*hud)->habilidades_pedidas.connect([&pedidas] { ++pedidas; });
    clicar(meio(*hud->slot_de_habilidade(1)));
    EXPECT_EQ(pedidas, 1);
}

// Goes through the weapon slot's three outcomes: nothing suitable in the backpack, a weapon
// equipped, and a weapon refused. The choice goes by power, so the refused wand is tried although
// the one in hand could be worn.
TEST_F(NoJogo, o_clique_na_arma_equipa_a_mais_forte_da_mochila) {
    comecar();
    // Unequipping comes before the emptying, so that a weapon it puts in the backpack is cleared
    // away too.
    jogador->equipment()->unequip(EquipmentData::Slot::WEAPON);
    esvaziar_mochila();
    ItemRegistry& itens = Definitions::of(p.tree).items();
    const auto aprendiz = itens.item("apprentice_wand");
    const auto cristal = itens.item("crystal_wand");  // power 10, from level 20
    ASSERT_TRUE(aprendiz && cristal);

    clicar(meio(*hud->slot_da_arma()));
    ASSERT_NE(hud->aviso(), nullptr);
    EXPECT_EQ(hud->aviso()->get_text(), UiLocale::render("TEXT_YOU_DON_T_HAVE_A_WEAPON_OF_THIS_TYPE"));
    EXPECT_EQ(hud->slot_da_arma()->get_tooltip_text(), UiLocale::text("TEXT_NO_S_WEAPON", engine::Variant::array({"wand"})));

    jogador->inventory()->add(aprendiz);
    jogador->inventory()->add(aprendiz);
    ASSERT_EQ(jogador->inventory()->count_of(aprendiz.get()), 2) << "two pieces of equal power";
    // Asked before the click, since afterwards the same question would find the wand that is left.
    // Between two of equal power the click must empty exactly this slot.
    const int64_t primeira = EscolhaDosSlots::arma_da_mochila(*jogador->inventory(), "wand");
    clicar(meio(*hud->slot_da_arma()));
    EXPECT_EQ(jogador->equipment()->item_in(EquipmentData::Slot::WEAPON), aprendiz);
    const ItemStack* tirada = jogador->inventory()->slot_at(primeira);
    EXPECT_TRUE(!tirada || tirada->empty()) << "the first one was taken";
    EXPECT_EQ(jogador->inventory()->count_of(aprendiz.get()), 1);
    EXPECT_TRUE(engine::as_bool(hud->slot_da_arma()->get_meta(UiKit::META_EQUIPADO)).value_or(false));

    jogador->inventory()->add(cristal);
    clicar(meio(*hud->slot_da_arma()));
    // The stronger wand needs level 20, which the player doesn't have. The refusal must leave the
    // old weapon in hand and lose neither wand.
    EXPECT_EQ(jogador->equipment()->item_in(EquipmentData::Slot::WEAPON), aprendiz);
    EXPECT_EQ(jogador->inventory()->count_of(cristal.get()), 1) << "refused: the piece is back in the backpack";
    // A refusal needs its own message, because the player does have a weapon of this type.
    EXPECT_NE(hud->aviso()->get_text(), UiLocale::render("TEXT_YOU_DON_T_HAVE_A_WEAPON_OF_THIS_TYPE"));
}

TEST_F(NoJogo, o_rotulo_da_tecla_segue_a_nova_ligacao) {
    comecar();
    // The labels are given a moment to take up the bindings; the same wait follows the change
    // below.
    segundos(0.2);
    Settings* s = Settings::de(*hud);
    const std::string z = "tecla:" + std::to_string(SDL_SCANCODE_Z);
    EXPECT_EQ(hud->rotulo_da_tecla(Acoes::QUICK_SLOT_1)->get_text(),
              s->nome_do_atalho("tecla:" + std::to_string(SDL_SCANCODE_3)));
    // An empty string is the success result; anything else means the binding was refused.
    ASSERT_EQ(s->definir_atalho(std::string(Acoes::QUICK_SLOT_1), z), "");
    segundos(0.2);
    EXPECT_EQ(hud->rotulo_da_tecla(Acoes::QUICK_SLOT_1)->get_text(), s->nome_do_atalho(z));
    // The neighbouring label must keep its own key, so a rebinding changes only the action it
    // names.
    EXPECT_EQ(hud->rotulo_da_tecla(Acoes::ABILITY_SLOT_1)->get_text(),
              s->nome_do_atalho("tecla:" + std::to_string(SDL_SCANCODE_1)));
}

// The second notice has to get its full time. It's still opaque 1.15 s after it was asked for,
// partly faded at 1.45 s and gone at 1.75 s. The first began a second earlier, so a fade of its
// own left running would be over by the first check, at 2.15 s on its count.
TEST_F(NoJogo, dois_avisos_um_segundo_apartados) {
    comecar();
    EventBus& bus = *EventBus::de(*hud);
    bus.aviso_pedido.emit("TEXT_MAP");
    segundos(1.0);
    bus.aviso_pedido.emit("Lirien");
    EXPECT_EQ(hud->aviso()->get_text(), "Lirien");
    segundos(1.15);
    EXPECT_FLOAT_EQ(hud->aviso()->get_opacity(), 1.0f) << "the first fade never cuts the second short";
    segundos(0.3);
    EXPECT_LT(hud->aviso()->get_opacity(), 1.0f);
    EXPECT_GT(hud->aviso()->get_opacity(), 0.0f);
    segundos(0.3);
    EXPECT_FLOAT_EQ(hud->aviso()->get_opacity(), 0.0f);
}

// Only the announcement takes the place of the region's name; the skull banner leaves it visible.
// When the announcement ends, the name returns and the replaced skull banner doesn't.
TEST_F(NoJogo, o_anuncio_esconde_a_regiao_e_substitui_a_caveira) {
    comecar();
    EventBus& bus = *EventBus::de(*hud);
    EXPECT_TRUE(hud->rotulo_da_regiao()->is_visible());
    bus.global_event.emit({{"categoria", FaixaGlobal::CAVEIRA_NEGRA}, {"player", "Lirien"}});
    EXPECT_TRUE(hud->faixa()->mostrando());
    EXPECT_FALSE(hud->faixa()->e_anuncio());
    EXPECT_TRUE(hud->rotulo_da_regiao()->is_visible());

    bus.global_event.emit({{"categoria", FaixaGlobal::ANUNCIO}, {"text", "Servidor reinicia <b>já</b>"}});
    EXPECT_TRUE(hud->faixa()->e_anuncio());
    // The text is shown as it came, tags included, so an announcement can't format itself.
    EXPECT_EQ(hud->faixa()->texto_do_anuncio()->get_text(), "Servidor reinicia <b>já</b>");
    EXPECT_FALSE(hud->rotulo_da_regiao()->is_visible());
    // No duration was given, so the default applies: still up at 14.8 s and gone by 15.4 s.
    segundos(14.8);
    EXPECT_FALSE(hud->rotulo_da_regiao()->is_visible());
    EXPECT_TRUE(hud->faixa()->mostrando());
    segundos(0.6);
    EXPECT_TRUE(hud->rotulo_da_regiao()->is_visible());
    EXPECT_FALSE(hud->faixa()->mostrando());

    // An unknown category is ignored and doesn't bring up an empty banner.
    bus.global_event.emit({{"categoria", "OUTRA_COISA"}});
    EXPECT_FALSE(hud->faixa()->mostrando());
}

// The announcement asks for a width of 700 and the skull for 500. A resize must work the width out
// again for the banner that is showing, so going to 1024 keeps 700. On a screen 400 wide the skull
// no longer fits and gets 400 - 24 = 376.
TEST_F(NoJogo, redimensionar_durante_o_anuncio_mantem_a_largura_do_anuncio) {
    comecar({1280, 720});
    EventBus& bus = *EventBus::de(*hud);
    bus.global_event.emit({{"categoria", FaixaGlobal::ANUNCIO}, {"text", "Oi"}, {"duration", 5}});
    EXPECT_EQ(hud->faixa()->faixa()->get_custom_minimum_size().x, 700.0);
    gui->set_viewport_size({1024, 600});
    p.passos(1);
    EXPECT_EQ(hud->faixa()->faixa()->get_custom_minimum_size().x, 700.0);
    bus.global_event.emit({{"categoria", FaixaGlobal::CAVEIRA_NEGRA}, {"player", "Lirien"}});
    EXPECT_EQ(hud->faixa()->faixa()->get_custom_minimum_size().x, 500.0);
    gui->set_viewport_size({400, 600});
    p.passos(1);
    EXPECT_EQ(hud->faixa()->faixa()->get_custom_minimum_size().x, 376.0);
}

// ui_modal_changed must follow real changes only: closing a closed map says nothing, and each
// opening or closing says one thing. The button, the M key and Escape all have to keep to this,
// hence the exact list of four at the end.
TEST_F(NoJogo, o_mapa_do_mundo_abre_e_fecha_pelo_botao_e_pela_tecla) {
    comecar();
    std::vector<bool> avisos;
    EventBus::de(*hud)->ui_modal_changed.connect([&avisos](bool v) { avisos.push_back(v); });
    WorldMap& mapa = *hud->mapa_do_mundo();
    mapa.fechar();
    EXPECT_TRUE(avisos.empty());
    clicar(meio(*hud->botao_do_mapa()));
    EXPECT_TRUE(mapa.aberto());
    tecla(SDL_SCANCODE_M);
    EXPECT_FALSE(mapa.aberto()) << "the window takes its own toggle_map";
    tecla(SDL_SCANCODE_M);
    EXPECT_TRUE(mapa.aberto());
    tecla(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(mapa.aberto());
    EXPECT_EQ(avisos, (std::vector<bool>{true, false, true, false}));
}

TEST_F(NoJogo, o_minimapa_mostra_o_mapa_inicial_e_anda_ao_clique) {
    comecar();
    MiniMap& mini = *hud->minimapa();
    ASSERT_TRUE(mini.textura_do_mapa());
    // These figures describe the starting map, so an edit to that map's area, gates or points of
    // interest has to be carried over here.
    EXPECT_EQ(mini.area_do_mapa().size, (engine::Vector2i{120, 90}));
    EXPECT_EQ(mini.portoes().size(), 5u);
    EXPECT_EQ(mini.pontos_de_interesse.size(), 6u);
    EXPECT_NE(hud->rotulo_da_regiao()->get_text(), "");
    const Vector2 centro = meio(mini);
    // Two points near the centre are tried, one to the right and one below, since the ground on
    // one side may be blocked. The second is tried only if the first is refused, and one accepted
    // walk is enough.
    EXPECT_TRUE(mini.andar_ate_o_pixel(mini.get_local_mouse_position(centro) + Vector2{6, 0}) ||
                mini.andar_ate_o_pixel(mini.get_local_mouse_position(centro) + Vector2{0, 6}));
}

}  // namespace
