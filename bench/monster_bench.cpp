// How long one physics step of a crowded map takes: 1,000 monsters with their
// AI around 64 players. Goals, on the development machine in a release
// build: under 1 ms a step while most monsters wait at their posts, under
// 4 ms with 200 of them chasing, and under 4 ms the worst step of 50 monsters
// chasing a player they cannot reach.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/os/fake_os.hpp"
#include "src/core/papel.hpp"
#include "tests/src/entities/monster/cena_de_monstros.hpp"

namespace {

using Celula = Grid::Celula;

constexpr int LADO = 200;
constexpr int MONSTROS = 1000;
constexpr int JOGADORES = 64;

// Monsters on a 40 × 25 lattice, 4 cells apart; the players 8 × 8, 6 cells
// apart. With `caca` the players stand among the monsters, close enough for
// about 200 of them, else far from every monster. This many players meet on
// the dedicated server, whose tree nothing draws; `desenhada` measures the
// same map in a tree that is drawn.
class Multidao {
public:
    Multidao(bool caca, bool desenhada) : c(LADO, LADO) {
        Papel::definir(Papel::Qual::SOZINHO);
        c.m.tree.set_drawn(desenhada);
        // Only the AI and the bodies are measured: no blows, no log lines.
        engine::Log::set_sink([](engine::LogLevel, std::string_view) {});
        auto especie = teste::CenaDeMonstros::especie(1000000);
        especie->attack = nullptr;
        for (int i = 0; i < MONSTROS; ++i) {
            c.monstro({2 + 4 * (i % 40), 2 + 4 * (i / 40)}, especie, "M" + std::to_string(i));
        }
        const Celula canto = caca ? Celula{20, 5} : Celula{150, 151};
        for (int i = 0; i < JOGADORES; ++i) {
            c.jogador("J" + std::to_string(i), {canto.x + 6 * (i % 8), canto.y + 6 * (i / 8)});
        }
        c.passar(2.0);  // every monster has searched and chosen
    }
    teste::CenaDeMonstros c;
};

void passos(benchmark::State& state, bool caca, bool desenhada = false) {
    Multidao m(caca, desenhada);
    const double dt = engine::SceneTree::physics_delta();
    for (auto _ : state) {
        m.c.os.manual_clock.advance_us(16667);
        m.c.m.tree.step(dt);
    }
    int ativos = 0;
    for (engine::Node* n : m.c.m.mapa->get_children()) {
        if (auto* monstro = dynamic_cast<Monster*>(n); monstro && monstro->ai->state != MonsterAI::State::IDLE) {
            ++ativos;
        }
    }
    state.counters["ativos"] = ativos;
}

void BM_Monstros_nos_postos(benchmark::State& state) { passos(state, false); }
void BM_Monstros_200_cacando(benchmark::State& state) { passos(state, true); }
void BM_Monstros_nos_postos_desenhados(benchmark::State& state) { passos(state, false, true); }

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A player walled in by eight bodies that have no brain, and `n` monsters
// around it within sight, every other cell from 3 to 7 cells away: each
// route search to the player uses up the monsters' bound. The player arrives
// once the monsters wait at their posts, so the measured steps start with
// all of them noticing it at once. Every step of 10 s is timed alone, in the
// thread's CPU time, so that a loaded machine's preemptions do not pass for
// a slow step.
void BM_Monstros_sem_alcance(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Papel::definir(Papel::Qual::SOZINHO);
    engine::Log::set_sink([](engine::LogLevel, std::string_view) {});
    teste::CenaDeMonstros c(60, 60);
    c.m.tree.set_drawn(false);
    auto especie = teste::CenaDeMonstros::especie(1000000);
    especie->attack = nullptr;
    auto muro = teste::CenaDeMonstros::especie(1000000);
    muro->behavior = nullptr;
    const Celula centro{30, 30};
    int postos = 0;
    for (int d = 3; d <= 7 && postos < n; ++d) {
        for (int y = centro.y - d; y <= centro.y + d && postos < n; ++y) {
            for (int x = centro.x - d; x <= centro.x + d && postos < n; ++x) {
                if (Grid::distancia({x, y}, centro) == d && (x + y) % 2 == 0) {
                    c.monstro({x, y}, especie, "M" + std::to_string(postos++));
                }
            }
        }
    }
    c.passar(1.0);
    for (Celula passo : Grid::TODAS) {
        c.monstro(centro + passo, muro, "Muro");
    }
    c.jogador("Preso", centro);
    const double dt = engine::SceneTree::physics_delta();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < 600; ++i) {
            c.os.manual_clock.advance_us(16667);
            const double a = cpu_ms();
            c.m.tree.step(dt);
            ms.push_back(cpu_ms() - a);
        }
    }
    int cacando = 0;
    for (engine::Node* f : c.m.mapa->get_children()) {
        if (auto* monstro = dynamic_cast<Monster*>(f); monstro && monstro->ai->state == MonsterAI::State::CHASE) {
            ++cacando;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["pior_ms"] = ms.back();
    state.counters["meta_pior_ms"] = 4.0;
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    state.counters["cacando"] = cacando;
}

}  // namespace

BENCHMARK(BM_Monstros_sem_alcance)->Arg(10)->Arg(25)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Monstros_nos_postos)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Monstros_200_cacando)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Monstros_nos_postos_desenhados)->Unit(benchmark::kMicrosecond);
