// The outfit page of a client on a real dedicated server: `quorim
// --servidor` runs as a child process on a port of its own over a temporary
// user folder, and two clients are the game's own client road ("--entrar=")
// in trees of this process, each with a `Gui` over its input. One player
// recolours and saves through the page; the server keeps it and the other
// player's client draws that body in the new colours.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/ui/button.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/outfits/outfits.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/character/outfit_editor.hpp"
#include "tests/src/rede/jogo_no_servidor.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"

namespace {

using cliente_na_estrada::ClienteInteiro;
using cliente_na_estrada::Conta;
using engine::Variant;

TEST(OutfitNoServidor, a_saved_outfit_is_kept_by_the_server_and_drawn_recoloured_by_the_other_client) {
    cliente_na_estrada::JogoNoServidor jogo;
    Conta conta_da_ana{.sub = "sub-ana", .nome = "Ana", .classe = "mage"};
    Conta conta_da_bia{.sub = "sub-bia", .nome = "Bia", .classe = "knight"};
    ASSERT_TRUE(jogo.criar({&conta_da_ana, &conta_da_bia}));
    ASSERT_TRUE(jogo.ligar());

    // One at a time through the sign-in, as the verifier stand-in plays one person.
    const ClienteInteiro::Como como{.tela = {1280, 720}};
    std::unique_ptr<ClienteInteiro> a = jogo.entrar(conta_da_ana, "ana", {}, como);
    ASSERT_NE(a, nullptr);
    std::unique_ptr<ClienteInteiro> b = jogo.entrar(conta_da_bia, "bia", {a.get()}, como);
    ASSERT_NE(b, nullptr);
    ClienteInteiro& ana = *a;
    ClienteInteiro& bia = *b;
    const std::vector<ClienteInteiro*> os_dois{&ana, &bia};
    const auto esperar = [&os_dois](auto pronto) { return cliente_na_estrada::esperar(os_dois, pronto); };
    const int64_t id_da_ana = ana.rede->meu_id;
    ASSERT_TRUE(esperar([&] { return dynamic_cast<Player*>(bia.espelho()->corpo_de(id_da_ana)); }))
        << "Bia's client shows Ana";

    // Ana opens her outfit page through its tab, colours the second channel
    // and saves.
    CharacterPanel* painel = ana.main()->painel_do_personagem();
    ASSERT_NE(painel, nullptr);
    painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
    ana.passo();
    ana.apontar_e_clicar(*painel->botao_da_aba(CharacterPanel::ABA_OUTFIT));
    ana.passo();
    OutfitEditor* editor = painel->outfit_editor();
    ASSERT_NE(editor, nullptr);
    const Variant antes = ana.eu()->outfit();
    ASSERT_TRUE(antes.is_object() && !antes.empty()) << "the server gave Ana her starting outfit";
    ana.apontar_e_clicar(*editor->palette_button(7));
    ana.passo();
    const Variant escolhida{{"id", engine::read_text(antes, "id")}, {"colors", {7, -1, -1, -1}}};
    ASSERT_EQ(editor->draft(), escolhida);
    ana.apontar_e_clicar(*editor->button("OutfitSave"));
    EXPECT_TRUE(editor->pending());
    EXPECT_EQ(ana.eu()->outfit(), antes) << "the client waits for the server";
    ASSERT_TRUE(esperar([&] { return !editor->pending(); }));
    EXPECT_EQ(editor->status(), "OUTFIT_SAVED");
    EXPECT_EQ(ana.eu()->outfit(), escolhida);
    EXPECT_FALSE(editor->dirty());

    // Bia's client dresses Ana's body in the saved colours.
    Player* ana_na_bia = nullptr;
    ASSERT_TRUE(esperar([&] {
        ana_na_bia = dynamic_cast<Player*>(bia.espelho()->corpo_de(id_da_ana));
        return ana_na_bia && ana_na_bia->outfit() == escolhida;
    })) << "the other client hears the new outfit";
    const CharacterVisual* visual = ana_na_bia->visual();
    ASSERT_NE(visual, nullptr);
    const engine::AnimatedSprite2D* sprite = visual->sprite.get();
    ASSERT_NE(sprite, nullptr);
    const engine::Recolor& recolor = sprite->get_recolor();
    EXPECT_TRUE(recolor.is_active());
    EXPECT_TRUE(recolor.enabled[0]);
    EXPECT_FALSE(recolor.enabled[1]);
    EXPECT_EQ(recolor.colors[0], Definitions::of(bia.tree).outfits().palette_colors()[7]);

    // The server kept it: its character store holds the new colours.
    ASSERT_TRUE(servidor_de_teste::esperar_fora([&] {
        return jogo.m.tabela("personagens.json").dump().find(escolhida["colors"].dump()) != std::string::npos;
    })) << jogo.m.tabela("personagens.json").dump();
}

}  // namespace
