// Pictures of the character window's pages, a drag in flight, the details
// dialog, the abilities page with a chosen card, and the bank and the shop,
// at the two screen sizes the windows are laid out for. They are kept as
// test artefacts for a person to look at; the checks only make sure each
// picture shows a window over the world.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/translation_server.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/npc_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/town/bank_panel.hpp"
#include "src/world/game_map/game_map.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

struct Tela {
    const char* nome;
    engine::Vector2 tamanho;
};
constexpr Tela TELAS[] = {{"1280x720", {1280, 720}}, {"800x600", {800, 600}}};

void encher(teste::JanelaDeJogo& j) {
    ItemRegistry& itens = Definitions::of(j.p.tree).items();
    InventoryComponent* mochila = j.jogador->inventory();
    for (const char* id : {"copper_ring", "leather_shield", "small_bag", "bone", "rat_tail", "dragon_ring"}) {
        mochila->add(itens.item(id), id[0] == 'b' || id[0] == 'r' ? 7 : 1);
    }
    mochila->add_gold(12345);
    j.jogador->pedidos()->depositar_ouro(2000);
    j.jogador->bank()->deposit_item(mochila, 4);
}

TEST(CharacterPanelPicture, every_page_and_the_town_panels_at_both_sizes) {
    for (const Tela& t : TELAS) {
        SCOPED_TRACE(t.nome);
        teste::JanelaDeJogo j(t.tamanho, "mage", true);
        ASSERT_TRUE(j.desenhando) << j.p.erro;
        encher(j);
        CharacterPanel* painel = j.main->painel_do_personagem();
        const std::string sufixo = std::string("_") + t.nome;
        std::string erro;
        for (std::string_view aba : {CharacterPanel::ABA_STATUS, CharacterPanel::ABA_INVENTARIO,
                                     CharacterPanel::ABA_HABILIDADES}) {
            painel->abrir_em(aba);
            j.quadros(3);
            EXPECT_TRUE(j.foto("character_" + std::string(aba) + sufixo, &erro)) << erro;
        }

        // A drag in flight: the ring held over its cell.
        painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
        j.quadros(2);
        const engine::Vector2 de = teste::JanelaDeJogo::centro(*painel->celula_da_bolsa(2));
        const engine::Vector2 para = teste::JanelaDeJogo::centro(*painel->celula_do_corpo(6));
        j.apertar(de);
        j.mover(de + engine::Vector2{12, 0});
        j.mover(para);
        j.quadros(1);
        EXPECT_TRUE(j.foto("character_drag" + sufixo, &erro)) << erro;
        j.soltar(para);
        j.quadros(2);

        // The details dialog of the shield.
        painel->_menu_item(3);
        j.quadros(2);
        EXPECT_TRUE(j.foto("character_details" + sufixo, &erro)) << erro;
        if (engine::Node* d = painel->get_node_or_null("ItemDetails")) {
            d->queue_free();
        }

        // The abilities page with a chosen card.
        painel->abrir_em(CharacterPanel::ABA_HABILIDADES);
        painel->_on_habilidade_escolhida(j.jogador->loadout()->disponiveis()[2]);
        j.quadros(2);
        EXPECT_TRUE(j.foto("character_abilities_chosen" + sufixo, &erro)) << erro;
        painel->_request_close();

        EventBus* bus = EventBus::de(*j.main);
        bus->npc_interacted.emit(j.p.mapa()->get_node_as<Npc>("Banqueiro"), j.jogador);
        j.quadros(3);
        EXPECT_TRUE(j.foto("bank" + sufixo, &erro)) << erro;
        bus->npc_interacted.emit(j.p.mapa()->get_node_as<Npc>("Mercador"), j.jogador);
        j.quadros(3);
        EXPECT_TRUE(j.foto("shop" + sufixo, &erro)) << erro;
    }
}

}  // namespace
