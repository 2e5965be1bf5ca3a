#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/rede/segredo.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/google_de_teste.hpp"
#include "tests/support/processo_filho.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace maquina_de_teste {

namespace fs = std::filesystem;

inline const std::string VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
inline const std::string REDIRECT = "http://127.0.0.1:50158";

// A machine for one server: the build's game data with a certificate of its
// own (every entry linked in but "certificados"), and a user folder that
// holds the matching key, as `gerar_certificado` leaves them. What the
// programs write and the pictures go to `saida`, the test's folder under
// `pasta` of the test artefacts.
struct Maquina {
    explicit Maquina(const std::string& pasta = "servidor_de_verdade") {
        engine::files::make_dirs(jogo);
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(QUORIM_GAME_DATA_DIR)) {
            if (e.path().filename() != "certificados") {
                fs::create_symlink(e.path(), jogo / e.path().filename(), ec);
            }
        }
        engine::FakeOs os;
        os.user_data = usuario();
        os.game_data = jogo;
        EXPECT_TRUE(Segredo::gerar(os));
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        saida = fs::path(QUORIM_TEST_OUTPUT_DIR) / pasta / info->name();
        fs::remove_all(saida, ec);
    }

    // XDG_DATA_HOME is `casa`; the game's user folder is "quorim" inside it.
    fs::path usuario() const { return casa / "quorim"; }
    std::map<std::string, std::string> ambiente(const fs::path& xdg) const {
        return {{"XDG_DATA_HOME", xdg.string()}, {"QUORIM_GAME_DATA", jogo.string()}, {"SDL_VIDEODRIVER", "dummy"}};
    }
    std::unique_ptr<engine::testing::ProcessoFilho> servidor(int porta, const fs::path& xdg, const std::string& log) const {
        return std::make_unique<engine::testing::ProcessoFilho>(QUORIM_EXE,
                                               std::vector<std::string>{"--servidor", "--porta=" + std::to_string(porta)},
                                               ambiente(xdg), saida / log);
    }
    static std::string de_pe(int porta) { return "Rede: servidor de pe na porta " + std::to_string(porta); }

    engine::testing::TempFolder raiz;
    fs::path jogo = raiz.path() / "jogo";
    fs::path casa = raiz.path() / "servidor";
    fs::path saida;
};

// The server's verifier is on this machine's fixed port; the stand-in takes
// it. The port stays closed for a while after an earlier run's connections,
// and other real-server tests (of this run or of another build on the same
// machine) hold it for a minute or more each: wait for them all.
inline bool ouvir_na_porta_padrao(VerificadorLocal& verificador) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(600);
    bool ouvindo = verificador.ouvir(VerificadorLocal::PORTA_PADRAO);
    while (!ouvindo && std::chrono::steady_clock::now() < fim) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ouvindo = verificador.ouvir(VerificadorLocal::PORTA_PADRAO);
    }
    return ouvindo;
}

// The Google sign-in through the stand-in, as the browser would carry it:
// the challenge, the code the fake endpoint issues, and the sign-in. The
// last account answer; null when none came.
inline engine::Variant entrar_com_google(ClienteDeTeste& c, VerificadorLocal& verificador) {
    engine::Variant r = c.responder([](Rede& rede) { rede.pedir_conta({{"o_que", "google_desafio"}}); });
    if (engine::read_text(r, "o_que") != "google_desafio") {
        return r;
    }
    const std::string nonce = engine::read_text(r, "nonce");
    const std::string codigo = google_de_teste::codigo(verificador, VERIFIER, nonce, REDIRECT);
    return c.responder([&](Rede& rede) {
        rede.pedir_conta({{"o_que", "google_entrar"},
                          {"code", codigo},
                          {"code_verifier", VERIFIER},
                          {"redirect_uri", REDIRECT},
                          {"nonce", nonce}});
    });
}

}  // namespace maquina_de_teste
