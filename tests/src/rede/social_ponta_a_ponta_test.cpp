// Chat and trade from one end to the other: `quorim --servidor` as a child
// process over a world store the test laid out before it started (three
// Google accounts with a character each, standing where the test needs
// them), and three headless clients that sign in through the verifier
// stand-in, chat by distance and by name, and trade.
#include <signal.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/vector2.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/definitions.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

using engine::Variant;
using engine::testing::ProcessoFilho;
using servidor_de_teste::Maquina;
namespace fs = std::filesystem;

namespace {

constexpr const char* MAPA = "src/world/maps/mundo/mundo";

// One player: the identity the stand-in vouches for, the character, where
// it stands and what it carries, and the client once it is in.
struct Jogador {
    Jogador(std::string nome_, VerificadorLocal::Identidade google_, engine::Vector2i casa_, int64_t ouro_ = 0,
            Variant slots_ = Variant::array())
        : nome(std::move(nome_)), google(std::move(google_)), casa(casa_), ouro(ouro_), slots(std::move(slots_)) {}

    std::string nome;
    VerificadorLocal::Identidade google;
    engine::Vector2i casa;
    int64_t ouro;
    Variant slots;
    int64_t personagem = -1;
    std::unique_ptr<ClienteDeTeste> cliente;
    std::vector<Variant> chat;  // [canal, de, texto, destino] as heard

    std::vector<Variant> avisos(const std::string& o_que) const {
        std::vector<Variant> achados;
        for (const Variant& a : cliente->sociais) {
            if (engine::read_text(a, "o_que") == o_que) {
                achados.push_back(a);
            }
        }
        return achados;
    }
};

// The store's rows as the server left them on disk.
Variant registro(const Variant& tabela, const Jogador& j) {
    return engine::read_dict(tabela, std::to_string(j.personagem));
}
Variant mochila(const Variant& tabela, const Jogador& j) {
    return engine::read_dict(engine::read_dict(registro(tabela, j), "corpo"), "inventario");
}
int64_t ouro_em(const Variant& tabela, const Jogador& j) { return engine::read_int(mochila(tabela, j), "gold", -1); }
std::map<std::string, int64_t> itens_em(const Variant& tabela, const Jogador& j) {
    std::map<std::string, int64_t> itens;
    for (const Variant& s : engine::read_array(mochila(tabela, j), "slots")) {
        if (s.is_object()) {
            itens[engine::read_text(s, "id")] += engine::read_int(s, "qtd");
        }
    }
    return itens;
}

// Every row of the server's control journal, oldest day file first.
std::vector<Variant> diario(const Maquina& m) {
    std::vector<Variant> linhas;
    const fs::path pasta = m.usuario() / ControlAudit::PASTA;
    for (const std::string& nome : engine::files::list_dir(pasta)) {
        if (!nome.starts_with("controle-")) {
            continue;
        }
        const std::string texto = engine::files::read(pasta / nome).value_or("");
        std::size_t inicio = 0;
        while (inicio < texto.size()) {
            const std::size_t fim = texto.find('\n', inicio);
            const Variant v = Variant::parse(texto.substr(inicio, fim - inicio), nullptr, false);
            EXPECT_FALSE(v.is_discarded()) << nome;
            linhas.push_back(v);
            inicio = fim == std::string::npos ? texto.size() : fim + 1;
        }
    }
    return linhas;
}

class SocialPontaAPonta : public ::testing::Test {
protected:
    // Lays the world out through the store itself, before any server runs:
    // each account is the one its Google sign-in will find, each character
    // has had its starter kit and stands on open ground of the starting map.
    void SetUp() override {
        engine::FakeOs os;
        os.user_data = m.usuario();
        os.manual_clock.set_unix_time(static_cast<double>(std::time(nullptr)));
        engine::GameFs dados;
        dados.add_base(m.jogo);
        Definitions definicoes{dados};
        Persistencia loja(os, definicoes);
        for (Jogador* j : todos()) {
            const int64_t conta = loja.entrar_google(j->google.sub, j->google.email);
            ASSERT_GE(conta, 0) << j->nome;
            j->personagem = loja.criar_personagem(conta, j->nome, "knight");
            ASSERT_GE(j->personagem, 0) << j->nome;
            const Variant corpo = {{"classe", "knight"},
                                   {"kit_inicial_recebido", true},
                                   {"inventario", {{"gold", j->ouro}, {"slots", j->slots}}}};
            ASSERT_TRUE(loja.salvar_personagem(j->personagem, corpo, MAPA, j->casa, 1, 0)) << j->nome;
        }
        porta = engine::testing::porta_livre();
        servidor = m.servidor(porta);
        ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();
        for (Jogador* j : todos()) {
            j->cliente = std::make_unique<ClienteDeTeste>(m.jogo, m.raiz.path() / j->nome);
            j->cliente->dormir_ms = ClienteDeTeste::PASSO_MS;
            j->cliente->rede->mensagem_chat.connect([j](const std::string& canal, const std::string& de,
                                                        const std::string& texto, const std::string& destino) {
                j->chat.push_back(Variant::array({canal, de, texto, destino}));
            });
        }
        // Whoever waits steps the others, so nobody falls silent meanwhile.
        for (Jogador* j : todos()) {
            for (Jogador* outro : todos()) {
                if (outro != j) {
                    j->cliente->junto.push_back(outro->cliente.get());
                }
            }
        }
        for (Jogador* j : todos()) {
            ClienteDeTeste& c = *j->cliente;
            ASSERT_TRUE(c.entrar(porta)) << j->nome;
            const Variant r = servidor_de_teste::entrar_com_google(c, m.verificador, j->google);
            ASSERT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();
            ASSERT_EQ(engine::read_array(r, "personagens").size(), 1u) << r.dump();
            ASSERT_TRUE(servidor_de_teste::escolher(c, j->personagem)) << j->nome;
        }
    }

    std::vector<Jogador*> todos() { return {&ana, &bia, &cris}; }
    // Steps every client until `pronto`.
    template <class Cond>
    bool rodar(Cond pronto) {
        return ana.cliente->esperar(pronto);
    }

    Maquina m;
    int porta = 0;
    std::unique_ptr<ProcessoFilho> servidor;
    // In one row of the town's square: Bia 30 cells from Ana, Cris 31 and
    // beside Bia.
    Jogador ana{"Ana", {"sub-ana", "ana@example.com", true}, {52, 39}};
    Jogador bia{"Bia", {"sub-bia", "bia@example.com", true}, {82, 39}, 100,
                Variant::array({{{"id", "hp_potion"}, {"qtd", 5}}})};
    Jogador cris{"Cris", {"sub-cris", "cris@example.com", true}, {83, 39}, 30,
                 Variant::array({{{"id", "mana_potion"}, {"qtd", 2}}})};
};

TEST_F(SocialPontaAPonta, local_chat_reaches_30_cells_but_not_31_and_private_chat_ignores_the_names_case) {
    ana.cliente->rede->enviar_chat("local", "  ola de perto ");
    ASSERT_TRUE(rodar([&] { return !bia.chat.empty(); }));
    // Lines to one peer travel in order: once a later one has come, the
    // local line would have come before it.
    ana.cliente->rede->enviar_chat("global", "depois");
    ASSERT_TRUE(rodar([&] { return !cris.chat.empty() && bia.chat.size() == 2; }));
    EXPECT_EQ(bia.chat.front(), Variant::array({"local", "Ana", "ola de perto", ""}));
    EXPECT_EQ(cris.chat, std::vector<Variant>{Variant::array({"global", "Ana", "depois", ""})});

    cris.cliente->rede->enviar_chat("privado", "so para ti", "aNA");
    ASSERT_TRUE(rodar([&] { return ana.chat.size() == 3 && cris.chat.size() == 2; }));
    EXPECT_EQ(ana.chat.back(), Variant::array({"privado", "Cris", "so para ti", "aNA"}));
    EXPECT_EQ(cris.chat.back(), ana.chat.back()) << "the sender sees its own line";
    EXPECT_EQ(bia.chat.size(), 2u);

    // They stood exactly where the store put them: the stop saves each where it is.
    ASSERT_TRUE(servidor->sinalizar(SIGTERM));
    EXPECT_EQ(servidor->esperar(), std::optional<int>(0)) << servidor->saida();
    const Variant tabela = m.tabela("personagens.json");
    for (Jogador* j : todos()) {
        const Variant r = registro(tabela, *j);
        const engine::Vector2i onde{static_cast<int>(engine::read_int(r, "x")), static_cast<int>(engine::read_int(r, "y"))};
        EXPECT_EQ(onde, j->casa) << j->nome;
    }
}

TEST_F(SocialPontaAPonta, two_players_trade_items_and_gold_in_one_write_and_one_journal_transaction) {
    Rede& b = *bia.cliente->rede;
    Rede& c = *cris.cliente->rede;
    b.pedir_troca(c.meu_id);
    ASSERT_TRUE(rodar([&] { return !cris.avisos("troca_convite").empty(); }));
    EXPECT_EQ(engine::read_text(cris.avisos("troca_convite").front(), "de"), "Bia");
    c.aceitar_a_troca();
    ASSERT_TRUE(rodar([&] { return !bia.avisos("troca_estado").empty(); }));
    b.oferecer_na_troca(Variant::array({{{"item", "hp_potion"}, {"quantidade", 5}}}), 100);
    c.oferecer_na_troca(Variant::array({{{"item", "mana_potion"}, {"quantidade", 2}}}), 30);
    const auto revisao_final = [](const Jogador& j) {
        const std::vector<Variant> estados = j.avisos("troca_estado");
        return estados.empty() ? -1 : engine::read_int(estados.back(), "revisao");
    };
    // Both offers are in once each side has seen the other's gold.
    ASSERT_TRUE(rodar([&] {
        const auto ve = [](const Jogador& j, int64_t ouro) {
            const std::vector<Variant> e = j.avisos("troca_estado");
            return !e.empty() && engine::read_int(e.back(), "ouro_dele") == ouro &&
                   engine::read_int(e.back(), "meu_ouro") > 0;
        };
        return ve(bia, 30) && ve(cris, 100);
    }));
    const std::size_t linhas_antes = diario(m).size();
    b.confirmar_a_troca(revisao_final(bia));
    c.confirmar_a_troca(revisao_final(cris));
    ASSERT_TRUE(rodar([&] { return !bia.avisos("troca_feita").empty() && !cris.avisos("troca_feita").empty(); }))
        << bia.cliente->sociais.back().dump();

    // The store holds both sides' new backpacks, written in one go: the first
    // journal line with either side's new gold holds the other's too (a
    // periodic save may follow with one of them).
    const std::vector<Variant> mudancas = mundo_de_teste::linhas_do_diario(m.usuario() / Persistencia::PASTA,
                                                                           Persistencia::PERSONAGENS);
    const auto troca = std::find_if(mudancas.begin(), mudancas.end(),
                                    [&](const Variant& l) { return ouro_em(l, bia) == 30 || ouro_em(l, cris) == 100; });
    ASSERT_NE(troca, mudancas.end()) << "the trade never reached the store";
    EXPECT_EQ(ouro_em(*troca, bia), 30) << "one side's trade reached the store without the other's";
    EXPECT_EQ(ouro_em(*troca, cris), 100) << "one side's trade reached the store without the other's";
    EXPECT_EQ(itens_em(*troca, bia), (std::map<std::string, int64_t>{{"mana_potion", 2}}));
    EXPECT_EQ(itens_em(*troca, cris), (std::map<std::string, int64_t>{{"hp_potion", 5}}));

    // The journal's rows of the trade share one transaction.
    std::vector<Variant> linhas = diario(m);
    linhas.erase(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(linhas_antes));
    std::string transacao;
    for (const Variant& l : linhas) {
        if (engine::read_text(l, "kind") == "trade") {
            EXPECT_TRUE(transacao.empty()) << "a second trade row";
            transacao = engine::read_text(l, "transaction_id");
        }
    }
    ASSERT_FALSE(transacao.empty()) << "no trade row";
    std::map<std::string, int> da_troca;
    for (const Variant& l : linhas) {
        const std::string kind = engine::read_text(l, "kind");
        if (engine::read_text(l, "transaction_id") == transacao) {
            ++da_troca[kind];
        } else {
            EXPECT_TRUE(kind != "gold" && kind != "item") << "a change outside the trade: " << l.dump();
        }
    }
    // Two wallets, two item kinds on each side, the trade itself.
    EXPECT_EQ(da_troca, (std::map<std::string, int>{{"gold", 2}, {"item", 4}, {"trade", 1}}));
}

}  // namespace
