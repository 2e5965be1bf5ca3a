// The HUD of clients on a real dedicated server: `quorim --servidor` runs
// as a child process on a port of its own over a temporary user folder, and
// each client is the game's own client road ("--entrar=") in a tree of this
// process, with a `Gui` over its input as the program has, driven by
// synthetic mouse, key and text events.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_log.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/monster_data.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/player_menu_hit.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/main/main.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/faixa_global.hpp"
#include "src/ui/hud/fala_personagem.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/party_panel.hpp"
#include "src/ui/hud/pvp_button.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/jogo_no_servidor.hpp"

namespace {

using cliente_na_estrada::ClienteInteiro;
using cliente_na_estrada::Conta;
using cliente_na_estrada::JogoNoServidor;
using engine::Variant;

constexpr engine::Vector2i TELA{800, 600};
constexpr engine::Vector2i TELA_LARGA{1280, 720};

std::string texto_da_barra(const engine::Control& barra) {
    return dynamic_cast<const engine::Label*>(barra.get_child(0)->get_child(1))->get_text();
}
std::string fracao(int64_t atual, int64_t maximo) { return std::to_string(atual) + " / " + std::to_string(maximo); }
Hud* hud_de(const ClienteInteiro& c) { return c.main()->ui()->get_node_as<Hud>(Hud::NOME); }

// Where `mundo` shows on the client's screen of 800 × 600.
engine::Vector2 na_tela(ClienteInteiro& c, engine::Vector2 mundo) {
    engine::Camera2D* camera = c.main()->camera();
    camera->set_viewport_size({static_cast<double>(TELA.x), static_cast<double>(TELA.y)});
    camera->reset_smoothing();
    return camera->get_canvas_transform().xform(mundo);
}

// A point of a character's head as it is drawn, where a click opens the
// player menu: the first opaque pixel of the head's place in the frame
// picture, through the sprite's centring, mirroring and offset. The body's
// position when the head shows nothing.
engine::Vector2 cabeca_de(const Player& p) {
    const CharacterClass* classe = p.character_class_data.get();
    const engine::Rect2 cabeca = PlayerMenuHit::head_rect(classe, p.visual());
    const engine::AnimatedSprite2D& s = *p.visual()->sprite.get();
    const engine::Vector2 quadro = s.shown_region().size;
    for (double y = std::floor(cabeca.position.y); y < cabeca.position.y + cabeca.size.y; y += 1.0) {
        for (double x = std::floor(cabeca.position.x); x < cabeca.position.x + cabeca.size.x; x += 1.0) {
            engine::Vector2 ponto{s.is_flipped_h() ? quadro.x - x - 0.5 : x + 0.5,
                                  s.is_flipped_v() ? quadro.y - y - 0.5 : y + 0.5};
            if (s.is_centered()) {
                ponto -= quadro / 2.0;
            }
            const engine::Vector2 mundo = s.get_global_transform().xform(ponto + s.get_offset());
            if (PlayerMenuHit::contains(classe, p.visual(), true, mundo)) {
                return mundo;
            }
        }
    }
    return Grid::posicao_visual_de(&p);
}

// The client's screen at both sizes with the HUD laid out for each, as
// "<nome>_<w>x<h>.png" in the test's output folder; back at 800 × 600 after.
void fotos(ClienteInteiro& c, const std::filesystem::path& saida, const std::string& nome) {
    EXPECT_TRUE(c.esperar([&] { return hud_de(c)->minimapa()->textura_do_mapa() != nullptr; })) << "no minimap picture";
    for (const engine::Vector2i tela : {TELA, TELA_LARGA}) {
        c.gui->set_viewport_size({static_cast<double>(tela.x), static_cast<double>(tela.y)});
        c.passo();
        cliente_na_estrada::fotografar(c.tree, c.fs, *c.main(), tela,
                                       saida / (nome + "_" + std::to_string(tela.x) + "x" + std::to_string(tela.y) +
                                                ".png"));
    }
    c.gui->set_viewport_size({static_cast<double>(TELA.x), static_cast<double>(TELA.y)});
    c.passo();
}

// Types a line into the chat box as a player does: a click into its field,
// the text, Enter.
void dizer(ClienteInteiro& c, const std::string& linha) {
    CaixaDeConversa& caixa = *hud_de(c)->conversa();
    c.clicar(*caixa.campo());
    c.digitar(linha);
    c.tecla(engine::keys::RETURN);
}

// Ana alone on the server, which names her account its owner.
class HudNoServidor : public ::testing::Test {
protected:
    void SetUp() override {
        jogo = std::make_unique<JogoNoServidor>();
        ASSERT_TRUE(jogo->criar({&ana_conta}));
        ASSERT_TRUE(jogo->ligar({{Servidor::VARIAVEL_DO_DONO, ana_conta.email()}}));
        ana = jogo->entrar(ana_conta, "ana");
        ASSERT_NE(ana, nullptr);
    }
    void TearDown() override {
        ana.reset();
        jogo.reset();
    }

    Conta ana_conta{"sub-ana", "Ana"};
    std::unique_ptr<JogoNoServidor> jogo;
    std::unique_ptr<ClienteInteiro> ana;
};

TEST_F(HudNoServidor, the_bars_show_the_servers_values_and_the_pvp_button_is_answered) {
    ClienteInteiro& a = *ana;
    Hud* hud = hud_de(a);
    ASSERT_NE(hud, nullptr) << "the client road makes the HUD";
    const StatsComponent& stats = *a.eu()->stats();
    // The own state from the server fills the bars.
    ASSERT_TRUE(a.esperar([&] {
        return stats.max_health() > 1 && texto_da_barra(*hud->barra_de_vida()) == fracao(stats.health, stats.max_health());
    })) << texto_da_barra(*hud->barra_de_vida());

    // A click on the swords asks the server for the next mode; its answer
    // ends the wait and the button shows the mode the server set.
    auto* botao = dynamic_cast<PvpButton*>(hud->find_child(PvpButton::NOME));
    ASSERT_NE(botao, nullptr);
    auto respostas = std::make_shared<std::vector<Variant>>();
    a.rede->social_respondeu.connect([respostas](const Variant& r) { respostas->push_back(r); });
    const int antes = botao->modo_mostrado();
    a.clicar(*botao);
    EXPECT_EQ(botao->pedidos_feitos(), 1);
    EXPECT_NE(botao->pendente(), -1);
    ASSERT_TRUE(a.esperar([&] {
        for (const Variant& r : *respostas) {
            if (engine::read_text(r, "o_que") == "pvp_mode_changed") {
                return botao->pendente() == -1;
            }
        }
        return false;
    })) << "the server answers the request";
    EXPECT_NE(botao->modo_mostrado(), antes);
    EXPECT_EQ(static_cast<int>(a.eu()->pvp().mode), botao->modo_mostrado());
}

TEST_F(HudNoServidor, a_click_on_the_minimap_walks_the_body_on_the_server) {
    ClienteInteiro& a = *ana;
    Hud* hud = hud_de(a);
    ASSERT_NE(hud, nullptr);
    MiniMap& mini = *hud->minimapa();
    ASSERT_TRUE(a.esperar([&] { return mini.textura_do_mapa() != nullptr; }));
    // The minimap is centred on the body: a few pixels to its right is a
    // cell a few steps away, which only the server's walk can reach.
    const engine::Vector2 centro = mini.get_global_rect().position + mini.get_size() * 0.5;
    const engine::Vector2 ponto = centro + engine::Vector2{6, 0};
    const engine::Vector2i inicio = Grid::celula_logica_de(a.eu());
    const engine::Vector2i alvo = mini.celula_no_pixel(mini.get_local_mouse_position(ponto));
    ASSERT_NE(alvo, inicio);
    a.clicar(ponto);
    EXPECT_TRUE(a.esperar([&] { return Grid::celula_logica_de(a.eu()) == alvo; }))
        << "from " << inicio.x << "," << inicio.y << " to " << alvo.x << "," << alvo.y << ", at "
        << Grid::celula_logica_de(a.eu()).x << "," << Grid::celula_logica_de(a.eu()).y;
}

// The starter kit's first ability (a spell) in slot 1 and its potions: a
// click on the spell's slot reaches the server, whose own state brings the
// cooldown back under the cover, and a click on the mana potion is spent
// there and gives back the mana the spell took.
TEST_F(HudNoServidor, clicked_ability_and_potion_slots_reach_the_server_and_the_cooldown_shows) {
    ClienteInteiro& a = *ana;
    Hud& hud = *hud_de(a);
    const StatsComponent& stats = *a.eu()->stats();
    const InventoryComponent& mochila = *a.eu()->inventory();
    // The potion slots hold what the backpack holds; find the mana one.
    int pocao_de_mana = -1;
    ASSERT_TRUE(a.esperar([&] {
        const std::vector<int64_t>& escolhidos = hud.pocoes_escolhidas();
        for (std::size_t i = 0; i < escolhidos.size(); ++i) {
            const ItemStack* pilha = mochila.slot_at(escolhidos[i]);
            if (pilha && !pilha->empty() && pilha->item->id == "mana_potion") {
                pocao_de_mana = static_cast<int>(i);
            }
        }
        return pocao_de_mana >= 0 && stats.max_mana() > 0 && stats.mana == stats.max_mana();
    })) << "the starter kit's potions never came";
    const ItemStack* pilha = mochila.slot_at(hud.pocoes_escolhidas()[static_cast<std::size_t>(pocao_de_mana)]);
    const std::shared_ptr<const ItemData> mana = pilha->item;
    const int64_t pocoes = mochila.count_of(mana.get());
    ASSERT_FALSE(hud.capa_da_habilidade(0)->is_visible());

    const int64_t mana_cheia = stats.mana;
    a.clicar(*hud.slot_de_habilidade(0));
    ASSERT_TRUE(a.esperar([&] { return hud.capa_da_habilidade(0)->is_visible() && stats.mana < mana_cheia; }))
        << "the server never cast the spell";
    const std::string resta = hud.estado_da_habilidade(0)->get_text();
    ASSERT_FALSE(resta.empty());
    EXPECT_GT(std::stoi(resta), 0) << "the seconds left show under the cover";
    EXPECT_EQ(texto_da_barra(*hud.barra_de_mana()), fracao(stats.mana, stats.max_mana()));
    fotos(a, jogo->m.saida, "espera");

    const int64_t mana_gasta = stats.mana;
    a.clicar(*hud.slot_de_pocao(pocao_de_mana));
    EXPECT_EQ(mochila.count_of(mana.get()), pocoes) << "a client spends nothing itself";
    ASSERT_TRUE(a.esperar([&] { return mochila.count_of(mana.get()) == pocoes - 1 && stats.mana > mana_gasta; }))
        << "the server never used the potion";
    ASSERT_TRUE(a.esperar([&] { return texto_da_barra(*hud.barra_de_mana()) == fracao(stats.mana, stats.max_mana()); }));

    // The cover goes once the server's wait is over.
    EXPECT_TRUE(a.esperar([&] { return !hud.capa_da_habilidade(0)->is_visible(); }));
    EXPECT_EQ(hud.estado_da_habilidade(0)->get_text(), "");
}

// Out of the town's east gate, among the rats: a click on one makes it the
// target, and the panel follows the health the server gives it.
TEST_F(HudNoServidor, the_target_panel_follows_a_monsters_health_from_the_server) {
    ClienteInteiro& a = *ana;
    Hud& hud = *hud_de(a);
    const auto ir = [&](engine::Vector2i casa) {
        int passos = 0;
        // A rat that steps into the route stops the walk short: again each second.
        return a.esperar([&] {
            if (passos++ % 60 == 0) {
                a.rede->pedir_andar(casa);
            }
            return Grid::celula_logica_de(a.eu()) == casa;
        });
    };
    ASSERT_TRUE(ir({56, 39})) << "the east gate";
    ASSERT_TRUE(ir({58, 40})) << "the field";
    Monster* rato = nullptr;
    ASSERT_TRUE(a.esperar([&] {
        int melhor = 6;
        for (const auto& [id, espelhado] : a.espelho()->corpos()) {
            auto* r = dynamic_cast<Monster*>(espelhado.corpo.get());
            const int d = r ? static_cast<int>(Grid::distancia(Grid::celula_logica_de(a.eu()), Grid::celula_logica_de(r)))
                            : melhor;
            if (r && r->data && r->data->id == "rat" && r->is_alive() && r->stats->health == r->stats->max_health() &&
                d < melhor) {
                rato = r;
                melhor = d;
            }
        }
        return rato != nullptr;
    })) << "no rat near the field";
    ASSERT_FALSE(hud.painel_do_alvo()->is_visible());
    a.clicar(na_tela(a, Grid::posicao_visual_de(rato)));
    ASSERT_TRUE(hud.painel_do_alvo()->is_visible()) << "the click makes the rat the target";
    EXPECT_EQ(hud.nome_do_alvo()->get_text(), rato->display_name());
    EXPECT_EQ(texto_da_barra(*hud.barra_do_alvo()), fracao(rato->stats->max_health(), rato->stats->max_health()));
    engine::WeakRef<Monster> vivo(rato);
    bool ferido = false;
    ASSERT_TRUE(a.esperar([&] {
        if (!vivo || !vivo->is_alive()) {
            return ferido;  // the panel followed it down
        }
        const StatsComponent& s = *vivo->stats;
        ferido = ferido || (s.health < s.max_health() && texto_da_barra(*hud.barra_do_alvo()) ==
                                                             fracao(s.health, s.max_health()));
        return ferido;
    })) << "the target's bar never followed the server's blows";
    fotos(a, jogo->m.saida, "alvo");
}

// "/m" typed by the owner is an announcement for everyone: it shows as the
// red banner and hides the region label for its duration.
TEST_F(HudNoServidor, the_owners_announcement_shows_as_a_banner) {
    ClienteInteiro& a = *ana;
    Hud& hud = *hud_de(a);
    FaixaGlobal& faixa = *hud.faixa();
    ASSERT_FALSE(faixa.mostrando());
    dizer(a, "/m Servidor reinicia <b>logo</b>");
    ASSERT_TRUE(a.esperar([&] { return faixa.mostrando(); })) << "no announcement came";
    EXPECT_TRUE(faixa.e_anuncio());
    EXPECT_EQ(faixa.texto_do_anuncio()->get_text(), "Servidor reinicia <b>logo</b>") << "shown as typed";
    EXPECT_FALSE(hud.rotulo_da_regiao()->is_visible());
    fotos(a, jogo->m.saida, "anuncio");
}

// Ana and Bia, signed in one after the other, each with a HUD of her own,
// in the world once each sees the other, named.
class AnaEBia : public ::testing::Test {
protected:
    AnaEBia(Conta a, Conta b) : ana_conta(std::move(a)), bia_conta(std::move(b)) {}
    void SetUp() override {
        jogo = std::make_unique<JogoNoServidor>();
        ASSERT_TRUE(jogo->criar({&ana_conta, &bia_conta}));
        ASSERT_TRUE(jogo->ligar());
        ana = jogo->entrar(ana_conta, "ana");
        ASSERT_NE(ana, nullptr);
        bia = jogo->entrar(bia_conta, "bia", {ana.get()});
        ASSERT_NE(bia, nullptr);
        ASSERT_TRUE(rodar([&] {
            const Player* de_a = bia_vista_por_ana();
            const Player* de_b = ana_vista_por_bia();
            return de_a && de_b && de_a->display_name() == "Bia" && de_b->display_name() == "Ana";
        })) << "the two never saw each other";
    }
    void TearDown() override {
        bia.reset();
        ana.reset();
        jogo.reset();
    }
    template <class Cond>
    bool rodar(Cond pronto) {
        return cliente_na_estrada::esperar({ana.get(), bia.get()}, pronto);
    }
    Player* bia_vista_por_ana() const { return dynamic_cast<Player*>(ana->espelho()->corpo_de(bia->rede->meu_id)); }
    Player* ana_vista_por_bia() const { return dynamic_cast<Player*>(bia->espelho()->corpo_de(ana->rede->meu_id)); }

    Conta ana_conta;
    Conta bia_conta;
    std::unique_ptr<JogoNoServidor> jogo;
    std::unique_ptr<ClienteInteiro> ana;
    std::unique_ptr<ClienteInteiro> bia;
};

// Both new at the starting point.
class HudSocialNoServidor : public AnaEBia {
protected:
    HudSocialNoServidor() : AnaEBia({"sub-ana", "Ana"}, {"sub-bia", "Bia"}) {}

    // Ana clicks Bia's head and waits for the menu to name her from "quem".
    bool abrir_o_menu_de_bia() {
        MenuDoJogador& menu = *hud_de(*ana)->menu_do_jogador();
        ana->clicar(na_tela(*ana, cabeca_de(*bia_vista_por_ana())));
        if (!rodar([&] { return menu.aberto(); }) || menu.id() != bia->rede->meu_id) {
            ADD_FAILURE() << "the click on Bia's head opened no menu for her";
            return false;
        }
        return rodar([&] { return menu.titulo()->get_text() == "Bia"; });
    }
};

// The kick buttons and member rows a party panel shows.
struct Linhas {
    std::vector<std::string> nomes;
    int expulsar = 0;
};
Linhas linhas_de(const PartyPanel& painel) {
    Linhas l;
    for (engine::Node* n : painel.membros()->find_children("*", true)) {
        if (n->is_queued_for_deletion() || (n->get_parent() && n->get_parent()->is_queued_for_deletion())) {
            continue;
        }
        if (n->get_name() == "Nome") {
            l.nomes.push_back(dynamic_cast<engine::Label*>(n)->get_text());
        } else if (n->get_name() == "Expulsar") {
            ++l.expulsar;
        }
    }
    return l;
}
bool tingida(const Player& p) {
    const NamePlate* placa = p.placa();
    return placa && placa->rotulo()->get_modulate() == PartyPanel::COR;
}

TEST_F(HudSocialNoServidor, a_party_invitation_from_the_menu_accepted_in_the_popup_shows_on_both_panels) {
    ASSERT_TRUE(abrir_o_menu_de_bia()) << "the menu never named Bia";
    MenuDoJogador& menu = *hud_de(*ana)->menu_do_jogador();
    EXPECT_EQ(menu.linha_do_nivel()->get_text(), UiLocale::text("TEXT_LEVEL_D_NEARBY_PLAYER", Variant::array({1})));
    fotos(*ana, jogo->m.saida, "menu");
    ana->clicar(*menu.botao_convidar());

    PartyPanel& de_bia = *hud_de(*bia)->painel_do_grupo();
    ASSERT_TRUE(rodar([&] { return de_bia.convite() != nullptr && de_bia.convite()->is_visible(); }))
        << "Bia's popup never showed";
    fotos(*bia, jogo->m.saida, "convite");
    auto* aceitar = dynamic_cast<engine::Button*>(de_bia.convite()->find_child("Aceitar", true));
    ASSERT_NE(aceitar, nullptr);
    bia->clicar(*aceitar);

    PartyPanel& de_ana = *hud_de(*ana)->painel_do_grupo();
    ASSERT_TRUE(rodar([&] { return linhas_de(de_ana).nomes.size() == 2 && linhas_de(de_bia).nomes.size() == 2; }))
        << "the party never reached both panels";
    // The leader, starred, kicks; the member does not.
    const Linhas la = linhas_de(de_ana);
    const Linhas lb = linhas_de(de_bia);
    EXPECT_EQ(la.nomes, lb.nomes);
    EXPECT_EQ(la.expulsar, 1);
    EXPECT_EQ(lb.expulsar, 0);
    std::vector<std::string> nomes = la.nomes;
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(nomes, (std::vector<std::string>{"Bia \xC2\xB7 Lv 1", "\xE2\x98\x85 Ana \xC2\xB7 Lv 1"}));
    // Both name plates are tinted in both clients.
    ASSERT_TRUE(rodar([&] {
        return tingida(*ana->eu()) && tingida(*bia_vista_por_ana()) && tingida(*bia->eu()) && tingida(*ana_vista_por_bia());
    })) << "the name plates of the party are not tinted";
    fotos(*ana, jogo->m.saida, "grupo_ana");
    fotos(*bia, jogo->m.saida, "grupo_bia");
}

TEST_F(HudSocialNoServidor, private_and_local_chat_show_in_their_tabs_with_a_bubble_over_the_speaker) {
    CaixaDeConversa& de_ana = *hud_de(*ana)->conversa();
    CaixaDeConversa& de_bia = *hud_de(*bia)->conversa();
    dizer(*ana, "/pm \"bia\" so para ti");
    // Both ends keep the line under a private tab, titled as first spelt.
    ASSERT_TRUE(rodar([&] {
        return de_ana.aba_de("bia", true).has_value() && de_bia.aba_de("ana", true).has_value() &&
               !de_ana.historico().empty() && !de_bia.historico().empty();
    })) << "the private line never reached both";
    const std::size_t aba_de_bia = *de_bia.aba_de("ana", true);
    EXPECT_EQ(de_bia.abas()[aba_de_bia].titulo, "Ana");
    EXPECT_EQ(de_bia.nao_lidas(aba_de_bia), 0) << "the all tab shows every line: nothing is unread";
    EXPECT_EQ(de_ana.abas()[*de_ana.aba_de("bia", true)].titulo, "bia") << "the own spelling, from the echo";
    EXPECT_EQ(de_bia.historico().back().texto, "so para ti");
    EXPECT_EQ(de_bia.historico().back().canal, "privado");
    EXPECT_EQ(bia_vista_por_ana()->find_child(FalaPersonagem::NOME), nullptr) << "a private line has no bubble";

    // Bia answers on the local tab: a bubble over her in both clients.
    const std::size_t local = *de_bia.aba_de("local", false);
    bia->clicar(*de_bia.abas()[local].botao);
    ASSERT_EQ(de_bia.selecionada(), local);
    dizer(*bia, "oi de perto");
    const auto fala_em = [](const Player* p) {
        const auto* f = p ? dynamic_cast<const FalaPersonagem*>(p->find_child(FalaPersonagem::NOME)) : nullptr;
        return f ? f->texto() : std::string();
    };
    ASSERT_TRUE(rodar([&] {
        return fala_em(bia_vista_por_ana()) == "oi de perto" && fala_em(bia->eu()) == "oi de perto" &&
               de_ana.historico().back().texto == "oi de perto";
    })) << "no bubble over Bia";
    EXPECT_EQ(fala_em(ana->eu()), "") << "nothing over the hearer";
    EXPECT_EQ(de_ana.historico().back().canal, "local");
    EXPECT_EQ(de_ana.nao_lidas(*de_ana.aba_de("local", false)), 1);
    fotos(*ana, jogo->m.saida, "conversa_ana");
    fotos(*bia, jogo->m.saida, "conversa_bia");
}

TEST_F(HudSocialNoServidor, the_friend_entry_brings_the_friends_list_to_the_bus) {
    auto listas = std::make_shared<std::vector<Variant>>();
    EventBus::de(*ana->main())->amigos_chegaram.connect([listas](const Variant& l) { listas->push_back(l); });
    ASSERT_TRUE(abrir_o_menu_de_bia()) << "the menu never named Bia";
    MenuDoJogador& menu = *hud_de(*ana)->menu_do_jogador();
    ASSERT_FALSE(menu.botao_amigo()->is_disabled()) << "a name, so a friend entry";
    ana->clicar(*menu.botao_amigo());
    ASSERT_TRUE(rodar([&] {
        return std::any_of(listas->begin(), listas->end(),
                           [](const Variant& l) { return l.dump().find("Bia") != std::string::npos; });
    })) << "no friends list with Bia reached the bus";
}

// Two players of level 20 on open ground south of the town: Ana, a red
// skull with three kills already, and Bia at one hit point. Ana's fourth
// unjustified kill makes her a black skull, which the server announces to
// everyone as the framed banner.
class CaveiraNoServidor : public AnaEBia {
protected:
    static constexpr engine::Vector2i CASA_DE_ANA{40, 52};
    static constexpr engine::Vector2i CASA_DE_BIA{41, 52};

    CaveiraNoServidor()
        : AnaEBia({"sub-ana", "Ana", "knight",
                   Variant{{"classe", "knight"},
                           {"stats", {{"level", 20}}},
                           {"pvp", {{"pk", PvpState::RED}, {"kills", 3}, {"pk_remaining", 1800.0}}}},
                   CASA_DE_ANA, 20},
                  {"sub-bia", "Bia", "knight",
                   Variant{{"classe", "knight"}, {"kit_inicial_recebido", true}, {"stats", {{"level", 20}, {"health", 1}}}},
                   CASA_DE_BIA, 20}) {}
};

TEST_F(CaveiraNoServidor, a_kill_that_makes_a_black_skull_shows_the_framed_banner_on_every_client) {
    Player* vista = bia_vista_por_ana();
    ASSERT_TRUE(rodar([&] {
        return Grid::celula_logica_de(vista) == CASA_DE_BIA &&
               Grid::celula_logica_de(ana->eu()) == CASA_DE_ANA;
    })) << "the two never stood where the store put them: Ana at " << Grid::celula_logica_de(ana->eu()).x << ","
        << Grid::celula_logica_de(ana->eu()).y << ", Bia at " << Grid::celula_logica_de(bia->eu()).x << ","
        << Grid::celula_logica_de(bia->eu()).y;

    // The swords until the server sets the mode that attacks anyone.
    Hud& hud = *hud_de(*ana);
    auto* botao = dynamic_cast<PvpButton*>(hud.find_child(PvpButton::NOME));
    ASSERT_NE(botao, nullptr);
    for (int vez = 0; vez < 3 && ana->eu()->pvp().mode != PvpState::ON; ++vez) {
        ana->clicar(*botao);
        ASSERT_TRUE(rodar([&] { return botao->pendente() == -1; })) << "the server never answered the swords";
    }
    ASSERT_EQ(ana->eu()->pvp().mode, PvpState::ON);

    // In a fighting mode a click beside a player targets her.
    ana->clicar(na_tela(*ana, Grid::posicao_visual_de(vista)));
    ASSERT_TRUE(hud.painel_do_alvo()->is_visible());
    EXPECT_EQ(hud.nome_do_alvo()->get_text(), "Bia");
    for (ClienteInteiro* c : {ana.get(), bia.get()}) {
        FaixaGlobal& faixa = *hud_de(*c)->faixa();
        ASSERT_TRUE(rodar([&] { return faixa.mostrando(); })) << "no banner";
        EXPECT_FALSE(faixa.e_anuncio());
        EXPECT_NE(faixa.mensagem()->get_plain_text().find("Ana"), std::string::npos)
            << faixa.mensagem()->get_plain_text();
    }
    fotos(*ana, jogo->m.saida, "caveira_ana");
    fotos(*bia, jogo->m.saida, "caveira_bia");
}

}  // namespace
