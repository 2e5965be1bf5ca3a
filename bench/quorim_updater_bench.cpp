// The updater's mount at start with a 256 MiB pack: the stored manifest's
// signature, the pack's SHA-256 read in pieces of 1 MiB, and the mount.
// Goals in a release build: at least 300 MiB/s on one core (the counter
// bytes_per_second), and the process's peak memory growing by under 8 MiB
// while it runs (the counter peak_growth_MiB), since the pack is never held
// in memory.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/crypto/digest.hpp"
#include "engine/crypto/rsa_signature.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/quorim_updater/quorim_updater.hpp"
#include "tools/pack_builder/pack_builder.hpp"

namespace {

constexpr std::size_t MIB = 1 << 20;
constexpr std::size_t TAMANHO = 256 * MIB - 4096;  // the entry; the archive stays within the cap

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
long kib(const char* campo) {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha)) {
        if (linha.rfind(campo, 0) == 0) {
            return std::stol(linha.substr(std::string(campo).size()));
        }
    }
    return -1;
}

// Starts the peak over from what the process holds now.
void zerar_pico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Instalacao {
    std::filesystem::path raiz = std::filesystem::temp_directory_path() / "quorim-updater-bench";
    std::filesystem::path pasta = raiz / "quorim_updates";
    std::string chave_publica;
    std::size_t bytes = 0;

    Instalacao() {
        std::filesystem::remove_all(raiz);
        std::filesystem::create_directories(pasta);
        std::filesystem::create_directories(raiz / "jogo");
        // The entry's bytes go to the archive from a file, so the setup never holds them either.
        const auto bruto = raiz / "bruto.bin";
        {
            std::ofstream saida(bruto, std::ios::binary);
            std::string pedaco(MIB, '\0');
            for (std::size_t feito = 0; feito < TAMANHO; feito += pedaco.size()) {
                for (std::size_t i = 0; i < pedaco.size(); i += 64) {
                    pedaco[i] = static_cast<char>((feito / MIB + i) & 0xff);
                }
                saida.write(pedaco.data(), static_cast<std::streamsize>(std::min(pedaco.size(), TAMANHO - feito)));
            }
        }
        const auto pacote = pasta / "content-0.1.28.pck";
        int codigo = 0;
        zip_t* z = zip_open(pacote.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
        zip_source_t* fonte = zip_source_file(z, bruto.c_str(), 0, -1);
        const zip_int64_t i = zip_file_add(z, "data/grande.bin", fonte, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
        zip_close(z);
        std::filesystem::remove(bruto);
        bytes = std::filesystem::file_size(pacote);

        const engine::RsaKeyPair par = engine::rsa_generate(3072).value();
        chave_publica = par.public_key_pem;
        const std::string manifesto =
            R"({"schema": 1, "app_version": "0.1.0", "minimum_app_version": "0.1.0", "content_version": "0.1.28",)"
            R"( "minimum_content_version": "0.1.0", "content": {"size_bytes": )" +
            std::to_string(bytes) + R"(, "sha256": ")" + engine::sha256_file_hex(pacote).value() + R"("}})";
        engine::files::write(pasta / "manifest.json", manifesto);
        engine::files::write(pasta / "manifest.sig", PackBuilder::sign_manifest(par.private_key_pem, manifesto).value());
    }
    ~Instalacao() { std::filesystem::remove_all(raiz); }
};

void BM_MountAtStartWithA256MiBPack(benchmark::State& state) {
    static const Instalacao instalacao;
    QuorimUpdater::Options o;
    o.public_key_pem = instalacao.chave_publica;
    o.update_dir = instalacao.pasta;
    double crescimento = 0;
    for (auto _ : state) {
        engine::GameFs fs;
        fs.add_base(instalacao.raiz / "jogo");
        const long antes = kib("VmRSS:");
        zerar_pico();
        {
            QuorimUpdater updater(o, fs);
            if (updater.active_content_version() != "0.1.28") {
                state.SkipWithError("the pack was not mounted");
                break;
            }
        }
        crescimento = std::max(crescimento, static_cast<double>(kib("VmHWM:") - antes) / 1024.0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * instalacao.bytes));
    state.counters["peak_growth_MiB"] = crescimento;
}
BENCHMARK(BM_MountAtStartWithA256MiBPack)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
