// What the world store costs as its character table grows, with 1,000,
// 10,000 and 100,000 characters, each row a character record of a played
// character's size:
// - one character saved as the tick sees it: the row changed in memory and
//   one journal line appended and synced (goal < 1 ms), the table file
//   rewritten in the background every `DIARIO_MAXIMO` saves;
// - one look-up by name (goal < 0.1 ms);
// - the background rewrite of the table file, snapshot to rename;
// - the start-up read of the table with a journal of 10,000 changes;
// - the bytes of row text the store holds ("bytes" counter);
// - a Google sign-in that changes its account, among as many accounts
//   (goal < 1 ms, as a save).
// Each row's label carries its goal. Before the store kept its tables in
// memory, a save read, parsed and wrote the whole table: about 70 ms of CPU
// at 1,000 characters and 0.85 s at 10,000, and a look-up 40 ms and 0.6 s.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/definitions.hpp"
#include "src/rede/persistencia/persistencia.hpp"

namespace {

// A body's record after some play: sheet, a backpack of stacks, equipment.
engine::Variant corpo_de(int64_t id) {
    engine::Variant slots = engine::Variant::array();
    for (int i = 0; i < 24; ++i) {
        slots.push_back({{"item", "data/items/pocao_" + std::to_string(i % 6)}, {"quantidade", 1 + (id + i) % 20}});
    }
    return {{"classe", "knight"},
            {"stats", {{"level", 1 + id % 60}, {"experience", id * 37 % 5000}, {"health", 180}, {"mana", 40}}},
            {"inventario", {{"gold", id * 13 % 100000}, {"slots", slots}}},
            {"equipamento", {{"weapon", "data/items/espada_longa"}, {"armor", "data/items/cota"}}},
            {"pericias", {{"sword", {{"level", 12}, {"tries", 340}}}, {"shielding", {{"level", 9}, {"tries", 81}}}}},
            {"outfit", {{"head", 2}, {"body", 5}, {"legs", 1}, {"feet", 3}}}};
}

std::string nome_de(int64_t id) { return "Heroi " + std::to_string(id); }
std::string email_de(int64_t id, int64_t volta) {
    return "jogador" + std::to_string(id) + "." + std::to_string(volta) + "@example.com";
}

// A store over a fresh temporary user data folder holding `quantos` characters.
class Mundo {
public:
    // `contas`: Google accounts written to the accounts table beside them.
    explicit Mundo(int64_t quantos, int64_t contas = 0) : _definicoes(_dados) {
        std::string modelo = (std::filesystem::temp_directory_path() / "quorim-persistencia-XXXXXX").string();
        if (::mkdtemp(modelo.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        _raiz = modelo;
        _os.user_data = _raiz;
        _os.manual_clock.set_unix_time(1'700'000'000.0);
        std::filesystem::create_directories(_raiz / "mundo");
        // The table file written row by row: a whole table as one parsed
        // document would take several times the memory the store needs.
        {
            std::ofstream arquivo(pasta() / "personagens.json", std::ios::binary);
            arquivo << "{";
            for (int64_t id = 1; id <= quantos; ++id) {
                arquivo << (id == 1 ? "\n" : ",\n") << '"' << id << "\": " << linha_de(id).dump();
            }
            arquivo << "\n}";
        }
        if (contas > 0) {
            std::ofstream arquivo(pasta() / "contas.json", std::ios::binary);
            arquivo << "{";
            for (int64_t id = 1; id <= contas; ++id) {
                const Persistencia::Tabela conta = {{"id", id},
                                                    {"provider", "google"},
                                                    {"google_sub", "sub-" + std::to_string(id)},
                                                    {"nome", email_de(id, 0)},
                                                    {"email", email_de(id, 0)},
                                                    {"criada_em", 1'700'000'000},
                                                    {"amigos", Persistencia::Tabela::array({nome_de(id + 1)})}};
                arquivo << (id == 1 ? "\n" : ",\n") << '"' << id << "\": " << conta.dump();
            }
            arquivo << "\n}";
        }
        loja = std::make_unique<Persistencia>(_os, _definicoes);
        if (loja->carregar_personagem(1).empty()) {
            throw std::runtime_error("the table could not be read");
        }
    }
    static Persistencia::Tabela linha_de(int64_t id) {
        return {{"id", id},       {"conta_id", 1 + id / 3}, {"nome", nome_de(id)},
                {"classe", "knight"}, {"level", 1 + id % 60}, {"xp", 0},
                {"mapa", "src/world/maps/mundo/mundo"}, {"x", id % 200},
                {"y", id % 150},  {"corpo", Persistencia::Tabela(corpo_de(id))}};
    }
    std::filesystem::path pasta() const { return _raiz / "mundo"; }
    // A new store over the same folder, as a restart makes it.
    void reiniciar() {
        loja.reset();
        loja = std::make_unique<Persistencia>(_os, _definicoes);
    }
    ~Mundo() {
        loja.reset();
        std::error_code ec;
        std::filesystem::remove_all(_raiz, ec);
    }
    Mundo(const Mundo&) = delete;
    Mundo& operator=(const Mundo&) = delete;

    std::unique_ptr<Persistencia> loja;

private:
    std::filesystem::path _raiz;
    engine::FakeOs _os;
    engine::GameFs _dados;
    Definitions _definicoes;
};

constexpr int64_t MIL = 1000;
constexpr int64_t DEZ_MIL = 10000;
constexpr int64_t CEM_MIL = 100000;

void bytes_da(benchmark::State& state, const Mundo& mundo) {
    state.counters["bytes"] = static_cast<double>(mundo.loja->bytes_em_memoria());
}

void BM_SalvarPersonagem(benchmark::State& state) {
    const int64_t quantos = state.range(0);
    Mundo mundo(quantos);
    const int64_t id = quantos / 2;
    engine::Variant corpo = corpo_de(id);
    int64_t volta = 0;
    for (auto _ : state) {
        corpo["stats"]["experience"] = ++volta;
        if (!mundo.loja->salvar_personagem(id, corpo, "src/world/maps/mundo/mundo", {10, 20}, 5, volta)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetLabel("goal < 1 ms");
    bytes_da(state, mundo);
}
BENCHMARK(BM_SalvarPersonagem)->Arg(MIL)->Arg(DEZ_MIL)->Arg(CEM_MIL)->Unit(benchmark::kMicrosecond);

void BM_PersonagemPorNome(benchmark::State& state) {
    const int64_t quantos = state.range(0);
    Mundo mundo(quantos);
    const std::string nome = nome_de(quantos - 1);
    for (auto _ : state) {
        engine::Variant linha = mundo.loja->personagem_por_nome(nome);
        if (linha.empty()) {
            state.SkipWithError("the character was not found");
            break;
        }
        benchmark::DoNotOptimize(linha);
    }
    state.SetLabel("goal < 0.1 ms");
}
BENCHMARK(BM_PersonagemPorNome)->Arg(MIL)->Arg(DEZ_MIL)->Arg(CEM_MIL)->Unit(benchmark::kMicrosecond);

// A Google sign-in whose e-mail changed, among 1,000, 10,000 and 100,000
// accounts: the account found by its subject and its change saved.
void BM_EntrarComGoogle(benchmark::State& state) {
    const int64_t quantos = state.range(0);
    Mundo mundo(MIL, quantos);
    const int64_t id = quantos / 2;
    const std::string sujeito = "sub-" + std::to_string(id);
    if (mundo.loja->email_da_conta(id).empty()) {
        state.SkipWithError("the accounts table could not be read");
        return;
    }
    int64_t volta = 0;
    for (auto _ : state) {
        if (mundo.loja->entrar_google(sujeito, email_de(id, ++volta)) != id) {
            state.SkipWithError("the sign-in failed");
            break;
        }
    }
    state.SetLabel("goal < 1 ms");
}
BENCHMARK(BM_EntrarComGoogle)->Arg(MIL)->Arg(DEZ_MIL)->Arg(CEM_MIL)->Unit(benchmark::kMicrosecond);

// One save, then the whole table rewritten from memory: off the tick, this
// is how long a journal waits before it is folded into the table.
void BM_EscritaDaTabela(benchmark::State& state) {
    const int64_t quantos = state.range(0);
    Mundo mundo(quantos);
    const engine::Variant corpo = corpo_de(1);
    int64_t volta = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mundo.loja->salvar_personagem(1, corpo, "mapa", {1, 1}, 1, ++volta);
        state.ResumeTiming();
        mundo.loja->gravar_tudo();
    }
    state.SetLabel("background; no goal on the tick");
}
BENCHMARK(BM_EscritaDaTabela)->Arg(MIL)->Arg(DEZ_MIL)->Arg(CEM_MIL)->Unit(benchmark::kMillisecond);

// A start after a kill: the table read and a journal of 10,000 changes
// replayed over it.
void BM_PartidaComDiario(benchmark::State& state) {
    const int64_t quantos = state.range(0);
    Mundo mundo(quantos);
    std::string diario;
    for (int64_t i = 0; i < DEZ_MIL; ++i) {
        const int64_t id = 1 + (i * 7919) % quantos;
        Persistencia::Tabela linha = Mundo::linha_de(id);
        linha["xp"] = i;
        diario += Persistencia::Tabela({{std::to_string(id), linha}}).dump() + "\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        mundo.loja.reset();
        std::ofstream(mundo.pasta() / "personagens.diario.1", std::ios::binary) << diario;
        state.ResumeTiming();
        mundo.reiniciar();
        if (mundo.loja->carregar_personagem(1).empty()) {
            state.SkipWithError("the table could not be read");
            break;
        }
        state.PauseTiming();
        bytes_da(state, mundo);
        state.ResumeTiming();
    }
    state.SetLabel("start-up; no goal");
}
BENCHMARK(BM_PartidaComDiario)->Arg(MIL)->Arg(DEZ_MIL)->Arg(CEM_MIL)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
