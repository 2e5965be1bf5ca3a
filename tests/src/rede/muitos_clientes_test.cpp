// A long run of a full server: `quorim --servidor` as a child process on a
// port of its own over a temporary user data folder, with the sign-in
// verifier's stand-in beside it, and sixty-four scripted players in trees of
// this process, each on the game's own client road (the main scene with
// "--entrar=", its login screen pressed as a person would, signing in
// through the stand-in's Google endpoint as a browser would). They walk between cells around the spawn, so
// every body is in every other's view, and a few leave and come back each
// round. At quiet checkpoints every mirror is held against the server's own
// world, read through the administration's player list by the deployment's
// owner (one of the players); and the server's resident memory is sampled,
// so that it stays flat. A summary of counts and samples stays under the
// test's output folder with a picture of the crowd.
//
// It runs for three minutes of wall-clock time; QUORIM_SOAK_SEGUNDOS
// lengthens a manual run (CTest's time-out for it is then raised with
// `ctest --timeout`).

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/http/http_client.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/src/rede/cliente_na_estrada.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/mapa_aberto.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace {

using engine::Variant;
using Relogio = std::chrono::steady_clock;
using Celula = engine::Vector2i;
using servidor_de_teste::Maquina;

constexpr int CLIENTES = Rede::MAXIMO_PADRAO;  // a full server
constexpr int DURACAO_PADRAO_S = 180;
constexpr const char* VARIAVEL_DA_DURACAO = "QUORIM_SOAK_SEGUNDOS";
// Far above what a loaded machine needs; every wait below stops on it.
constexpr std::chrono::seconds PRAZO{120};
// All of them signing in, a few at a time, on a sanitized server.
constexpr std::chrono::seconds PRAZO_PARA_ENTRAR{600};
// The clients keep pace with the server, whose clock is real time: each step
// advances a client's clock by the real time since its last one, up to this
// (a longer stall is a slower client, as on a busy machine).
constexpr int64_t MAIOR_PASSO_MS = 100;
// How far around the spawn the players walk: every two of them stay well
// within each other's view.
constexpr int ROAMING = 7;
// Still for longer than the server's full resend, so every view has been
// sent whole since the last move.
constexpr double QUIETO_S = Rede::REENVIO_COMPLETO + 1.5;
constexpr double ANDAR_S = 14.0;  // the walking part of a round
constexpr int SAEM_POR_RODADA = 2;
// Rounds before memory counts: every player in, and some already gone and back.
constexpr int RODADAS_DE_AQUECIMENTO = 2;
// How far the server's resident size may rise over the first sample after
// the warm-up: the larger of these. On a quiet run the samples spread by
// about one per cent; a hundred bytes kept for every frame sent would pass
// the margin within the default three minutes.
constexpr int64_t CRESCIMENTO_MAXIMO_KB = 16 * 1024;
constexpr double CRESCIMENTO_MAXIMO_RELATIVO = 0.05;
constexpr engine::Vector2i TELA{960, 576};
// Every player here comes from one address, and the transport lets one
// address hold only four handshakes and sessions yet to say hello at once:
// players start their sign-in a few at a time, as people do.
constexpr int ABRINDO_DE_UMA_VEZ = 3;
// The map most players load: an open field as large as the town. The town's
// non-player characters, gates and props are areas that look over every body
// of their tree each physics tick; sixty-four towns side by side in one
// sanitized process would not keep pace with the server. The owner plays in
// the town as shipped.
constexpr const char* CAMPO = "teste/campo_aberto";
constexpr engine::Vector2i TAMANHO_DA_CIDADE{120, 90};

// One player's account, character and Google identity.
struct Conta {
    std::string sub;
    std::string email;
    std::string nome;
};

std::string nome_do_jogador(int i) {
    // Names take letters only: two of them tell the sixty-four apart.
    std::string nome = "Viajante ";
    nome += static_cast<char>('A' + i / 26);
    nome += static_cast<char>('a' + i % 26);
    return nome;
}

// The server's resident memory in kB, from its status file; 0 when unreadable.
int64_t rss_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string linha;
    while (std::getline(status, linha)) {
        if (linha.rfind("VmRSS:", 0) == 0) {
            return std::strtoll(linha.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// One scripted player: the program's client road in a tree of its own, over
// its own user folder and clock, and the browser that carries its sign-in.
class ClienteRoteirizado {
public:
    enum class Etapa { ABRINDO, VOLTANDO, NO_MUNDO, PRONTO, FALHOU };

    ClienteRoteirizado(const Maquina& m, const Conta& dono_da_conta, int numero, int porta, bool na_cidade)
        : conta(dono_da_conta), indice(numero), _sorte(static_cast<uint32_t>(numero) * 7919u + 17u) {
        cliente_na_estrada::preparar(os, fs, tree, m.jogo, m.raiz.path() / ("cliente" + std::to_string(indice)), porta,
                                     m.endereco_do_verificador());
        // The soak weighs the network and the mirrors: its 64 players share one
        // process and its one thread, so they play without the HUD and the
        // windows, whose building and painting would starve the others'
        // handshakes.
        Main::Cenas cenas;
        cenas.hud_scene.clear();
        cenas.inventory_scene.clear();
        cenas.shop_scene.clear();
        cenas.bank_scene.clear();
        if (!na_cidade) {
            tree.scene_registry().register_scene(CAMPO, []() -> std::unique_ptr<engine::Node> {
                std::unique_ptr<GameMap> campo = teste::mapa_aberto("Campo", TAMANHO_DA_CIDADE.x, TAMANHO_DA_CIDADE.y);
                auto* chegada = campo->add_child(std::make_unique<engine::Node2D>(std::string(GameMap::SPAWN)));
                chegada->set_position(Grid::centro_de({TAMANHO_DA_CIDADE.x / 2, TAMANHO_DA_CIDADE.y / 2}));
                return campo;
            });
            cenas.starting_map = CAMPO;
        }
        main = tree.get_root()->add_child(std::make_unique<Main>(Estrada::CLIENTE, cenas));
        rede = Rede::de(*main);
        rede->quadro_recebido.connect([this](int64_t, const Variant&, const Variant&) { ++quadros; });
        rede->social_respondeu.connect([this](const Variant& r) {
            if (engine::read_text(r, "o_que") == "admin") {
                respostas_admin.push_back(r);
            }
        });
        cliente_na_estrada::retorno_numa_porta_propria(*main);
        _ultimo = Relogio::now();
    }
    ~ClienteRoteirizado() { rede->desligar(); }
    ClienteRoteirizado(const ClienteRoteirizado&) = delete;
    ClienteRoteirizado& operator=(const ClienteRoteirizado&) = delete;

    void passo(VerificadorLocal& verificador) {
        const auto agora = Relogio::now();
        const int64_t ms = std::clamp<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(agora - _ultimo).count(), 1, MAIOR_PASSO_MS);
        _ultimo = agora;
        segundos = static_cast<double>(ms) / 1000.0;
        os.manual_clock.advance_ms(ms);
        tree.step(segundos);
        cliente_na_estrada::conduzir_a_tela(*main);
        navegador.poll();
        _seguir(verificador);
        if (Player* p = eu(); p && etapa == Etapa::PRONTO) {
            const Celula aqui = Grid::celula_logica_de(p);
            if (aqui != _onde) {
                _onde = aqui;
                ++passos_dados;
            }
        }
    }

    // While walking: now and then a new cell among `destinos`.
    void andar(const std::vector<Celula>& destinos) {
        _ate_andar -= segundos;
        if (etapa != Etapa::PRONTO || destinos.empty() || _ate_andar > 0.0) {
            return;
        }
        _ate_andar = std::uniform_real_distribution<double>(1.0, 3.0)(_sorte);
        rede->pedir_andar(destinos[std::uniform_int_distribution<std::size_t>(0, destinos.size() - 1)(_sorte)]);
    }
    bool parado() const {
        const Player* p = eu();
        return p && p->movement() && !p->movement()->is_moving();
    }

    Espelho* espelho() const { return main->espelho(); }
    Player* eu() const { return main->jogador(); }
    int64_t id() const { return rede->meu_id; }

    const Conta conta;
    const int indice;
    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    engine::HttpClient navegador;
    Main* main = nullptr;
    Rede* rede = nullptr;
    Etapa etapa = Etapa::ABRINDO;
    std::string falha;
    double segundos = 0.0;  // the last step's length
    int64_t quadros = 0;
    int64_t passos_dados = 0;
    std::vector<Variant> respostas_admin;

private:
    // The sign-in, one stage per step: the person picks their account on the
    // stand-in's endpoint (here in-process, so the identity it vouches for is
    // this player's), and the browser follows the redirect back to the
    // game's loopback listener; then the mirror asks for its world.
    void _seguir(VerificadorLocal& verificador) {
        switch (etapa) {
        case Etapa::ABRINDO: {
            if (os.opened_urls.empty()) {
                return;
            }
            const std::string url = os.opened_urls.front();
            const std::size_t alvo = url.find("/o/oauth2/v2/auth");
            if (alvo == std::string::npos) {
                return _falhar("the sign-in opened " + url);
            }
            verificador.definir_identidade({conta.sub, conta.email, true});
            const std::string resposta = verificador.atender("GET " + url.substr(alvo) + " HTTP/1.1\r\n\r\n");
            const std::size_t onde = resposta.find("Location: ");
            if (onde == std::string::npos) {
                return _falhar("the endpoint sent no redirect: " + resposta.substr(0, 200));
            }
            const std::size_t fim = resposta.find("\r\n", onde);
            engine::HttpRequest volta;
            volta.url = resposta.substr(onde + 10, fim - onde - 10);
            volta.timeout_ms = 60000;
            navegador.start(volta, [this](const engine::HttpResponse& r) {
                if (!r.transport_ok || r.status != 200) {
                    _falhar("the browser's return got " + std::to_string(r.status));
                }
            });
            etapa = Etapa::VOLTANDO;
            return;
        }
        case Etapa::VOLTANDO:
            if (eu() && espelho() && rede->meu_id > 0) {
                etapa = Etapa::NO_MUNDO;
            }
            return;
        case Etapa::NO_MUNDO:
            if (!espelho()->esperando()) {
                etapa = Etapa::PRONTO;
                _onde = Grid::celula_logica_de(eu());
            }
            return;
        case Etapa::PRONTO:
        case Etapa::FALHOU: return;
        }
    }
    void _falhar(const std::string& porque) {
        if (etapa != Etapa::FALHOU) {
            falha = porque;
            etapa = Etapa::FALHOU;
        }
    }

    std::mt19937 _sorte;
    Relogio::time_point _ultimo;
    double _ate_andar = 0.0;
    Celula _onde{};
};

void fotografar(ClienteRoteirizado& c, const std::filesystem::path& arquivo) {
    cliente_na_estrada::fotografar(c.tree, c.fs, *c.main, TELA, arquivo);
}

using cliente_na_estrada::Catalogos;

// What the server holds of one player body: its cell and health.
struct NoServidor {
    std::string nome;
    Celula casa;
    int64_t vida = 0;
};

class MuitosClientes : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::set_sink([this](engine::LogLevel nivel, std::string_view texto) {
            ++linhas_de_log;
            if (nivel >= engine::LogLevel::WARNING && avisos.size() < 50 && texto != Main::SEM_HUD_SCENE) {
                avisos.emplace_back(texto);
            }
        });
        m = std::make_unique<Maquina>();
        fs.add_base(m->jogo);
        catalogos = std::make_unique<Catalogos>(fs);
        {
            engine::FakeOs dono;
            dono.user_data = m->usuario();
            dono.game_data = m->jogo;
            Definitions definicoes{fs};
            Persistencia loja(dono, definicoes);
            const char* classes[] = {"knight", "archer", "mage"};
            for (int i = 0; i < CLIENTES; ++i) {
                Conta c{"sub-" + std::to_string(i), "jogador" + std::to_string(i) + "@example.com", nome_do_jogador(i)};
                ASSERT_GE(loja.criar_personagem(loja.entrar_google(c.sub, c.email), c.nome, classes[i % 3]), 0)
                    << c.nome;
                contas.push_back(c);
            }
        }
        porta = engine::testing::porta_livre();
        std::map<std::string, std::string> ambiente = m->ambiente(m->casa);
        // The first player is the deployment's owner, so it may read the
        // server's list of players.
        ambiente[Servidor::VARIAVEL_DO_DONO] = contas.front().email;
        // AddressSanitizer keeps freed memory aside (256 MB by default) before
        // reusing it, so the resident size of a sanitized server climbs for
        // minutes however flat its own use is. A small quarantine lets that
        // settle within the warm-up and still catches a use after free of
        // anything recently freed.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ambiente["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                   "quarantine_size_mb=16:thread_local_quarantine_size_kb=256";
        servidor = std::make_unique<engine::testing::ProcessoFilho>(
            QUORIM_EXE, std::vector<std::string>{"--servidor", "--porta=" + std::to_string(porta)}, ambiente,
            m->saida / "servidor.log");
        ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();
        const char* pedida = std::getenv(VARIAVEL_DA_DURACAO);
        duracao_s = pedida && std::atoi(pedida) > 0 ? std::atoi(pedida) : DURACAO_PADRAO_S;
    }
    void TearDown() override {
        clientes.clear();
        Papel::definir(Papel::Qual::SOZINHO);
        engine::Log::set_sink({});
    }

    // The players waiting for their turn to open the game start it, a few at a time.
    void admitir() {
        int abrindo = 0;
        for (ClienteRoteirizado* c : presentes()) {
            abrindo += c->etapa == ClienteRoteirizado::Etapa::ABRINDO ? 1 : 0;
        }
        for (; !fila.empty() && abrindo < ABRINDO_DE_UMA_VEZ; ++abrindo) {
            const int i = fila.front();
            fila.erase(fila.begin());
            clientes[static_cast<std::size_t>(i)] =
                std::make_unique<ClienteRoteirizado>(*m, contas[static_cast<std::size_t>(i)], i, porta, i == 0);
            ++entradas;
        }
    }
    // The players still here.
    std::vector<ClienteRoteirizado*> presentes() const {
        std::vector<ClienteRoteirizado*> v;
        for (const auto& c : clientes) {
            if (c) {
                v.push_back(c.get());
            }
        }
        return v;
    }
    // Steps every player once, then `cada` on each.
    template <class Cada>
    void rodada(Cada cada) {
        admitir();
        for (ClienteRoteirizado* c : presentes()) {
            c->passo(m->verificador);
            cada(*c);
        }
        if (!presentes().empty()) {
            segundos_de_jogo += presentes().front()->segundos;
        }
    }
    void rodada() {
        rodada([](ClienteRoteirizado&) {});
    }
    // Steps every player until `pronto` holds or the deadline passes.
    template <class Cond>
    bool esperar(Cond pronto, std::chrono::seconds prazo = PRAZO) {
        const auto fim = Relogio::now() + prazo;
        while (Relogio::now() < fim) {
            rodada();
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    bool todos_prontos() const {
        if (!fila.empty()) {
            return false;
        }
        for (ClienteRoteirizado* c : presentes()) {
            if (c->etapa != ClienteRoteirizado::Etapa::PRONTO) {
                return false;
            }
        }
        return true;
    }
    std::string etapas() const {
        std::ostringstream s;
        for (ClienteRoteirizado* c : presentes()) {
            if (c->etapa != ClienteRoteirizado::Etapa::PRONTO) {
                s << c->conta.nome << ": stage " << static_cast<int>(c->etapa) << " " << c->falha << "\n";
            }
        }
        for (const std::string& a : avisos) {
            s << "log: " << a << "\n";
        }
        return s.str();
    }

    // A player leaves, as a closed program: its transport goes with it. Every
    // client here shares the process's role, which a closing transport
    // resets; the others are still clients.
    void sair(int i) {
        clientes[static_cast<std::size_t>(i)].reset();
        Papel::definir(Papel::Qual::CLIENTE);
        ++saidas;
    }

    // The walkable cells around the spawn on the map as the first player
    // loaded it: the routes between them are the town's streets.
    std::vector<Celula> destinos() const {
        ClienteRoteirizado& c = *clientes.front();
        SceneDirector* diretor = SceneDirector::de(*c.main);
        auto* mapa = diretor ? dynamic_cast<GameMap*>(diretor->current_map()) : nullptr;
        std::vector<Celula> v;
        if (!mapa) {
            return v;
        }
        const Celula centro = Grid::celula_de(mapa->get_spawn_position());
        for (int dy = -ROAMING; dy <= ROAMING; ++dy) {
            for (int dx = -ROAMING; dx <= ROAMING; ++dx) {
                const Celula x{centro.x + dx, centro.y + dy};
                if (Grid::dentro_do_mapa(mapa, x) && !Grid::bloqueada_por_tile(mapa, x) &&
                    !Grid::bloqueada_por_objeto(mapa, x)) {
                    v.push_back(x);
                }
            }
        }
        return v;
    }

    // The server's own list of the players in its world, by entity id,
    // asked by the owner; empty when no answer came.
    std::map<int64_t, NoServidor> mundo_do_servidor() {
        ClienteRoteirizado& dono = *clientes.front();
        const std::size_t antes = dono.respostas_admin.size();
        dono.rede->pedir_social({{"o_que", "admin"}, {"action", "players"}, {"query", ""}});
        std::map<int64_t, NoServidor> mundo;
        if (!esperar([&] { return dono.respostas_admin.size() > antes; })) {
            return mundo;
        }
        const Variant& r = dono.respostas_admin[antes];
        EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();
        for (const Variant& p : engine::read_array(r, "players")) {
            if (engine::read_bool(p, "online")) {
                mundo[engine::read_int(p, "entity")] = {
                    engine::read_text(p, "name"),
                    {static_cast<int>(engine::read_int(p, "x")), static_cast<int>(engine::read_int(p, "y"))},
                    engine::read_int(p, "hp")};
            }
        }
        return mundo;
    }

    // Every player's own body where the server has it, and in every mirror
    // every player body the server has in that viewer's range, at the same
    // cell with the same health; no mirrored player the server no longer has.
    // The differences, described.
    // With `antes`, an earlier reading of the server's list: a body whose
    // health the server changed between the two readings is still being hurt
    // or healed, so only its cell is held against the mirrors.
    std::vector<std::string> conferir(const std::map<int64_t, NoServidor>& mundo,
                                      const std::map<int64_t, NoServidor>* antes = nullptr) {
        auto vida_difere = [&](int64_t id, int64_t vida, int64_t vista) {
            if (vida == vista) {
                return false;
            }
            if (!antes) {
                return true;
            }
            auto a = antes->find(id);
            return a == antes->end() || a->second.vida == vida;
        };
        std::vector<std::string> d;
        auto contar = [&](std::string texto) {
            if (d.size() < 40) {
                d.push_back(std::move(texto));
            }
            ++divergencias;
        };
        for (ClienteRoteirizado* c : presentes()) {
            auto meu = mundo.find(c->id());
            if (meu == mundo.end()) {
                contar(c->conta.nome + " is not in the server's world");
                continue;
            }
            const Celula propria = Grid::celula_logica_de(c->eu());
            if (propria != meu->second.casa || vida_difere(c->id(), meu->second.vida, c->eu()->stats()->health)) {
                contar(c->conta.nome + " holds itself at " + std::to_string(propria.x) + "," +
                       std::to_string(propria.y) + " hp " + std::to_string(c->eu()->stats()->health) +
                       "; the server at " + std::to_string(meu->second.casa.x) + "," +
                       std::to_string(meu->second.casa.y) + " hp " + std::to_string(meu->second.vida));
            }
            for (const auto& [id, outro] : mundo) {
                if (id == c->id() || Grid::distancia(meu->second.casa, outro.casa) > Interesse::RAIO) {
                    continue;
                }
                ++pares_conferidos;
                auto* visto = dynamic_cast<Player*>(c->espelho()->corpo_de(id));
                if (!visto) {
                    contar(c->conta.nome + " does not mirror " + outro.nome);
                    continue;
                }
                const Celula la = Grid::celula_logica_de(visto);
                if (la != outro.casa || vida_difere(id, outro.vida, visto->stats()->health)) {
                    contar(c->conta.nome + " mirrors " + outro.nome + " at " + std::to_string(la.x) + "," +
                           std::to_string(la.y) + " hp " + std::to_string(visto->stats()->health) +
                           "; the server has " + std::to_string(outro.casa.x) + "," + std::to_string(outro.casa.y) +
                           " hp " + std::to_string(outro.vida));
                }
            }
            for (const auto& [id, e] : c->espelho()->corpos()) {
                if (dynamic_cast<Player*>(e.corpo.get()) && !mundo.count(id)) {
                    contar(c->conta.nome + " still mirrors a player the server no longer has (" +
                           std::to_string(id) + ")");
                }
            }
        }
        return d;
    }

    std::unique_ptr<Maquina> m;
    engine::GameFs fs;
    std::unique_ptr<Catalogos> catalogos;
    std::vector<Conta> contas;
    int porta = 0;
    int duracao_s = DURACAO_PADRAO_S;
    std::unique_ptr<engine::testing::ProcessoFilho> servidor;
    std::vector<std::unique_ptr<ClienteRoteirizado>> clientes;
    std::vector<int> fila;  // who is to open the game next
    std::vector<std::string> avisos;
    int64_t linhas_de_log = 0;
    int entradas = 0;
    int saidas = 0;
    int64_t pares_conferidos = 0;
    int64_t divergencias = 0;
    int64_t releituras = 0;  // rounds whose first reading differed
    double segundos_de_jogo = 0.0;
};

TEST_F(MuitosClientes, sixty_four_players_walk_for_minutes_with_mirrors_in_step_and_the_server_memory_flat) {
    const auto inicio = Relogio::now();
    clientes.resize(static_cast<std::size_t>(CLIENTES));
    for (int i = 0; i < CLIENTES; ++i) {
        fila.push_back(i);
    }
    ASSERT_TRUE(esperar([&] { return todos_prontos(); }, PRAZO_PARA_ENTRAR)) << "not every player got into the world:\n" << etapas();
    const double entrar_s = std::chrono::duration<double>(Relogio::now() - inicio).count();
    const std::vector<Celula> lugares = destinos();
    ASSERT_GT(lugares.size(), 40u) << "the town around the spawn";

    struct Amostra {
        int rodada;
        double segundos;
        int64_t rss_kb;
        std::size_t no_servidor;
    };
    std::vector<Amostra> amostras;
    std::vector<std::string> diferencas;
    std::vector<int> fora;  // who left in the last round, back in this one
    std::mt19937 sorte(2027);
    const auto comeco = Relogio::now();
    int rodadas = 0;
    for (; rodadas < RODADAS_DE_AQUECIMENTO + 3 ||
           std::chrono::duration<double>(Relogio::now() - comeco).count() < duracao_s;
         ++rodadas) {
        // Those who left come back; others leave (never the owner, who reads
        // the server's list).
        fila.insert(fila.end(), fora.begin(), fora.end());
        fora.clear();
        if (rodadas > 0) {
            while (static_cast<int>(fora.size()) < SAEM_POR_RODADA) {
                const int i = std::uniform_int_distribution<int>(1, CLIENTES - 1)(sorte);
                if (clientes[static_cast<std::size_t>(i)] && std::find(fila.begin(), fila.end(), i) == fila.end()) {
                    fora.push_back(i);
                    sair(i);
                }
            }
        }
        // Walking.
        const auto ate = Relogio::now() + std::chrono::duration<double>(ANDAR_S);
        while (Relogio::now() < ate) {
            rodada([&](ClienteRoteirizado& c) { c.andar(lugares); });
        }
        // Everyone stops and stays still past a full resend.
        for (ClienteRoteirizado* c : presentes()) {
            c->rede->pedir_parar();
        }
        double quieto = 0.0;
        const bool assentou = esperar([&] {
            const bool todos = todos_prontos() && std::all_of(clientes.begin(), clientes.end(), [](const auto& c) {
                                   return !c || c->parado();
                               });
            quieto = todos ? quieto + presentes().front()->segundos : 0.0;
            return quieto >= QUIETO_S;
        });
        ASSERT_TRUE(assentou) << "round " << rodadas << ": the players never came to rest\n" << etapas();
        // The server's list is read a moment before the mirrors are held
        // against it, and a body may change in that moment even at rest (a
        // monster's bite, a regeneration tick): a difference counts only if
        // it is still there on a second reading a while later, past the next
        // full resend. A desync outlives any resend; a passing change does not.
        std::map<int64_t, NoServidor> mundo = mundo_do_servidor();
        ASSERT_FALSE(mundo.empty()) << "round " << rodadas << ": no answer from the server's player list";
        const int64_t pares_antes = pares_conferidos;
        const int64_t divergencias_antes = divergencias;
        std::vector<std::string> desta_rodada = conferir(mundo);
        if (!desta_rodada.empty()) {
            pares_conferidos = pares_antes;
            divergencias = divergencias_antes;
            double esperado = 0.0;
            esperar([&] {
                esperado += presentes().front()->segundos;
                return esperado >= Rede::REENVIO_COMPLETO + 0.5;
            });
            ++releituras;
            const std::map<int64_t, NoServidor> primeira = std::move(mundo);
            mundo = mundo_do_servidor();
            ASSERT_FALSE(mundo.empty()) << "round " << rodadas << ": no answer from the server's player list";
            desta_rodada = conferir(mundo, &primeira);
        }
        EXPECT_EQ(mundo.size(), presentes().size()) << "round " << rodadas << ": the server has someone who left";
        for (std::string& d : desta_rodada) {
            if (diferencas.size() < 40) {
                diferencas.push_back("round " + std::to_string(rodadas) + ": " + d);
            }
        }
        amostras.push_back({rodadas, std::chrono::duration<double>(Relogio::now() - comeco).count(),
                            rss_kb(servidor->pid()), mundo.size()});
        if (!servidor->rodando()) {
            break;
        }
    }
    fotografar(*clientes.front(), m->saida / "multidao.png");

    // The summary for whoever looks at the run.
    int64_t quadros = 0;
    int64_t passos = 0;
    for (ClienteRoteirizado* c : presentes()) {
        quadros += c->quadros;
        passos += c->passos_dados;
    }
    std::ostringstream resumo;
    resumo << "players " << CLIENTES << ", rounds " << rodadas << ", signing in took " << entrar_s << " s\n"
           << "sign-ins " << entradas << ", departures " << saidas << "\n"
           << "pairs checked " << pares_conferidos << ", differences " << divergencias
           << ", rounds read twice " << releituras << "\n"
           << "frames received by those here at the end " << quadros << ", cells they walked " << passos << "\n"
           << "game seconds of the first client " << segundos_de_jogo << ", log lines " << linhas_de_log << "\n"
           << "round, seconds, server VmRSS kB, players in the server's world\n";
    for (const Amostra& a : amostras) {
        resumo << a.rodada << ", " << a.segundos << ", " << a.rss_kb << ", " << a.no_servidor << "\n";
    }
    for (const std::string& d : diferencas) {
        resumo << d << "\n";
    }
    for (const std::string& a : avisos) {
        resumo << "log: " << a << "\n";
    }
    engine::files::make_dirs(m->saida);
    EXPECT_TRUE(engine::files::write(m->saida / "resumo.txt", resumo.str()));
    std::cout << resumo.str();

    EXPECT_TRUE(diferencas.empty()) << resumo.str();
    EXPECT_GT(passos, CLIENTES) << "the players walked";
    // The server's memory stays flat once warm.
    ASSERT_GT(amostras.size(), static_cast<std::size_t>(RODADAS_DE_AQUECIMENTO + 1));
    const int64_t base = amostras[RODADAS_DE_AQUECIMENTO].rss_kb;
    ASSERT_GT(base, 0) << "the server's status file";
    const int64_t margem = std::max<int64_t>(CRESCIMENTO_MAXIMO_KB,
                                             static_cast<int64_t>(static_cast<double>(base) * CRESCIMENTO_MAXIMO_RELATIVO));
    for (std::size_t i = RODADAS_DE_AQUECIMENTO + 1; i < amostras.size(); ++i) {
        EXPECT_LE(amostras[i].rss_kb, base + margem) << "round " << amostras[i].rodada << "\n" << resumo.str();
    }
    // It stops cleanly, with every character saved and nothing leaked.
    clientes.clear();
    Papel::definir(Papel::Qual::CLIENTE);
    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
}

}  // namespace
