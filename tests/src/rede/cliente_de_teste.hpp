#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/ui_locale.hpp"

// A headless game client for end-to-end tests: the game's own client `Rede`
// in a tree of its own, joining a server in another process over DTLS on
// 127.0.0.1, sending with the transport's request senders and recording
// every answer, notice, event and name-plate detail it hears. It steps its own manual clock and
// yields a little real time each step, so the server process gets to run.
class ClienteDeTeste {
public:
    static constexpr int64_t PASSO_MS = 16;
    static constexpr int PASSOS = 6000;  // far above what a loopback session needs

    // `jogo`: a game data folder that carries the server's certificate.
    ClienteDeTeste(const std::filesystem::path& jogo, const std::filesystem::path& usuario) {
        os.game_data = jogo;
        os.user_data = usuario;
        engine::files::make_dirs(usuario);
        fs.add_base(QUORIM_SOURCE_DIR);  // the localisation catalogues
        fs.add_base(jogo);
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        rede = tree.add_singleton(std::make_unique<Rede>());
        rede->conta_respondeu.connect([this](const engine::Variant& r) { contas.push_back(r); });
        rede->social_respondeu.connect([this](const engine::Variant& r) { sociais.push_back(r); });
        rede->evento_recebido.connect([this](const engine::Variant& e) { eventos.push_back(e); });
        rede->detalhes_recebidos.connect([this](const engine::Variant& lista, const engine::Variant&) {
            for (const engine::Variant& d : lista) {
                detalhes.push_back(d);
            }
        });
    }
    ~ClienteDeTeste() {
        rede->desligar();
        UiLocale::set_game_fs(nullptr);
    }
    ClienteDeTeste(const ClienteDeTeste&) = delete;
    ClienteDeTeste& operator=(const ClienteDeTeste&) = delete;

    bool entrar(int porta) {
        return rede->entrar("127.0.0.1", porta) && esperar([&] { return rede->conexao_ativa(); });
    }

    // One step of this client and of those `junto` with it, so that none of
    // a test's clients falls silent while another waits.
    void passo() {
        _avancar();
        for (ClienteDeTeste* outro : junto) {
            outro->_avancar();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(dormir_ms));
    }
    template <class Cond>
    bool esperar(Cond pronto, int passos = PASSOS) {
        for (int i = 0; i < passos; ++i) {
            passo();
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // Waits for `n` more account answers after `antes` of them.
    bool esperar_contas(std::size_t antes, std::size_t n) {
        return esperar([&] { return contas.size() >= antes + n; });
    }
    // The next account answer to what `enviar` sends; null when none comes.
    template <class Enviar>
    engine::Variant responder(Enviar enviar) {
        const std::size_t antes = contas.size();
        enviar(*rede);
        return esperar_contas(antes, 1) ? contas[antes] : engine::Variant();
    }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    Rede* rede = nullptr;
    // Real time yielded each step. A server whose clock is real time (the
    // program itself) needs the client's clock to keep pace with it, or its
    // silence would look like a time-out: PASSO_MS does.
    int64_t dormir_ms = 1;
    std::vector<engine::Variant> contas;
    std::vector<engine::Variant> sociais;
    std::vector<engine::Variant> eventos;
    std::vector<engine::Variant> detalhes;  // name-plate details, one per body
    std::vector<ClienteDeTeste*> junto;

private:
    void _avancar() {
        os.manual_clock.advance_ms(PASSO_MS);
        tree.step(static_cast<double>(PASSO_MS) / 1000.0);
    }
};
