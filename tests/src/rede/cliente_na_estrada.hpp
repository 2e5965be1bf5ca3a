#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/acoes.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/support/tcp_cliente.hpp"

// What every end-to-end test of a whole client needs around the game's own
// client road: the tree as the program prepares it for "--entrar=", the
// person at the login screen, a picture of what its camera shows, and the
// text catalogues of the game data.
namespace cliente_na_estrada {

// Prepares `tree` as the program does before it adds its main scene: the
// user folder `usuario`, the game data `jogo`, the server on 127.0.0.1 at
// `porta`, and the sign-in through the verifier stand-in at `verificador`
// (its address, "http://127.0.0.1:N"). No update service runs in the
// tests, so the client skips the update check.
inline void preparar(engine::FakeOs& os, engine::GameFs& fs, engine::SceneTree& tree,
                     const std::filesystem::path& jogo, const std::filesystem::path& usuario, int porta,
                     const std::string& verificador) {
    os.user_data = usuario;
    os.game_data = jogo;
    engine::files::make_dirs(usuario);
    os.args = {"--skip-update-check", "--entrar=127.0.0.1", "--porta=" + std::to_string(porta)};
    os.env_vars = {{"QUORIM_GOOGLE_CLIENT_ID", "test-client"},
                   {"QUORIM_GOOGLE_AUTH_URL", verificador + "/o/oauth2/v2/auth"}};
    fs.add_base(jogo);
    tree.set_os(os);
    tree.set_game_fs(fs);
    Singletons::registrar_cenas(tree.scene_registry());
    Singletons::criar(tree);
    Settings::Plataforma plataforma;
    plataforma.nome_da_tecla = engine::scancode_name;
    Singletons::criar_entrada(tree, false, std::move(plataforma));
}

// One HTTP request to 127.0.0.1; the whole answer.
inline std::string http_get(uint16_t porta, const std::string& alvo) {
    engine::testing::TcpCliente c(porta);
    if (!c.conectado() || !c.enviar("GET " + alvo + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) {
        return {};
    }
    return c.ler_ate_fechar();
}

// Plays the browser of the sign-in for the client over `os`: the address it
// opened, the stand-in's redirect back to its loopback port, and that
// return. `esperar(cond)` steps the client until `cond` holds or a deadline.
template <class Esperar>
bool navegar(const engine::FakeOs& os, uint16_t porta_do_verificador, Esperar esperar) {
    const std::size_t antes = os.opened_urls.size();
    if (!esperar([&] { return os.opened_urls.size() > antes; })) {
        return false;
    }
    const std::string url = os.opened_urls.back();
    const std::string prefixo = "http://127.0.0.1:" + std::to_string(porta_do_verificador);
    if (!url.starts_with(prefixo)) {
        return false;
    }
    const std::string resposta = http_get(porta_do_verificador, url.substr(prefixo.size()));
    const std::size_t onde = resposta.find("Location: http://127.0.0.1:");
    if (onde == std::string::npos) {
        return false;
    }
    const std::size_t porta_em = onde + std::string("Location: http://127.0.0.1:").size();
    const std::size_t barra = resposta.find('/', porta_em);
    const std::size_t fim = resposta.find("\r\n", porta_em);
    const int porta = std::stoi(resposta.substr(porta_em, barra - porta_em));
    std::string volta;
    std::thread navegador([&] { volta = http_get(static_cast<uint16_t>(porta), resposta.substr(barra, fim - barra)); });
    const bool ok = esperar([&] { return os.opened_urls.size() > antes + 1 || !volta.empty(); });
    navegador.join();
    return ok && volta.starts_with("HTTP/1.1 200");
}


// Beside other clients and tests, the browser's return comes to a port of
// the client's own.
inline void retorno_numa_porta_propria(Main& main) {
    if (auto* google = dynamic_cast<GoogleOAuth*>(main.find_child("GoogleOAuth"))) {
        google->definir_porta_de_retorno(0);
    }
}

// The person at the login screen, called after each step: presses the
// Google button once, while the account view first shows it, and takes the
// first character of the list.
inline void conduzir_a_tela(Main& main) {
    auto* tela = dynamic_cast<TelaDeEntrada*>(main.find_child(TelaDeEntrada::NOME));
    if (!tela || tela->ocupado() || tela->is_queued_for_deletion()) {
        return;
    }
    engine::Button* botao = tela->botao();
    if (tela->fase() == TelaDeEntrada::CONTA && botao && !botao->is_disabled() &&
        botao->get_text() == "LOGIN_GOOGLE_CONTINUE") {
        botao->press();
        return;
    }
    if (tela->fase() != TelaDeEntrada::PERSONAGENS) {
        return;
    }
    for (engine::Node* no : tela->find_children("CharacterButton_*")) {
        if (auto* personagem = dynamic_cast<engine::Button*>(no); personagem && personagem->is_visible_in_tree()) {
            personagem->press();
            return;
        }
    }
}

// The client's screen of size `tela` as its camera shows it, or centred on
// `foco` (a body of its mirror away from the local player) at the camera's
// zoom, saved as a PNG.
inline void fotografar(engine::SceneTree& tree, engine::GameFs& fs, Main& main, engine::Vector2i tela,
                       const std::filesystem::path& arquivo, const engine::Node* foco = nullptr) {
    std::string erro;
    auto janela = engine::testing::janela_de_teste(tela, fs, &erro);
    ASSERT_TRUE(janela) << erro;
    engine::Renderer& r = janela->renderer();
    engine::Camera2D* camera = main.camera();
    ASSERT_NE(camera, nullptr);
    camera->set_viewport_size({static_cast<double>(tela.x), static_cast<double>(tela.y)});
    camera->reset_smoothing();
    engine::Transform2D vista = camera->get_canvas_transform();
    if (const auto* alvo = dynamic_cast<const engine::Node2D*>(foco)) {
        const engine::Vector2 p = alvo->get_global_position();
        vista.origin = {tela.x / 2.0 - vista.x.x * p.x, tela.y / 2.0 - vista.y.y * p.y};
    }
    r.set_view_transform(vista);
    r.draw_tree(tree);
    auto quadro = r.read_pixels(&erro);
    ASSERT_TRUE(quadro) << erro;
    std::filesystem::create_directories(arquivo.parent_path());
    EXPECT_TRUE(engine::save_png(*quadro, arquivo, &erro)) << erro;
}

// Calls `passo` until `pronto` holds; false once `prazo` of real time has
// gone by without it.
template <class Passo, class Cond>
bool ate(Passo&& passo, Cond&& pronto, std::chrono::seconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    while (std::chrono::steady_clock::now() < fim) {
        passo();
        if (pronto()) {
            return true;
        }
    }
    return false;
}

// Plays the browser of a client whose platform is `os`, calling `passo` to
// step it: the sign-in address it opened, the verifier stand-in's redirect
// back to the client's loopback port, and that return. False when any of
// it fails or takes longer than `prazo`.
inline bool navegar(engine::FakeOs& os, uint16_t porta_do_verificador, const std::function<void()>& passo,
                    std::chrono::seconds prazo) {
    return navegar(os, porta_do_verificador, [&](const auto& pronto) { return ate(passo, pronto, prazo); });
}

// The loaded catalogues of the game data, for the clients' texts, for as
// long as the value lives.
struct Catalogos {
    explicit Catalogos(engine::GameFs& fs) {
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
    }
    ~Catalogos() {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    Catalogos(const Catalogos&) = delete;
    Catalogos& operator=(const Catalogos&) = delete;
};

}  // namespace cliente_na_estrada
