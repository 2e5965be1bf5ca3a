/*
 * Drives the abilities tab of the character panel in a running game window and reads back what it
 * shows. The fixture opens the panel on that tab; tests then change the loadout, cooldowns, stance
 * or key bindings through the game's own objects, or click cards and slots. Messages can be read
 * straight after a click, while the cooldown and key lines follow a quarter-second refresh, so
 * tests that read those run 16 frames first. Slot indices start at 0 in code and at 1 in the
 * texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input_map.hpp"
#include "engine/ui/label.hpp"
#include "src/core/acoes.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/ui/character/character_panel.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own game window and
// loadout. The raw pointers are taken out of `j` and never deleted here.
class Habilidades : public ::testing::Test {
protected:
    Habilidades() {
        painel = j.main->painel_do_personagem();
        loadout = j.jogador->loadout();
        painel->abrir_em(CharacterPanel::ABA_HABILIDADES);
        j.quadros(2);
    }
    // The card of the ability named `nome` in the list.
    engine::Control* cartao(const std::string& id) {
        // Cards carry no id, so they are matched by position: card i shows entry i of the
        // available abilities. The result is null when the id is unknown or its card has not been
        // built.
        const auto& lista = loadout->disponiveis();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            if (lista[i]->id == id && i < painel->cartoes().size()) {
                return painel->cartoes()[i];
            }
        }
        return nullptr;
    }
    std::string no_slot(int i) const {
        // An empty slot gives a null ability; mapping it to "" lets tests compare slots as plain
        // strings.
        const auto a = loadout->no_slot(i);
        return a ? a->id : "";
    }

    teste::JanelaDeJogo j;
    CharacterPanel* painel = nullptr;
    LoadoutComponent* loadout = nullptr;
};

TEST_F(Habilidades, an_abilitys_summary_names_what_it_does) {
    auto postura = std::make_shared<StanceData>();
    // The fractions are deliberate: the summary cuts them off instead of rounding, so 20.7 reads
    // +20%, 3.9 reads 3s and a cooldown of 2.5 reads 2s.
    postura->armor_bonus_percent = 20.7;
    auto so_postura = std::make_shared<StanceData>();
    auto magia = std::make_shared<SpellData>();
    magia->damage_min = 10;
    magia->damage_max = 20;
    magia->taunts = true;
    magia->taunt_seconds = 3.9;
    magia->ticks = 3;
    magia->radius_in_tiles = 4;
    magia->mana_cost = 15;
    magia->cooldown = 2.5;
    auto no_chao = std::make_shared<SpellData>();
    no_chao->mira_no_chao = true;
    no_chao->effect_size_in_tiles = 3.0;
    no_chao->alcance_da_mira = 6;
    no_chao->cooldown = 1.0;
    struct Caso {
        const char* nome;
        const AbilityData* habilidade;
        const char* esperado;
    };
    // Fields left at their defaults add no part to the summary, which is why the bare stance gives
    // just its kind. The order of the parts is checked too, since whole strings are compared.
    const Caso casos[] = {
        {"a stance with armour", postura.get(), "Stance · +20% armor"},
        {"a stance with nothing more", so_postura.get(), "Stance"},
        {"a spell with everything", magia.get(), "10-20 dmg · taunts 3s · 3 hits · 4 SQM · 15 mana · 2s cd"},
        {"a spell aimed at a cell", no_chao.get(), "area 3x3 · aim 6 SQM · 1s cd"},
        {"no ability", nullptr, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CharacterPanel::_resumo_da_habilidade(c.habilidade), c.esperado);
    }
}

TEST_F(Habilidades, the_slot_state_follows_cooldowns_and_the_stance) {
    const auto& lista = loadout->disponiveis();
    // Both entries are indexed below, and the first must be one that can be toggled for the Active
    // and Inactive cases to apply.
    ASSERT_GE(lista.size(), 2u);
    const AbilityData* postura = lista[0].get();
    const AbilityData* magia = lista[1].get();
    ASSERT_TRUE(postura->e_alternavel());
    SpellComponent* magias = j.jogador->spells();
    StanceComponent* pose = j.jogador->stance();
    struct Caso {
        const char* nome;
        const AbilityData* habilidade;
        double espera;
        bool ativa;
        const char* esperado;
    };
    const Caso casos[] = {
        {"an empty slot", nullptr, 0, false, "Click to choose"},
        {"a spell cooling down", magia, 2.1, false, "Cooldown 3s"},
        {"a spell that is ready", magia, 0.0, false, "Ready"},
        {"the stance switched on", postura, 0.0, true, "Active"},
        {"the stance switched off", postura, 0.0, false, "Inactive"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cooldown and stance are both set again in each round, so no case inherits the state of
        // the one before it.
        magias->definir_esperas({{magia->id, c.espera}});
        if (c.ativa) {
            pose->ativar();
        } else {
            pose->desativar();
        }
        // Asked directly, with no frame run in between, so the 2.1 seconds have not ticked down.
        // The state rounds up to 3s, unlike the summary, which cuts off.
        EXPECT_EQ(painel->_estado_do_slot(c.habilidade), c.esperado);
    }
}

TEST_F(Habilidades, choosing_and_clicking_slots_fills_clears_and_refuses) {
    // The steps below rely on this starting loadout: slot 1 must be filled to be emptied, and
    // fireball must sit in slot 0 to be refused elsewhere.
    ASSERT_EQ(no_slot(0), "fireball");
    ASSERT_EQ(no_slot(1), "mana_shield");
    // A slot clicked with nothing chosen is emptied.
    j.clicar(*painel->caixa_do_slot(1));
    EXPECT_EQ(no_slot(1), "");
    EXPECT_EQ(painel->mensagem(), "Mana Shield removed from slot 2.");
    j.clicar(*painel->caixa_do_slot(1));
    EXPECT_EQ(painel->mensagem(), "Choose an ability from the list first.");

    // Choose magic missiles, then slot 2.
    j.clicar(*cartao("magic_missiles"));
    ASSERT_NE(painel->escolhida(), nullptr);
    EXPECT_NE(painel->detalhe()->get_text().find("Click a slot on the left"), std::string::npos);
    j.clicar(*painel->caixa_do_slot(1));
    EXPECT_EQ(no_slot(1), "magic_missiles");
    EXPECT_EQ(painel->escolhida(), nullptr);
    EXPECT_NE(painel->mensagem().find("in slot 2."), std::string::npos) << painel->mensagem();
    j.quadros(1);
    // The card is looked up again after the frame instead of being kept from the earlier click,
    // because a change of loadout rebuilds the list. The cast gives null both for a missing child
    // and for one that is not a label.
    auto* marca = dynamic_cast<engine::Label*>(cartao("magic_missiles")->find_child("Marca"));
    ASSERT_NE(marca, nullptr);
    EXPECT_EQ(marca->get_text(), "Slot 2");

    // Slot 1's ability refused in slot 2; the choice stays.
    j.clicar(*cartao("fireball"));
    j.clicar(*painel->caixa_do_slot(1));
    EXPECT_EQ(no_slot(1), "magic_missiles");
    EXPECT_NE(painel->escolhida(), nullptr);
    EXPECT_NE(painel->mensagem().find("already in slot 1"), std::string::npos) << painel->mensagem();
    // The chosen card pressed again clears the choice.
    j.clicar(*cartao("fireball"));
    EXPECT_EQ(painel->escolhida(), nullptr);
    EXPECT_EQ(painel->detalhe()->get_text(),
              "Select an ability, then its slot. Click an equipped slot to clear it.");
}

TEST_F(Habilidades, swapping_moves_one_ability_or_none) {
    // With only slot 0 filled, the swap has to carry the empty side across as well: fireball ends
    // in slot 1 and slot 0 becomes empty.
    loadout->esvaziar(1);
    painel->_on_trocar_slots();
    EXPECT_EQ(no_slot(0), "");
    EXPECT_EQ(no_slot(1), "fireball");
    EXPECT_EQ(painel->mensagem(), "Slots swapped.");
    loadout->esvaziar(1);
    // Clears the first swap's message, which has the same text and would otherwise satisfy the
    // check below by itself.
    painel->_show_message("");
    painel->_on_trocar_slots();
    EXPECT_EQ(painel->mensagem(), "Slots swapped.") << "two empty slots swap too";
}

TEST_F(Habilidades, the_list_is_rebuilt_only_when_what_it_shows_changes) {
    const int antes = painel->listas_feitas();
    j.quadros(60);  // four periodic refreshes
    EXPECT_EQ(painel->listas_feitas(), antes);
    loadout->esvaziar(0);
    // At 60 frames a second, 16 frames last about 0.27 seconds, just past one refresh, so exactly
    // one rebuild is expected.
    j.quadros(16);
    EXPECT_EQ(painel->listas_feitas(), antes + 1);
    // Choosing an ability rebuilds the list at once, so no frames are run before the count is
    // read.
    painel->_on_habilidade_escolhida(loadout->disponiveis()[2]);
    EXPECT_EQ(painel->listas_feitas(), antes + 2);
    EXPECT_EQ(painel->cartoes().size(), loadout->disponiveis().size());
}

TEST_F(Habilidades, cooldowns_show_at_the_quarter_second_refresh) {
    j.jogador->spells()->definir_esperas({{"fireball", 2.1}});
    j.quadros(16);
    // About 1.85 of the 2.1 seconds remain at the refresh, which rounds up to 2s; a timer that had
    // not moved would read 3s.
    EXPECT_EQ(painel->linha_de_estado(0)->get_text(), "Cooldown 2s") << "counted down a quarter second";
    j.jogador->spells()->definir_esperas({});
    j.quadros(16);
    EXPECT_EQ(painel->linha_de_estado(0)->get_text(), "Ready");
}

TEST_F(Habilidades, a_rebound_slot_key_shows_within_a_quarter_second) {
    const std::string antes = painel->linha_de_tecla(0)->get_text();
    engine::InputMap& mapa = j.p.hub->map();
    mapa.action_erase_events(Acoes::ABILITY_SLOT_1);
    constexpr int TECLA_P = 19;  // a key no action holds
    mapa.action_add_event(Acoes::ABILITY_SLOT_1, engine::InputEvent::key(TECLA_P));
    j.quadros(16);
    EXPECT_NE(painel->linha_de_tecla(0)->get_text(), antes);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check; the key's own name after it is left open.
    EXPECT_EQ(painel->linha_de_tecla(0)->get_text().rfind("Slot 1 · ", 0), 0u) << painel->linha_de_tecla(0)->get_text();
}

}  // namespace
