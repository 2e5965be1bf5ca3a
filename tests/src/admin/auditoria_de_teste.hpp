#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/admin/admin_audit.hpp"

// The administration's audit trail in the user data folder of `os` (which the
// caller points at a temporary folder), from an empty `recent`; the trail is
// unplugged when it ends.
class AuditoriaDeTeste {
public:
    explicit AuditoriaDeTeste(engine::FakeOs& os) : _os(os) {
        AdminAudit::_reiniciar();
        AdminAudit::ligar(&os);
    }
    ~AuditoriaDeTeste() {
        AdminAudit::ligar(nullptr);
        AdminAudit::_reiniciar();
    }
    AuditoriaDeTeste(const AuditoriaDeTeste&) = delete;
    AuditoriaDeTeste& operator=(const AuditoriaDeTeste&) = delete;

    std::filesystem::path arquivo() const { return _os.user_data / AdminAudit::PASTA / AdminAudit::ARQUIVO; }

    // The file's lines as written, without their line ends.
    std::vector<std::string> linhas() const {
        std::vector<std::string> todas;
        const std::string texto = engine::files::read(arquivo()).value_or("");
        std::size_t inicio = 0;
        while (inicio < texto.size()) {
            const std::size_t fim = texto.find('\n', inicio);
            EXPECT_NE(fim, std::string::npos) << "the last line has no line end";
            todas.push_back(texto.substr(inicio, fim - inicio));
            inicio = fim == std::string::npos ? texto.size() : fim + 1;
        }
        return todas;
    }

    // Made unwritable: a folder stands where the file should be.
    void bloquear() const {
        engine::files::remove(arquivo());
        ASSERT_TRUE(engine::files::make_dirs(arquivo()));
    }

    // No file and an empty `recent`, as at the start.
    void recomecar() const {
        std::error_code ec;
        std::filesystem::remove_all(arquivo(), ec);
        AdminAudit::_reiniciar();
    }

private:
    engine::FakeOs& _os;
};
