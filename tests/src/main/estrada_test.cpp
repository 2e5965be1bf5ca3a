#include "src/main/estrada.hpp"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* nome;
    std::vector<std::string> args;
    bool dev_run;
    Estrada esperada;
};

TEST(Estrada, escolhe_pelo_argumento) {
    const Caso casos[] = {
        {"sem argumentos", {}, false, Estrada::CLIENTE},
        {"servidor", {"--servidor"}, false, Estrada::SERVIDOR},
        {"servidor ganha de local-test", {"--local-test", "--servidor"}, false, Estrada::SERVIDOR},
        {"servidor ganha de dev run", {"--servidor"}, true, Estrada::SERVIDOR},
        {"local-test", {"--local-test"}, false, Estrada::SOZINHO},
        {"dev run sem argumentos", {}, true, Estrada::SOZINHO},
        {"outros argumentos", {"--skip-update-check", "--entrar=host"}, false, Estrada::CLIENTE},
        {"parecido nao conta", {"--servidor=1", "servidor"}, false, Estrada::CLIENTE},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(escolher_estrada(c.args, c.dev_run), c.esperada);
    }
}

}  // namespace
