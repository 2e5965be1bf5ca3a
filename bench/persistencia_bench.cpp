// What the world store costs as its character table grows: one character
// saved (the whole table read, changed, written, synced and renamed, with the
// backup rotated) and one look-up by name (the whole table read and parsed),
// with 1,000 and with 10,000 characters in the table. Each row carries a
// character record of a played character's size. The store has no cache, so
// both grow with the table; the save also pays the disk's sync. Measured on
// the development machine in a release build: a save about 70 ms of CPU at
// 1,000 characters and 0.85 s at 10,000, plus the wait for the syncs; a
// look-up about 40 ms and 0.6 s.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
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

// A store over a fresh temporary user data folder holding `quantos` characters.
class Mundo {
public:
    explicit Mundo(int64_t quantos) : _definicoes(_dados) {
        std::string modelo = (std::filesystem::temp_directory_path() / "quorim-persistencia-XXXXXX").string();
        if (::mkdtemp(modelo.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        _raiz = modelo;
        _os.user_data = _raiz;
        _os.manual_clock.set_unix_time(1'700'000'000.0);
        loja = std::make_unique<Persistencia>(_os, _definicoes);
        Persistencia::Tabela personagens = Persistencia::Tabela::object();
        for (int64_t id = 1; id <= quantos; ++id) {
            personagens[std::to_string(id)] = {{"id", id},       {"conta_id", 1 + id / 3}, {"nome", nome_de(id)},
                                               {"classe", "knight"}, {"level", 1 + id % 60}, {"xp", 0},
                                               {"mapa", "src/world/maps/mundo/mundo"}, {"x", id % 200},
                                               {"y", id % 150},  {"corpo", Persistencia::Tabela(corpo_de(id))}};
        }
        if (!loja->_gravar(Persistencia::PERSONAGENS, personagens)) {
            throw std::runtime_error("the table could not be written");
        }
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
}
BENCHMARK(BM_SalvarPersonagem)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PersonagemPorNome(benchmark::State& state) {
    const int64_t quantos = state.range(0);
    Mundo mundo(quantos);
    // Keys sort as text, so with 1,000 rows "999" is the last one visited.
    const std::string nome = nome_de(quantos - 1);
    for (auto _ : state) {
        engine::Variant linha = mundo.loja->personagem_por_nome(nome);
        if (linha.empty()) {
            state.SkipWithError("the character was not found");
            break;
        }
        benchmark::DoNotOptimize(linha);
    }
}
BENCHMARK(BM_PersonagemPorNome)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
