// The frames of one replication tick: 64 peers among 1,000 bodies, each peer
// with its interest pass, change signatures against what it knew, and the
// packing of a frame when something changed. Goal, on the development machine
// in a release build: under 1 ms per tick (2% of one core at 20 ticks a
// second). An idle world must send nothing between the 2 s full resends.
// Then the whole loop of the server over real bodies: the bytes a peer is
// sent per second and the CPU of one tick (at the end of the file).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/net_host.hpp"
#include "engine/net/wire_value.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/combat_scenes.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/support/mapa_aberto.hpp"

namespace {

using Registro = Protocolo::Registro;

constexpr int CORPOS = 1000;
constexpr int PEERS = 64;
constexpr int LADO = 240;                // the bodies share a square of cells this wide
constexpr int TIQUES_ENTRE_REENVIOS = 40;  // 2 s at 20 ticks a second
constexpr int MOVEM_POR_TIQUE = 50;        // bodies that step a cell in a busy tick

struct Peer {
    int corpo = 0;  // index of its own body among the records
    Interesse::Conhecidos sabia;
    int ate_reenviar = 0;
};

// A world of bodies, the first PEERS of them players, half the rest crowded in
// one town so that some viewers have more than 120 bodies in range.
class Mundo {
public:
    Mundo() : _rng(8412) {
        std::uniform_int_distribution<int> campo(0, LADO - 1);
        std::uniform_int_distribution<int> cidade(100, 139);
        for (int i = 0; i < CORPOS; ++i) {
            Registro r;
            r.id = i + 1;
            const bool na_cidade = i % 2 == 0;
            r.casa_x = na_cidade ? cidade(_rng) : campo(_rng);
            r.casa_y = na_cidade ? cidade(_rng) : campo(_rng);
            r.vida = r.vida_max = 100 + i % 400;
            r.rumo = i % 4;
            r.bandeiras = i < PEERS ? Protocolo::E_JOGADOR : 0;
            r.especie = i < PEERS ? 38 + i % 3 : i % 38;
            r.oculto = i == 3;  // one hidden administrator
            r.dono = i < PEERS ? i + 2 : 0;
            registros.push_back(r);
        }
        for (int p = 0; p < PEERS; ++p) {
            // Staggered, as peers get their initial world at different times.
            peers.push_back({p, {}, 1 + p % TIQUES_ENTRE_REENVIOS});
        }
    }

    void mover(int quantos) {
        std::uniform_int_distribution<int> qual(0, CORPOS - 1);
        for (int i = 0; i < quantos; ++i) {
            Registro& r = registros[static_cast<std::size_t>(qual(_rng))];
            r.casa_x += (_rng() % 2) ? 1 : -1;
            r.rumo = static_cast<int64_t>(_rng() % 4);
        }
    }

    // One tick for every peer over the typed records; returns the frames sent.
    int tique(int64_t numero, int64_t& bytes) {
        int quadros = 0;
        const Interesse::Lugares lugares(registros);
        for (Peer& peer : peers) {
            const bool tudo = --peer.ate_reenviar <= 0;
            if (tudo) {
                peer.ate_reenviar = TIQUES_ENTRE_REENVIOS;
            }
            const Registro& meu = registros[static_cast<std::size_t>(peer.corpo)];
            const Interesse::Celula aqui{static_cast<int>(meu.casa_x), static_cast<int>(meu.casa_y)};
            const std::vector<Registro> vistos = Interesse::visiveis_para(meu.dono, aqui, lugares);
            Interesse::Mudanca m = Interesse::mudaram(vistos, peer.sabia, Rede::REPETIR_MUDANCAS, tudo);
            peer.sabia = std::move(m.agora);
            if (m.mandar.empty() && m.sumiram.empty()) {
                continue;
            }
            const Protocolo::Bytes quadro = Protocolo::empacotar_quadro(m.mandar, numero, m.sumiram);
            bytes += static_cast<int64_t>(quadro.size());
            ++quadros;
        }
        return quadros;
    }

    std::vector<Registro> registros;
    std::vector<Peer> peers;

private:
    std::mt19937_64 _rng;
};

void BM_Quadros_tique_com_movimento(benchmark::State& state) {
    Mundo mundo;
    int64_t numero = 0;
    int64_t bytes = 0;
    int64_t quadros = 0;
    for (auto _ : state) {
        mundo.mover(MOVEM_POR_TIQUE);
        quadros += mundo.tique(++numero, bytes);
    }
    state.counters["quadros_por_tique"] = benchmark::Counter(static_cast<double>(quadros), benchmark::Counter::kAvgIterations);
    state.counters["bytes_por_tique"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Quadros_tique_com_movimento)->Unit(benchmark::kMicrosecond);

// The same tick when the records arrive as dictionaries, as the entity source
// gives them: one conversion per body per tick, shared by every peer.
void BM_Quadros_tique_de_dicionarios(benchmark::State& state) {
    Mundo mundo;
    engine::Variant fonte = engine::Variant::array();
    for (const Registro& r : mundo.registros) {
        engine::Variant d = r.para_variant();
        d["admin_hidden"] = r.oculto;
        d["admin_owner"] = r.dono;
        fonte.push_back(std::move(d));
    }
    int64_t numero = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < mundo.registros.size(); ++i) {
            mundo.registros[i] = Registro::de(fonte[i]);
        }
        benchmark::DoNotOptimize(mundo.tique(++numero, bytes));
    }
}
BENCHMARK(BM_Quadros_tique_de_dicionarios)->Unit(benchmark::kMicrosecond);

// Two seconds of a world where nothing moves: a peer gets a frame only on the
// tick of its full resend, so 64 frames in 40 ticks and none in between.
void BM_Quadros_mundo_parado_2s(benchmark::State& state) {
    Mundo mundo;
    int64_t numero = 0;
    int64_t bytes = 0;
    // Everyone knows the world, and its arrival has done repeating.
    const Interesse::Repeticao r = Rede::REPETIR_MUDANCAS;
    for (int t = 0; t <= r.a_cada * r.vezes; ++t) {
        mundo.tique(++numero, bytes);
    }
    int64_t quadros = 0;
    int64_t fora_do_reenvio = 0;
    for (auto _ : state) {
        for (int t = 0; t < TIQUES_ENTRE_REENVIOS; ++t) {
            int reenvios = 0;
            for (const Peer& peer : mundo.peers) {
                reenvios += peer.ate_reenviar == 1 ? 1 : 0;  // resends in the coming tick
            }
            const int enviados = mundo.tique(++numero, bytes);
            quadros += enviados;
            fora_do_reenvio += enviados - reenvios;
        }
    }
    state.counters["quadros_em_2s"] = benchmark::Counter(static_cast<double>(quadros), benchmark::Counter::kAvgIterations);
    state.counters["quadros_fora_do_reenvio"] = static_cast<double>(fora_do_reenvio);
    if (fora_do_reenvio != 0) {
        state.SkipWithError("an idle world sent frames outside its full resends");
    }
}
BENCHMARK(BM_Quadros_mundo_parado_2s)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- the real loop: the server core's entity source, own state and
// possessions over real player and monster bodies, through `Rede` with a
// transport that only counts what it would send. A call's bytes are its
// MessagePack encoding (name and arguments), before the channel layer and
// DTLS add their headers.
namespace {

constexpr int LADO_DO_MAPA = 240;
constexpr int PASSOS_POR_SEGUNDO = engine::SceneTree::PHYSICS_TICKS_PER_SECOND;

class ServidorDeBench final {
public:
    // `contar`: encode every call to count its bytes (the CPU measure leaves it off).
    explicit ServidorDeBench(bool contar) {
        fs.add_base(QUORIM_SOURCE_DIR);
        fs.add_base(QUORIM_GAME_DATA_DIR);  // the drawn art: bodies and sparks animate
        os.user_data = std::filesystem::temp_directory_path() / "quorim_quadros_bench";
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        Player::registrar_cena(tree.scene_registry());
        Monster::registrar_cena(tree.scene_registry());
        ItemDrop::registrar(tree.scene_registry());
        CombatScenes::registrar(tree.scene_registry());
        tree.scene_registry().register_scene(
            "bench/mapa", [] { return teste::mapa_aberto("MapaDoBench", LADO_DO_MAPA, LADO_DO_MAPA); });
        tree.add_singleton(std::make_unique<EventBus>());
        tree.add_singleton(std::make_unique<GameState>());
        auto* diretor = tree.add_singleton(std::make_unique<SceneDirector>());
        rede = tree.add_singleton(std::make_unique<Rede>());
        servidor = tree.add_singleton(std::make_unique<Servidor>());
        // The dedicated server's tree: nothing ever draws it.
        tree.set_drawn(false);
        rede->hospedar_sem_rede([this, contar](int peer, const std::string& nome, const engine::Variant& args) {
            ++chamadas;
            if (contar) {
                engine::Variant tudo = engine::Variant::array({nome});
                for (const engine::Variant& a : args) {
                    tudo.push_back(a);
                }
                const std::string codificada = engine::encode_wire_value(tudo).value_or("");
                bytes += static_cast<int64_t>(codificada.size());
                misturar(std::to_string(peer) + ":");
                misturar(codificada);
            }
        });
        diretor->set_map_container(tree.get_root()->add_child(std::make_unique<engine::Node>("Mapas")));
        mapa = diretor->load_map("bench/mapa");
        mundo = tree.get_root()->add_child(std::make_unique<engine::Node>("Mundo"));
        servidor->servir(mundo, std::string(Player::CENA), false);
    }
    ~ServidorDeBench() {
        rede->desligar();
        UiLocale::set_game_fs(nullptr);
        Papel::definir(Papel::Qual::SOZINHO);
    }

    void jogador(Grid::Celula casa) {
        engine::NetEvent e;
        e.kind = engine::NetEvent::Kind::PEER_CONNECTED;
        e.peer = _proximo++;
        rede->_receber(e);
        auto feito = Player::criar(false);
        Player* p = mundo->add_child(std::move(feito));
        p->apply_class(Definitions::of(tree).items().character_class("knight"));
        p->set_display_name("Jogador" + std::to_string(e.peer));
        p->dar_kit_inicial();
        p->movement()->usar_mapa(mapa);
        p->movement()->assentar(casa);
        rede->ligar_corpo(e.peer, p);
        engine::NetEvent pronto;
        pronto.kind = engine::NetEvent::Kind::CALL;
        pronto.peer = e.peer;
        pronto.call.decl = *Rede::tabela().find("pronto_para_mundo");
        rede->_receber(pronto);
    }
    Monster* monstro(Grid::Celula casa) {
        auto n = std::make_unique<Monster>("Monstro");
        n->set_property("data", std::string("data/monsters/wolf"));
        n->set_position(Grid::centro_de(casa));
        Monster* m = mapa->add_child(std::move(n));
        monstros.push_back(m);
        return m;
    }
    // Everyone in the world, then one frame so the initial worlds go out.
    void comecar() {
        tree.step(0.0);
        bytes = 0;
        chamadas = 0;
    }
    void tique() { rede->_quadros(1.0 / Rede::QUADROS_POR_SEGUNDO); }
    // One physics step of the whole tree, the loop's frames among its nodes.
    void passo() {
        os.manual_clock.advance_us(MICROSSEGUNDOS_POR_PASSO);
        tree.step(engine::SceneTree::physics_delta());
    }
    // What the counted calls hashed to, to compare two builds' runs: the
    // same scene must send the same calls, byte for byte, in the same order.
    std::string assinatura() const {
        char texto[2 + 16 + 1];
        std::snprintf(texto, sizeof texto, "h=%016llx", static_cast<unsigned long long>(_fnv));
        return texto;
    }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    Rede* rede = nullptr;
    Servidor* servidor = nullptr;
    GameMap* mapa = nullptr;
    engine::Node* mundo = nullptr;
    std::vector<Monster*> monstros;
    int64_t bytes = 0;
    int64_t chamadas = 0;

private:
    static constexpr int64_t MICROSSEGUNDOS_POR_PASSO = 16667;
    static constexpr uint64_t FNV_PRIMO = 0x100000001b3ULL;

    // FNV-1a: order and every byte count, and it needs no library.
    void misturar(const std::string& bytes_da_chamada) {
        for (const char c : bytes_da_chamada) {
            _fnv = (_fnv ^ static_cast<unsigned char>(c)) * FNV_PRIMO;
        }
    }

    int _proximo = 2;
    uint64_t _fnv = 0xcbf29ce484222325ULL;
};

// One peer standing still among 20 still bodies for 10 s: nothing changes, so
// only the possessions every 2 s and the full resend (frame, details and own
// state) every 2 s. Goal: < 2 KB/s.
void BM_Rede_peer_parado_bytes(benchmark::State& state) {
    ServidorDeBench s(true);
    s.jogador({100, 100});
    for (int i = 0; i < 20; ++i) {
        s.monstro({90 + i, 95 + i % 3});
    }
    s.comecar();
    int64_t segundos = 0;
    for (auto _ : state) {
        for (int t = 0; t < 20 * 10; ++t) {
            s.tique();
        }
        segundos += 10;
    }
    state.counters["bytes_por_segundo"] = static_cast<double>(s.bytes) / static_cast<double>(segundos);
    state.counters["chamadas_por_segundo"] = static_cast<double>(s.chamadas) / static_cast<double>(segundos);
    state.SetLabel(s.assinatura());
}
BENCHMARK(BM_Rede_peer_parado_bytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// One peer among 50 bodies that each step a cell every 4 ticks (a walking
// pace, staggered), within its view. Each change goes more than once, as
// frames may be lost: goal at most 3 times what one send per change cost
// (3,267 B/s), under 9.8 KB/s.
void BM_Rede_peer_entre_50_em_movimento_bytes(benchmark::State& state) {
    ServidorDeBench s(true);
    s.jogador({100, 100});
    for (int i = 0; i < 50; ++i) {
        s.monstro({80 + (i % 10) * 4, 85 + (i / 10) * 6});
    }
    s.comecar();
    int64_t tiques = 0;
    for (auto _ : state) {
        for (int t = 0; t < 20 * 10; ++t, ++tiques) {
            for (std::size_t i = 0; i < s.monstros.size(); ++i) {
                if ((tiques + static_cast<int64_t>(i)) % 4 == 0) {
                    Monster* m = s.monstros[i];
                    const Grid::Celula aqui = Grid::celula_logica_de(m);
                    const int lado = (tiques / 40 + static_cast<int64_t>(i)) % 2 == 0 ? 1 : -1;
                    m->movement->assentar({aqui.x + lado, aqui.y});
                }
            }
            s.tique();
        }
    }
    const double segundos = static_cast<double>(tiques) / Rede::QUADROS_POR_SEGUNDO;
    state.counters["bytes_por_segundo"] = static_cast<double>(s.bytes) / segundos;
    state.SetLabel(s.assinatura());
}
BENCHMARK(BM_Rede_peer_entre_50_em_movimento_bytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten seconds of the whole tree, not only the loop: two peers, one walking
// back and forth, among 20 wolves that chase and bite them. Bodies animate,
// turn, attack and die here, so the hash of every call sent shows whether
// anything the server sends depends on how its bodies are presented.
void BM_Rede_dois_peers_entre_lobos_arvore_inteira(benchmark::State& state) {
    ServidorDeBench s(true);
    s.jogador({100, 100});
    s.jogador({104, 100});
    for (int i = 0; i < 20; ++i) {
        s.monstro({94 + (i % 5) * 3, 94 + (i / 5) * 4});
    }
    s.comecar();
    Player* andarilho = nullptr;
    for (engine::Node* n : s.mundo->get_children()) {
        if (auto* p = dynamic_cast<Player*>(n)) {
            andarilho = p;
        }
    }
    int64_t passos = 0;
    for (auto _ : state) {
        for (int t = 0; t < PASSOS_POR_SEGUNDO * 10; ++t, ++passos) {
            if (andarilho && passos % PASSOS_POR_SEGUNDO == 0) {
                const int lado = (passos / PASSOS_POR_SEGUNDO) % 2 == 0 ? 1 : -1;
                andarilho->movement()->tentar_passo({lado, 0});
            }
            s.passo();
        }
    }
    const double segundos = static_cast<double>(passos) / PASSOS_POR_SEGUNDO;
    state.counters["bytes_por_segundo"] = static_cast<double>(s.bytes) / segundos;
    state.counters["chamadas"] = static_cast<double>(s.chamadas);
    state.SetLabel(s.assinatura());
}
BENCHMARK(BM_Rede_dois_peers_entre_lobos_arvore_inteira)->Unit(benchmark::kMillisecond)->Iterations(1);

// The server's CPU for one tick of the loop: 64 ready peers among 1,000
// bodies (half of them crowded in one town), 50 of which step each tick; the
// entity source, interest, frames, and on every fifth tick what changed of
// the details and own states, and the possessions' check. Goal: < 2 ms per
// tick on average.
void BM_Rede_tique_64_peers_1000_corpos(benchmark::State& state) {
    ServidorDeBench s(false);
    std::mt19937_64 rng(8412);
    std::uniform_int_distribution<int> campo(0, LADO - 1);
    std::uniform_int_distribution<int> cidade(100, 139);
    auto sortear = [&](bool na_cidade) {
        return Grid::Celula{na_cidade ? cidade(rng) : campo(rng), na_cidade ? cidade(rng) : campo(rng)};
    };
    for (int i = 0; i < PEERS; ++i) {
        s.jogador(sortear(i % 2 == 0));
    }
    for (int i = PEERS; i < CORPOS; ++i) {
        s.monstro(sortear(i % 2 == 0));
    }
    s.comecar();
    std::uniform_int_distribution<std::size_t> qual(0, s.monstros.size() - 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < MOVEM_POR_TIQUE; ++i) {
            Monster* m = s.monstros[qual(rng)];
            const Grid::Celula aqui = Grid::celula_logica_de(m);
            m->movement->assentar({aqui.x + ((rng() % 2) ? 1 : -1), aqui.y});
        }
        state.ResumeTiming();
        s.tique();
    }
    state.counters["chamadas_por_tique"] =
        benchmark::Counter(static_cast<double>(s.chamadas), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Rede_tique_64_peers_1000_corpos)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

namespace {

// The entity source alone over the same 1,000 bodies: its share of a tick,
// and of a details tick, when it also signs every body's details.
void fonte_1000_corpos(benchmark::State& state, bool com_detalhes) {
    ServidorDeBench s(false);
    for (int i = 0; i < PEERS; ++i) {
        s.jogador({100 + i % 20, 100 + i / 20});
    }
    for (int i = PEERS; i < CORPOS; ++i) {
        s.monstro({i % LADO, (i * 7) % LADO});
    }
    s.comecar();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.servidor->_juntar_entidades(com_detalhes));
    }
}
void BM_Rede_fonte_1000_corpos(benchmark::State& state) { fonte_1000_corpos(state, false); }
BENCHMARK(BM_Rede_fonte_1000_corpos)->Unit(benchmark::kMicrosecond)->Iterations(200);
void BM_Rede_fonte_1000_corpos_com_detalhes(benchmark::State& state) { fonte_1000_corpos(state, true); }
BENCHMARK(BM_Rede_fonte_1000_corpos_com_detalhes)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
