/*
 * Tables of arguments and flags check the decisions of the client's start apart from any scene:
 * which road to take, which screen comes first, whether and how to restart, and which download
 * address may be opened. Each function gets all it needs as parameters, so the rows need no set-up
 * and their order does not matter. The restart functions work as a pair, because the mark one adds
 * is the one the other looks for.
 */
#include "src/main/estrada.hpp"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* nome;
    std::vector<std::string> args;
    bool dev_run;
    bool classe_escolhida;
    Estrada esperada;
};

TEST(Estrada, escolhe_pelo_argumento) {
    // "--servidor" wins over everything else. After it, any one of "--local-test", a dev run or a
    // chosen class gives SOZINHO, and the rest is CLIENTE. Arguments match as whole strings, so
    // "--servidor=1" and "servidor" count for nothing.
    const Caso casos[] = {
        {"sem argumentos", {}, false, false, Estrada::CLIENTE},
        {"servidor", {"--servidor"}, false, false, Estrada::SERVIDOR},
        {"servidor ganha de local-test", {"--local-test", "--servidor"}, false, false, Estrada::SERVIDOR},
        {"servidor ganha de dev run", {"--servidor"}, true, false, Estrada::SERVIDOR},
        {"servidor ganha de classe escolhida", {"--servidor"}, false, true, Estrada::SERVIDOR},
        {"local-test", {"--local-test"}, false, false, Estrada::SOZINHO},
        {"dev run sem argumentos", {}, true, false, Estrada::SOZINHO},
        {"classe ja escolhida", {"--skip-update-check"}, false, true, Estrada::SOZINHO},
        {"outros argumentos", {"--skip-update-check", "--entrar=host"}, false, false, Estrada::CLIENTE},
        {"parecido nao conta", {"--servidor=1", "servidor", "--local-test=1"}, false, false, Estrada::CLIENTE},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(escolher_estrada(c.args, c.dev_run, c.classe_escolhida), c.esperada);
    }
}

// The argument set and the update check's state give the client's first
// screen; returning from the character list (checked and ready) skips the check.
TEST(Estrada, primeira_tela_do_cliente) {
    // The flags of estado are, in order, checked in this process, ready, and the player went on
    // without updating. Login needs the first two together, or the third alone, or the skip
    // argument; {false, true, false} still gets the update screen.
    struct CasoTela {
        const char* nome;
        std::vector<std::string> args;
        EstadoDaAtualizacao estado;
        TelaDoCliente esperada;
    };
    const CasoTela casos[] = {
        {"nada feito ainda", {}, {}, TelaDoCliente::ATUALIZACAO},
        {"pular por argumento", {"--skip-update-check"}, {}, TelaDoCliente::ENTRADA},
        {"verificado e pronto", {}, {true, true, false}, TelaDoCliente::ENTRADA},
        {"verificado sem ficar pronto", {}, {true, false, false}, TelaDoCliente::ATUALIZACAO},
        {"pronto de outro processo nao conta", {}, {false, true, false}, TelaDoCliente::ATUALIZACAO},
        {"jogador seguiu sem atualizar", {}, {false, false, true}, TelaDoCliente::ENTRADA},
        {"atualizado nao pula a verificacao", {"--atualizado"}, {}, TelaDoCliente::ATUALIZACAO},
    };
    for (const CasoTela& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(primeira_tela(c.args, c.estado), c.esperada);
    }
}

TEST(Estrada, reinicia_uma_vez_com_os_mesmos_argumentos) {
    // The second parameter says whether this is a desktop build. Skipping the check by argument
    // does not by itself forbid a restart.
    EXPECT_TRUE(deve_reiniciar({"--skip-update-check"}, true));
    EXPECT_FALSE(deve_reiniciar({"--atualizado"}, true)) << "at most one restart";
    EXPECT_FALSE(deve_reiniciar({}, false)) << "only a desktop build restarts";

    using V = std::vector<std::string>;
    // A "--" goes in front only when the arguments have none: {"--entrar=host"} gains one, while
    // {"--verbose", "--", "--pvp-test"} keeps its own. The mark goes last, and so after the
    // separator in both cases.
    EXPECT_EQ(argumentos_do_reinicio({}), (V{"--", "--atualizado"}));
    EXPECT_EQ(argumentos_do_reinicio({"--entrar=host"}), (V{"--", "--entrar=host", "--atualizado"}));
    EXPECT_EQ(argumentos_do_reinicio({"--verbose", "--", "--pvp-test"}), (V{"--verbose", "--", "--pvp-test", "--atualizado"}));
    // An argument with shell characters stays one argument.
    EXPECT_EQ(argumentos_do_reinicio({"--", "a b; rm -rf ~"}), (V{"--", "a b; rm -rf ~", "--atualizado"}));
    // The restarted process takes the solo or client road it had.
    EXPECT_EQ(escolher_estrada(V{"--local-test", "--atualizado"}, false), Estrada::SOZINHO);
}

TEST(Estrada, so_https_vai_ao_navegador) {
    // The scheme must be https, in either letter case, and start at the first character. A host
    // must follow it, and a space anywhere in the host rejects the address.
    const struct {
        const char* url;
        bool aceito;
    } casos[] = {
        {"https://quorim.example/baixar", true},
        {"HTTPS://quorim.example/baixar", true},
        {"http://quorim.example/baixar", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://host com espaco", false},
        {"-https://host", false},
        {"", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(endereco_de_download_valido(c.url), c.aceito);
    }
}

}  // namespace
