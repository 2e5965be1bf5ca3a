#pragma once

#include <chrono>
#include <ctime>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "tests/src/rede/cliente_na_estrada.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

// Whole clients on a real dedicated server: `quorim --servidor` as a child
// process on a port of its own over a store the test fills before it
// starts, and clients of the program's own road ("--entrar=") in trees of
// this process, each with its own user folder, clock and `Gui` over its
// input, signing in through the verifier stand-in as a browser would.
namespace cliente_na_estrada {

// Far above what a loaded machine needs; every wait stops on it.
inline constexpr std::chrono::seconds PRAZO{60};
inline constexpr int64_t PASSO_MS = 16;

// One client as the program installs it: a hidden window whose decoded
// pictures the bodies read (what a click on a figure hits), the main scene
// with a factory, so a logout builds it anew, and one `Gui` over the input
// at a screen size. Unless told otherwise, a person at the login screen
// presses Google and takes the first character after every step.
class ClienteInteiro {
public:
    struct Como {
        engine::Vector2 tela{800, 600};
        bool conduzir = true;
        // What else steps with this client, after each of its steps (the
        // headless clients beside it, so none falls silent while it waits).
        std::function<void()> tambem = {};
    };

    ClienteInteiro(const servidor_de_teste::Maquina& m, const std::string& pasta, int porta, Como como)
        : _conduzir(como.conduzir), _tambem(std::move(como.tambem)) {
        preparar(os, fs, tree, m.jogo, m.raiz.path() / pasta, porta, m.endereco_do_verificador());
        std::string erro;
        janela = engine::testing::janela_de_teste(
            {static_cast<int>(como.tela.x), static_cast<int>(como.tela.y)}, fs, &erro);
        EXPECT_NE(janela, nullptr) << erro;
        if (janela) {
            engine::Renderer& r = janela->renderer();
            tree.add_singleton(std::make_unique<Imagens>([&r](std::string_view p) { return r.images().get(p); }));
        }
        hub = engine::InputHub::of(*tree.get_root());
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->set_viewport_size(como.tela);
        gui->attach(hub->router());
        tree.set_current_scene(std::make_unique<Main>(Estrada::CLIENTE),
                               [] { return std::make_unique<Main>(Estrada::CLIENTE); });
        rede = Rede::de(*tree.get_root());
        retorno_numa_porta_propria(*main());
    }
    ClienteInteiro(const servidor_de_teste::Maquina& m, const std::string& pasta, int porta)
        : ClienteInteiro(m, pasta, porta, Como{}) {}
    ~ClienteInteiro() { rede->desligar(); }
    ClienteInteiro(const ClienteInteiro&) = delete;
    ClienteInteiro& operator=(const ClienteInteiro&) = delete;

    Main* main() const { return dynamic_cast<Main*>(tree.get_current_scene()); }
    Player* eu() const { return main() ? main()->jogador() : nullptr; }
    Espelho* espelho() const { return main() ? main()->espelho() : nullptr; }
    // Whether the person keeps pressing the login screen after each step.
    void conduzir(bool sim) { _conduzir = sim; }
    // In the world with the own body's first state applied.
    bool no_mundo() const { return eu() && rede->meu_id > 0 && espelho() && !espelho()->esperando(); }

    void passo() {
        os.manual_clock.advance_ms(PASSO_MS);
        tree.step(static_cast<double>(PASSO_MS) / 1000.0);
        if (_conduzir && main()) {
            conduzir_a_tela(*main());
        }
        if (_tambem) {
            _tambem();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    template <class Cond>
    bool esperar(Cond pronto) {
        return ate([this] { passo(); }, pronto, PRAZO);
    }

    // The pointer comes over the control first, as a hand moves before it
    // presses.
    void apontar_e_clicar(const engine::Control& c) {
        const engine::Vector2 onde = c.get_global_rect().position + c.get_size() * 0.5;
        engine::InputEvent movimento;
        movimento.type = engine::InputEvent::Type::MOUSE_MOTION;
        movimento.position = onde;
        hub->feed(movimento);
        clicar(onde);
    }
    void clicar(engine::Vector2 onde) {
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    }
    void clicar(const engine::Control& c) { clicar(c.get_global_rect().position + c.get_size() * 0.5); }
    void tecla(int scancode) {
        hub->feed(engine::InputEvent::key(scancode, true));
        hub->feed(engine::InputEvent::key(scancode, false));
    }
    void digitar(const std::string& texto) { hub->feed(engine::InputEvent::typed(texto)); }

    engine::FakeOs os;
    engine::GameFs fs;
    std::unique_ptr<engine::Window> janela;  // before the tree, whose bodies read its pictures
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    Rede* rede = nullptr;

private:
    bool _conduzir = true;
    std::function<void()> _tambem;
};

// Steps every client until `pronto` holds or the deadline passes.
template <class Cond>
bool esperar(const std::vector<ClienteInteiro*>& clientes, Cond pronto) {
    return ate(
        [&clientes] {
            for (ClienteInteiro* c : clientes) {
                c->passo();
            }
        },
        pronto, PRAZO);
}

// A Google account with one character, as the store holds it before the
// server starts. With `corpo`, the character has played already: it stands
// at `casa` of the starting map with that body.
struct Conta {
    std::string sub;
    std::string nome;
    std::string classe = "knight";
    engine::Variant corpo = {};
    engine::Vector2i casa = {};
    int64_t level = 1;
    int64_t personagem = -1;  // filled by `JogoNoServidor::criar`

    std::string email() const { return sub + "@example.com"; }
};

// The machine, the game data's catalogues for the clients' texts, the
// accounts in the store, and the server once it stands. The log is kept in
// `log` for as long as the value lives.
struct JogoNoServidor {
    static constexpr const char* MAPA = "src/world/maps/mundo/mundo";

    JogoNoServidor() {
        engine::Log::set_sink([this](engine::LogLevel, std::string_view texto) { log.emplace_back(texto); });
        fs.add_base(m.jogo);
        catalogos = std::make_unique<Catalogos>(fs);
    }
    ~JogoNoServidor() { engine::Log::set_sink({}); }
    JogoNoServidor(const JogoNoServidor&) = delete;
    JogoNoServidor& operator=(const JogoNoServidor&) = delete;

    // Writes the accounts and their characters through the store itself.
    bool criar(std::vector<Conta*> contas) {
        engine::FakeOs dono;
        dono.user_data = m.usuario();
        dono.game_data = m.jogo;
        dono.manual_clock.set_unix_time(static_cast<double>(std::time(nullptr)));
        Definitions definicoes{fs};
        Persistencia loja(dono, definicoes);
        for (Conta* c : contas) {
            c->personagem = loja.criar_personagem(loja.entrar_google(c->sub, c->email()), c->nome, c->classe);
            if (c->personagem < 0) {
                ADD_FAILURE() << "no character " << c->nome;
                return false;
            }
            if (!c->corpo.is_null() && !loja.salvar_personagem(c->personagem, c->corpo, MAPA, c->casa, c->level, 0)) {
                ADD_FAILURE() << "no body for " << c->nome;
                return false;
            }
        }
        return true;
    }
    // Starts the server, with `ambiente` over the machine's environment, and
    // waits until it listens.
    bool ligar(const std::map<std::string, std::string>& ambiente = {}) {
        porta = engine::testing::porta_livre();
        std::map<std::string, std::string> tudo = m.ambiente(m.casa);
        for (const auto& [chave, valor] : ambiente) {
            tudo[chave] = valor;
        }
        servidor = std::make_unique<engine::testing::ProcessoFilho>(
            QUORIM_EXE, std::vector<std::string>{"--servidor", "--porta=" + std::to_string(porta)}, tudo,
            m.saida / "servidor.log");
        const bool de_pe = servidor->esperar_na_saida(servidor_de_teste::Maquina::de_pe(porta));
        EXPECT_TRUE(de_pe) << servidor->saida();
        return de_pe;
    }
    // A new client in the folder `pasta` that signs in as `conta` and comes
    // into the world with its character, stepping the clients `junto` with
    // it meanwhile; null (with the failure noted) when it never came.
    std::unique_ptr<ClienteInteiro> entrar(const Conta& conta, const std::string& pasta,
                                           std::vector<ClienteInteiro*> junto = {},
                                           ClienteInteiro::Como como = {}) {
        m.verificador.definir_identidade({conta.sub, conta.email(), true});
        auto c = std::make_unique<ClienteInteiro>(m, pasta, porta, como);
        junto.push_back(c.get());
        const auto passo = [&junto] {
            for (ClienteInteiro* outro : junto) {
                outro->passo();
            }
        };
        if (!navegar(c->os, m.verificador.porta(), passo, PRAZO)) {
            ADD_FAILURE() << conta.nome << " never signed in";
            return nullptr;
        }
        if (!esperar(junto, [&] { return c->no_mundo(); })) {
            ADD_FAILURE() << conta.nome << " never came into the world";
            return nullptr;
        }
        return c;
    }

    // How many log lines begin with `inicio`.
    int linhas(std::string_view inicio) const {
        int n = 0;
        for (const std::string& l : log) {
            n += l.rfind(inicio, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> log;
    servidor_de_teste::Maquina m;
    engine::GameFs fs;
    std::unique_ptr<Catalogos> catalogos;
    int porta = 0;
    std::unique_ptr<engine::testing::ProcessoFilho> servidor;
};

}  // namespace cliente_na_estrada
