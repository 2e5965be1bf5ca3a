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
#include "src/rede/servidor/google_verifier.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/segredo.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/google_de_teste.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/support/processo_filho.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace servidor_de_teste {

namespace fs = std::filesystem;

inline const std::string VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
inline const std::string REDIRECT = "http://127.0.0.1:50158";

// A machine for one dedicated server: the build's game data with a
// certificate of its own (every entry linked in but "certificados"), a user
// folder that holds the matching key, as `gerar_certificado` leaves them,
// and the verifier stand-in on a port of its own, whose address every
// server started here is given. Output goes to
// test-output/<suite>/<test>/.
struct Maquina {
    Maquina() {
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
        saida = fs::path(QUORIM_TEST_OUTPUT_DIR) / info->test_suite_name() / info->name();
        fs::remove_all(saida, ec);
        EXPECT_TRUE(verificador.ouvir(0)) << "no free loopback port for the verifier";
    }

    // XDG_DATA_HOME is `casa`; the game's user folder is "quorim" inside it.
    fs::path usuario() const { return casa / "quorim"; }
    std::string endereco_do_verificador() const {
        return "http://127.0.0.1:" + std::to_string(verificador.porta());
    }
    std::map<std::string, std::string> ambiente(const fs::path& xdg) const {
        return {{"XDG_DATA_HOME", xdg.string()},
                {"QUORIM_GAME_DATA", jogo.string()},
                {"SDL_VIDEODRIVER", "dummy"},
                {GoogleVerifier::VARIAVEL_DO_ENDERECO, endereco_do_verificador()}};
    }
    std::unique_ptr<engine::testing::ProcessoFilho> servidor(int porta, const fs::path& xdg,
                                                             const std::string& log) const {
        return std::make_unique<engine::testing::ProcessoFilho>(
            QUORIM_EXE, std::vector<std::string>{"--servidor", "--porta=" + std::to_string(porta)}, ambiente(xdg),
            saida / log);
    }
    std::unique_ptr<engine::testing::ProcessoFilho> servidor(int porta, const std::string& log = "servidor.log") const {
        return servidor(porta, casa, log);
    }
    static std::string de_pe(int porta) { return "Rede: servidor de pe na porta " + std::to_string(porta); }

    // A file of the server's user folder, "" when missing.
    std::string ler(const fs::path& relativo) const { return engine::files::read(usuario() / relativo).value_or(""); }
    // A table of the server's world store as the store reads it: the file
    // "<table>.json" with the lines of its journals over it.
    engine::Variant tabela(const std::string& nome) const {
        engine::Variant t = engine::Variant::parse(ler(fs::path(Persistencia::PASTA) / nome), nullptr, false);
        if (t.is_discarded()) {
            t = engine::Variant();
        }
        const std::string sem_extensao = nome.ends_with(".json") ? nome.substr(0, nome.size() - 5) : nome;
        for (const engine::Variant& linha :
             mundo_de_teste::linhas_do_diario(usuario() / Persistencia::PASTA, sem_extensao)) {
            for (const auto& [chave, registro] : linha.items()) {
                if (!registro.is_null()) {
                    t[chave] = registro;
                } else if (t.is_object()) {
                    t.erase(chave);
                }
            }
        }
        return t;
    }

    engine::testing::TempFolder raiz;
    fs::path jogo = raiz.path() / "jogo";
    fs::path casa = raiz.path() / "servidor";
    fs::path saida;
    VerificadorLocal verificador{{}};
};

// Waits in real time, far above need, for what another process does.
template <class Cond>
bool esperar_fora(Cond pronto) {
    const auto fim = std::chrono::steady_clock::now() + engine::testing::ProcessoFilho::PRAZO;
    while (!pronto()) {
        if (std::chrono::steady_clock::now() > fim) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// How often `trecho` stands in `texto`.
inline int vezes(const std::string& texto, const std::string& trecho) {
    int n = 0;
    for (std::size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) {
        ++n;
    }
    return n;
}

// The loopback sign-in as the client's pieces carry it, without a browser:
// the challenge, a code the stand-in's fake endpoint issues for `quem`, and
// the sign-in request. The answer to it ("entrou" when it worked).
inline engine::Variant entrar_com_google(ClienteDeTeste& c, VerificadorLocal& verificador,
                                         const VerificadorLocal::Identidade& quem) {
    engine::Variant r = c.responder([](Rede& rede) { rede.pedir_conta({{"o_que", "google_desafio"}}); });
    const std::string nonce = engine::read_text(r, "nonce");
    if (engine::read_text(r, "o_que") != "google_desafio" || nonce.empty()) {
        return r;
    }
    verificador.definir_identidade(quem);
    const std::string codigo = google_de_teste::codigo(verificador, VERIFIER, nonce, REDIRECT);
    return c.responder([&](Rede& rede) {
        rede.pedir_conta({{"o_que", "google_entrar"},
                          {"code", codigo},
                          {"code_verifier", VERIFIER},
                          {"redirect_uri", REDIRECT},
                          {"nonce", nonce}});
    });
}

// Picks the signed-in client's character `id` and waits until its body is
// in the world; false when it never came.
inline bool escolher(ClienteDeTeste& c, int64_t id) {
    const engine::Variant r = c.responder([id](Rede& rede) { rede.escolher_o_personagem(id); });
    return engine::read_text(r, "o_que") == "no_mundo" && c.esperar([&] { return c.rede->meu_id > 0; });
}

// A player signed in on the server at `porta` with its own Google identity
// `sub`, in the world with a new knight called `nome`.
inline bool entrar_no_mundo(ClienteDeTeste& c, VerificadorLocal& verificador, int porta, const std::string& sub,
                            const std::string& nome) {
    if (!c.entrar(porta) ||
        engine::read_text(entrar_com_google(c, verificador, {sub, sub + "@example.com", true}), "o_que") != "entrou") {
        return false;
    }
    const engine::Variant r = c.responder([&](Rede& rede) { rede.criar_o_personagem(nome, "knight"); });
    const int64_t id = engine::read_int(r, "id", -1);
    return id > 0 && escolher(c, id);
}

// The world store of a guild's life, laid before the server starts: two
// people's Google accounts ("sub-ana", "sub-bia") with a level-30 knight
// each, Ana (id 1) carrying 500 gold and Bia (id 2) none.
inline bool guardar_dois_fundadores(const fs::path& usuario) {
    const fs::path mundo = usuario / Persistencia::PASTA;
    engine::files::make_dirs(mundo);
    return engine::files::write(mundo / "contas.json", R"({
        "1": {"id": 1, "provider": "google", "google_sub": "sub-ana", "nome": "ana@ex.com", "email": "ana@ex.com"},
        "2": {"id": 2, "provider": "google", "google_sub": "sub-bia", "nome": "bia@ex.com", "email": "bia@ex.com"}})") &&
           engine::files::write(mundo / "personagens.json", R"({
        "1": {"id": 1, "conta_id": 1, "nome": "Ana", "classe": "knight", "level": 30, "xp": 0, "mapa": "",
              "x": 0, "y": 0, "corpo": {"classe": "knight", "kit_inicial_recebido": true,
                                        "inventario": {"gold": 500}}},
        "2": {"id": 2, "conta_id": 2, "nome": "Bia", "classe": "knight", "level": 30, "xp": 0, "mapa": "",
              "x": 0, "y": 0, "corpo": {}}})");
}

}  // namespace servidor_de_teste
