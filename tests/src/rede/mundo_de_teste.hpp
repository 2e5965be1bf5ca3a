#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/os/durable_files.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/core/definitions.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "tests/support/data_folder.hpp"
#include "tests/support/temp_folder.hpp"

namespace mundo_de_teste {

// The file steps of the store, each of which a test can make fail for the
// files whose name ends with a given text.
class ArquivosComFalhas final : public engine::DurableFiles {
public:
    enum class Passo {
        ABRIR,        // the file cannot be created: nothing is written
        SINCRONIZAR,  // half the content reaches the file, then the sync fails
        TROCAR,       // the rename over the table file fails
        CRIAR_PASTA,
        ANEXAR,       // a line cannot be appended to a journal
    };

    // After `pular` calls that work, `vezes` failures, then the step works
    // again; -1 fails for good.
    void falhar(Passo passo, std::string fim, int vezes = -1, int pular = 0) {
        _falhas[{passo, std::move(fim)}] = {pular, vezes};
    }
    void curar() { _falhas.clear(); }

    bool make_dirs(const std::filesystem::path& path, std::string* erro) override {
        return !_falha(Passo::CRIAR_PASTA, path) && engine::DurableFiles::make_dirs(path, erro);
    }
    bool write_synced(const std::filesystem::path& path, std::string_view content, std::string* erro) override {
        if (_falha(Passo::ABRIR, path)) {
            return false;
        }
        if (_falha(Passo::SINCRONIZAR, path)) {
            engine::DurableFiles::write_synced(path, content.substr(0, content.size() / 2), erro);
            return false;
        }
        return engine::DurableFiles::write_synced(path, content, erro);
    }
    // A journal line commits a change to its table as the rename of a whole
    // write does, so a rename failure armed for "<tabela>.json" fails it too.
    bool append_synced(const std::filesystem::path& path, std::string_view content, std::string* erro) override {
        const std::string nome = path.filename().string();
        const std::size_t diario = nome.find(".diario.");
        if (_falha(Passo::ANEXAR, path) ||
            (diario != std::string::npos && _falha(Passo::TROCAR, path.parent_path() / (nome.substr(0, diario) + ".json")))) {
            return false;
        }
        return engine::DurableFiles::append_synced(path, content, erro);
    }
    bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro,
                 int* codigo) override {
        if (_falha(Passo::TROCAR, to)) {
            if (codigo) {
                *codigo = EIO;
            }
            return false;
        }
        return engine::DurableFiles::replace(from, to, erro, codigo);
    }

private:
    bool _falha(Passo passo, const std::filesystem::path& path) {
        const std::string nome = path.filename().string();
        for (auto& [chave, falha] : _falhas) {
            const std::string& fim = chave.second;
            const bool casa = chave.first == passo && nome.size() >= fim.size() &&
                              nome.compare(nome.size() - fim.size(), fim.size(), fim) == 0;
            if (!casa) {
                continue;
            }
            if (falha.pular > 0) {
                --falha.pular;
                return false;
            }
            if (falha.vezes != 0) {
                falha.vezes -= falha.vezes > 0 ? 1 : 0;
                return true;
            }
        }
        return false;
    }

    struct Falha {
        int pular;
        int vezes;
    };
    std::map<std::pair<Passo, std::string>, Falha> _falhas;
};

// A store over a temporary user data folder, a clock the test sets and game
// data with three classes (the archer not playable, so a refusal can be seen)
// and a flat experience curve: 100 points a level, capped at level 5.
struct Mundo {
    Mundo() {
        os.user_data = raiz / "usuario";
        os.manual_clock.set_unix_time(1'700'000'000.0);
        for (const char* classe : {"knight", "mage", "druid"}) {
            dados.write(std::string("data/classes/") + classe + ".json",
                        std::string(R"({"type": "CharacterClass", "id": ")") + classe + R"(", "playable": true})");
        }
        dados.write("data/classes/archer.json", R"({"type": "CharacterClass", "id": "archer", "playable": false})");
        dados.write("data/balance/progression.json",
                    R"({"type": "ProgressionData", "base_experience": 100, "faixas": [[1000, 0.0]], "level_cap": 5})");
        auto fake = std::make_unique<ArquivosComFalhas>();
        arquivos = fake.get();
        loja = std::make_unique<Persistencia>(os, definicoes, std::move(fake));
    }

    std::filesystem::path arquivo(const std::string& nome) const { return os.user_data / Persistencia::PASTA / nome; }
    std::string conteudo(const std::string& nome) const {
        return engine::files::read(arquivo(nome)).value_or("<ausente>");
    }
    void escrever(const std::string& nome, const std::string& texto) const {
        engine::files::make_dirs(arquivo(nome).parent_path());
        ASSERT_TRUE(engine::files::write(arquivo(nome), texto));
    }
    Persistencia& store() { return *loja; }

    engine::testing::TempFolder raiz;
    engine::FakeOs os;
    engine::testing::DataFolder dados;
    Definitions definicoes{dados.fs};
    ArquivosComFalhas* arquivos = nullptr;
    std::unique_ptr<Persistencia> loja;
};

// Every line of a table's journals in the folder "mundo" `pasta`, oldest
// first: each the rows one save changed together.
inline std::vector<engine::Variant> linhas_do_diario(const std::filesystem::path& pasta, const std::string& tabela) {
    std::map<int64_t, std::filesystem::path> geracoes;
    const std::string prefixo = tabela + ".diario.";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (nome.rfind(prefixo, 0) == 0) {
            geracoes[std::stoll(nome.substr(prefixo.size()))] = it->path();
        }
    }
    std::vector<engine::Variant> linhas;
    for (const auto& [_, caminho] : geracoes) {
        const std::string texto = engine::files::read(caminho).value_or("");
        for (std::size_t inicio = 0, fim = texto.find('\n'); fim != std::string::npos;
             inicio = fim + 1, fim = texto.find('\n', inicio)) {
            linhas.push_back(engine::Variant::parse(texto.substr(inicio, fim - inicio), nullptr, false));
        }
    }
    return linhas;
}

inline mode_t modo_de(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace mundo_de_teste
