// An administrator on the dedicated server as it ships: `quorim --servidor`
// as a child process on a port of its own over temporary user folders, an
// administrator and a player as headless clients, the administration's
// commands over the wire, and the audit file they leave.
#include <signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/os/files.hpp"
#include "src/admin/admin_audit.hpp"
#include "src/core/grid.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"
#include "tools/verificador_local/verificador_local.hpp"

using engine::Variant;
using servidor_de_teste::Maquina;

namespace {

// The administration's answer to what `enviar` sends; null when none came.
template <class Enviar>
Variant resposta_admin(ClienteDeTeste& c, Enviar enviar) {
    // The request budget refills at ten a second: a pause keeps every one in it.
    c.esperar([] { return false; }, 12);
    const std::size_t antes = c.sociais.size();
    enviar(*c.rede);
    Variant achada;
    c.esperar([&] {
        for (std::size_t i = antes; i < c.sociais.size(); ++i) {
            if (engine::read_text(c.sociais[i], "o_que") == "admin") {
                achada = c.sociais[i];
                return true;
            }
        }
        return false;
    });
    return achada;
}

Variant pedir(ClienteDeTeste& c, const Variant& pedido) {
    return resposta_admin(c, [&](Rede& rede) { rede.pedir_social(pedido); });
}

// A command line typed into the chat box; a dangerous one is confirmed
// with the token its answer carries, as the panel does.
Variant comando(ClienteDeTeste& c, const std::string& linha) {
    Variant r = resposta_admin(c, [&](Rede& rede) { rede.enviar_chat("local", linha); });
    if (engine::has_field(r, "confirm")) {
        Variant pedido = engine::read_dict(r, "command_request");
        pedido["confirm"] = engine::read_text(r, "confirm");
        r = pedir(c, pedido);
    }
    return r;
}

Grid::Celula celula_de(const Variant& estado) {
    return {static_cast<int>(engine::read_int(estado, "x")), static_cast<int>(engine::read_int(estado, "y"))};
}

TEST(ServidorAdminDeVerdade, an_administrator_spawns_and_kills_monsters_teleports_and_kicks_a_player) {
    Maquina m;
    VerificadorLocal& verificador = m.verificador;
    // The operator gave the first account its role before the server started.
    engine::files::make_dirs(m.usuario() / Persistencia::PASTA);
    ASSERT_TRUE(engine::files::write(m.usuario() / Persistencia::PASTA / "contas.json",
                                     R"({"1": {"id": 1, "provider": "google", "google_sub": "sub-ada",
                                        "nome": "sub-ada@example.com", "email": "sub-ada@example.com",
                                        "admin_role": "ADMIN"}})"));
    const int porta = engine::testing::porta_livre();
    std::unique_ptr<engine::testing::ProcessoFilho> servidor = m.servidor(porta, m.casa, "servidor.log");
    ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();

    ClienteDeTeste ada(m.jogo, m.raiz.path() / "ada");
    ClienteDeTeste bia(m.jogo, m.raiz.path() / "bia");
    ada.dormir_ms = bia.dormir_ms = ClienteDeTeste::PASSO_MS;
    ASSERT_TRUE(servidor_de_teste::entrar_no_mundo(ada, verificador, porta, "sub-ada", "Ada"));
    ASSERT_TRUE(servidor_de_teste::entrar_no_mundo(bia, verificador, porta, "sub-bia", "Bia"));

    // A player without a role is refused.
    EXPECT_EQ(engine::read_text(comando(bia, "/god on"), "message"), "Acesso administrativo negado.");

    // Out of the city's protection, to the training field.
    Variant r = comando(ada, "/tp 65 34");
    ASSERT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    const Grid::Celula campo = celula_de(engine::read_dict(r, "state"));
    EXPECT_LE(Grid::distancia(campo, {65, 34}), 4);

    r = comando(ada, "/spawn wolf 3");
    EXPECT_EQ(engine::read_text(r, "message"), "wolf × 3 criados.") << r.dump();

    // The panel's kill of the monsters this administrator made, confirmed.
    const Variant antes = engine::read_array(pedir(ada, {{"o_que", "admin"}, {"action", "players"}, {"query", "Ada"}}), "players");
    ASSERT_EQ(antes.size(), 1u);
    Variant matar{{"o_que", "admin"}, {"action", "kill"}, {"spawned", true}};
    r = pedir(ada, matar);
    ASSERT_TRUE(engine::has_field(r, "confirm")) << r.dump();
    matar["confirm"] = engine::read_text(r, "confirm");
    r = pedir(ada, matar);
    EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    const Variant depois = engine::read_array(pedir(ada, {{"o_que", "admin"}, {"action", "players"}, {"query", "Ada"}}), "players");
    ASSERT_EQ(depois.size(), 1u);
    const auto experiencia = [](const Variant& e) { return engine::read_int(e, "level") * 1000000000 + engine::read_int(e, "xp"); };
    EXPECT_GT(experiencia(depois[0]), experiencia(antes[0])) << "the kills are the administrator's";

    // The player comes next to the administrator, then is kicked.
    r = comando(ada, "/tphere Bia");
    ASSERT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    EXPECT_EQ(Grid::distancia(celula_de(engine::read_dict(r, "state")), campo), 1);
    r = comando(ada, "/kick Bia");
    EXPECT_TRUE(engine::read_bool(r, "ok")) << r.dump();
    EXPECT_TRUE(bia.esperar([&] { return !bia.rede->conexao_ativa(); })) << "the kicked player's connection ends";

    // Every step left its two rows in the audit file.
    const std::string trilha = engine::files::read(m.usuario() / AdminAudit::PASTA / AdminAudit::ARQUIVO).value_or("");
    for (const char* acao : {"BEGIN_teleport", "BEGIN_spawn", "\"spawn\"", "BEGIN_kill", "\"kill\"", "BEGIN_kick", "\"kick\""}) {
        EXPECT_NE(trilha.find(acao), std::string::npos) << acao << "\n" << trilha;
    }
    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
}

}  // namespace
