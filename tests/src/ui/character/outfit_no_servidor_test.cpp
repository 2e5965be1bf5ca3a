// The outfit page of a client on a real dedicated server: `quorim
// --servidor` runs as a child process on a port of its own over a temporary
// user folder, and two clients are the game's own client road ("--entrar=")
// in trees of this process, each with a `Gui` over its input. One player
// recolours and saves through the page; the server keeps it and the other
// player's client draws that body in the new colours.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/outfits/outfits.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/character/outfit_editor.hpp"
#include "tests/src/rede/cliente_na_estrada.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

namespace {

using engine::Variant;
using Relogio = std::chrono::steady_clock;

// Far above what a loaded machine needs; every wait below stops on it.
constexpr std::chrono::seconds PRAZO{60};
constexpr int64_t PASSO_MS = 16;
constexpr engine::Vector2 TELA{1280, 720};

class Cliente {
public:
    Cliente(const std::filesystem::path& jogo, const std::filesystem::path& usuario, int porta,
            uint16_t porta_do_verificador) {
        cliente_na_estrada::preparar(os, fs, tree, jogo, usuario, porta,
                                     "http://127.0.0.1:" + std::to_string(porta_do_verificador));
        hub = engine::InputHub::of(*tree.get_root());
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->set_viewport_size(TELA);
        gui->attach(hub->router());
        main = tree.get_root()->add_child(std::make_unique<Main>(Estrada::CLIENTE));
        rede = Rede::de(*main);
        cliente_na_estrada::retorno_numa_porta_propria(*main);
    }
    ~Cliente() { rede->desligar(); }

    void passo() {
        os.manual_clock.advance_ms(PASSO_MS);
        tree.step(static_cast<double>(PASSO_MS) / 1000.0);
        cliente_na_estrada::conduzir_a_tela(*main);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void clicar(const engine::Control& c) {
        const engine::Vector2 onde = c.get_global_rect().position + c.get_size() * 0.5;
        engine::InputEvent movimento;
        movimento.type = engine::InputEvent::Type::MOUSE_MOTION;
        movimento.position = onde;
        hub->feed(movimento);
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    Player* eu() const { return main->jogador(); }
    bool no_mundo() const {
        return eu() && rede->meu_id > 0 && main->espelho() && !main->espelho()->esperando();
    }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    Main* main = nullptr;
    Rede* rede = nullptr;
};

// Steps both clients until `pronto` holds or the deadline passes.
template <class Cond>
bool esperar(Cliente& a, Cliente& b, Cond pronto) {
    const auto fim = Relogio::now() + PRAZO;
    while (Relogio::now() < fim) {
        a.passo();
        b.passo();
        if (pronto()) {
            return true;
        }
    }
    return false;
}

TEST(OutfitNoServidor, a_saved_outfit_is_kept_by_the_server_and_drawn_recoloured_by_the_other_client) {
    engine::Log::set_sink([](engine::LogLevel, std::string_view) {});
    servidor_de_teste::Maquina m;
    engine::GameFs fs;
    fs.add_base(m.jogo);
    cliente_na_estrada::Catalogos catalogos(fs);
    {
        engine::FakeOs dono;
        dono.user_data = m.usuario();
        dono.game_data = m.jogo;
        Definitions definicoes{fs};
        Persistencia loja(dono, definicoes);
        ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-ana", "ana@example.com"), "Ana", "mage"), 0);
        ASSERT_GE(loja.criar_personagem(loja.entrar_google("sub-bia", "bia@example.com"), "Bia", "knight"), 0);
    }
    const int porta = engine::testing::porta_livre();
    auto servidor = m.servidor(porta);
    ASSERT_TRUE(servidor->esperar_na_saida(servidor_de_teste::Maquina::de_pe(porta))) << servidor->saida();

    // One at a time through the sign-in, as the verifier stand-in plays one person.
    const auto entrar = [&](const char* nome, const char* sub, const char* email) {
        m.verificador.definir_identidade({sub, email, true});
        auto c = std::make_unique<Cliente>(m.jogo, m.raiz.path() / nome, porta, m.verificador.porta());
        Cliente& cliente = *c;
        const auto esperar_so = [&cliente](auto pronto) {
            const auto fim = Relogio::now() + PRAZO;
            while (Relogio::now() < fim) {
                cliente.passo();
                if (pronto()) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(cliente_na_estrada::navegar(cliente.os, m.verificador.porta(), esperar_so)) << nome;
        EXPECT_TRUE(esperar_so([&cliente] { return cliente.no_mundo(); })) << nome;
        return c;
    };
    std::unique_ptr<Cliente> a = entrar("ana", "sub-ana", "ana@example.com");
    ASSERT_TRUE(a->no_mundo());
    std::unique_ptr<Cliente> b = entrar("bia", "sub-bia", "bia@example.com");
    ASSERT_TRUE(b->no_mundo());
    Cliente& ana = *a;
    Cliente& bia = *b;
    const int64_t id_da_ana = ana.rede->meu_id;
    ASSERT_TRUE(esperar(ana, bia, [&] { return dynamic_cast<Player*>(bia.main->espelho()->corpo_de(id_da_ana)); }))
        << "Bia's client shows Ana";

    // Ana opens her outfit page through its tab, colours the second channel
    // and saves.
    CharacterPanel* painel = ana.main->painel_do_personagem();
    ASSERT_NE(painel, nullptr);
    painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
    ana.passo();
    ana.clicar(*painel->botao_da_aba(CharacterPanel::ABA_OUTFIT));
    ana.passo();
    OutfitEditor* editor = painel->outfit_editor();
    ASSERT_NE(editor, nullptr);
    const Variant antes = ana.eu()->outfit();
    ASSERT_TRUE(antes.is_object() && !antes.empty()) << "the server gave Ana her starting outfit";
    ana.clicar(*editor->palette_button(7));
    ana.passo();
    const Variant escolhida{{"id", engine::read_text(antes, "id")}, {"colors", {7, -1, -1, -1}}};
    ASSERT_EQ(editor->draft(), escolhida);
    ana.clicar(*editor->button("OutfitSave"));
    EXPECT_TRUE(editor->pending());
    EXPECT_EQ(ana.eu()->outfit(), antes) << "the client waits for the server";
    ASSERT_TRUE(esperar(ana, bia, [&] { return !editor->pending(); }));
    EXPECT_EQ(editor->status(), "OUTFIT_SAVED");
    EXPECT_EQ(ana.eu()->outfit(), escolhida);
    EXPECT_FALSE(editor->dirty());

    // Bia's client dresses Ana's body in the saved colours.
    Player* ana_na_bia = nullptr;
    ASSERT_TRUE(esperar(ana, bia, [&] {
        ana_na_bia = dynamic_cast<Player*>(bia.main->espelho()->corpo_de(id_da_ana));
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
        return m.tabela("personagens.json").dump().find(escolhida["colors"].dump()) != std::string::npos;
    })) << m.tabela("personagens.json").dump();
    engine::Log::set_sink({});
}

}  // namespace
