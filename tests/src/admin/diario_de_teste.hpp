#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/papel.hpp"
#include "tests/support/temp_folder.hpp"

// A dedicated server's journal over a temporary user data folder of `os`,
// from a fresh journal state; the role and the journal are put back as a solo
// game found them when it ends.
class DiarioDeTeste {
public:
    explicit DiarioDeTeste(engine::FakeOs& os) {
        os.user_data = pasta.path();
        ControlAudit::_reiniciar();
        ControlAudit::ligar(&os);
        Papel::definir(Papel::Qual::SERVIDOR);
    }
    ~DiarioDeTeste() {
        Papel::definir(Papel::Qual::SOZINHO);
        ControlAudit::ligar(nullptr);
        ControlAudit::_reiniciar();
    }
    DiarioDeTeste(const DiarioDeTeste&) = delete;
    DiarioDeTeste& operator=(const DiarioDeTeste&) = delete;

    // Every row of the day file `dia` (every day file when empty), oldest file first.
    std::vector<engine::Variant> linhas(const std::string& dia = "") const {
        std::vector<engine::Variant> todas;
        const std::filesystem::path mundo = pasta / ControlAudit::PASTA;
        for (const std::string& nome : engine::files::list_dir(mundo)) {
            if (!dia.empty() && nome != "controle-" + dia + ".jsonl") {
                continue;
            }
            const std::string texto = engine::files::read(mundo / nome).value_or("");
            std::size_t inicio = 0;
            while (inicio < texto.size()) {
                const std::size_t fim = texto.find('\n', inicio);
                std::optional<engine::Variant> v = engine::parse_json(texto.substr(inicio, fim - inicio));
                EXPECT_TRUE(v.has_value()) << nome;
                if (v) {
                    todas.push_back(*v);
                }
                inicio = fim == std::string::npos ? texto.size() : fim + 1;
            }
        }
        return todas;
    }

    // The rows of one kind, in order.
    std::vector<engine::Variant> linhas_de(const std::string& kind) const {
        std::vector<engine::Variant> achadas;
        for (engine::Variant& linha : linhas()) {
            if (engine::read_text(linha, "kind") == kind) {
                achadas.push_back(std::move(linha));
            }
        }
        return achadas;
    }

    engine::testing::TempFolder pasta;
};
