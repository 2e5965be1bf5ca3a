// The world store inside the dedicated server as it ships: `quorim
// --servidor` as a child process, killed with SIGKILL while several clients'
// characters are being made and deleted, and started again over the same
// user folder.
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/variant.hpp"
#include "engine/os/files.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"

using engine::Variant;
using engine::testing::ProcessoFilho;
using servidor_de_teste::Maquina;
namespace fs = std::filesystem;

namespace {

constexpr int JOGADORES = 3;
constexpr int MORTES = 3;

// What one player was told of its characters, and what it asked without
// hearing back before the server died (either outcome is right for those).
struct Jogador {
    VerificadorLocal::Identidade quem;
    std::map<int64_t, std::string> vivos;  // answered as made, not answered as deleted
    std::set<int64_t> excluidos;          // answered as deleted
    std::set<std::string> feitos_talvez;   // made, unanswered
    std::set<int64_t> excluidos_talvez;    // deleted, unanswered
    std::set<std::string> recusados;       // answered with a refusal
    int proximo = 0;

    struct Pedido {
        bool criar = false;
        std::string nome;
        int64_t id = -1;
        std::size_t antes = 0;  // the client's account answers before it
    };
    std::optional<Pedido> pendente;

    std::string novo_nome(int quem_sou) {
        std::string nome = std::string("P") + static_cast<char>('a' + quem_sou);
        for (int n = proximo++, i = 0; i < 3; ++i, n /= 26) {
            nome += static_cast<char>('a' + n % 26);
        }
        return nome;
    }
};

// Every table file parses, and so does each complete line of each journal:
// only a last line without its newline (cut by the kill) may not.
void tudo_legivel(const fs::path& mundo, const std::string& quando) {
    std::error_code ec;
    for (fs::directory_iterator it(mundo, ec), ultimo; !ec && it != ultimo; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        const std::string texto = engine::files::read(it->path()).value_or("");
        if (nome.ends_with(".json")) {
            EXPECT_FALSE(Variant::parse(texto, nullptr, false).is_discarded()) << quando << ": " << nome;
        }
        if (nome.find(".diario.") == std::string::npos) {
            continue;
        }
        for (std::size_t inicio = 0, fim = texto.find('\n'); fim != std::string::npos;
             inicio = fim + 1, fim = texto.find('\n', inicio)) {
            EXPECT_FALSE(Variant::parse(texto.substr(inicio, fim - inicio), nullptr, false).is_discarded())
                << quando << ": " << nome << " at byte " << inicio;
        }
    }
}

// The characters the server lists at sign-in against what the player was
// told; what it asked unanswered settles as the list shows it.
void conferir(Jogador& j, const Variant& lista, const std::string& quando) {
    std::map<int64_t, std::string> listados;
    for (const Variant& p : lista) {
        listados[engine::read_int(p, "id", -1)] = engine::read_text(p, "nome");
    }
    for (const auto& [id, nome] : j.vivos) {
        if (!j.excluidos_talvez.contains(id)) {
            EXPECT_TRUE(listados.contains(id) && listados[id] == nome) << quando << ": " << nome << " was made";
        }
    }
    for (const int64_t id : j.excluidos) {
        EXPECT_FALSE(listados.contains(id)) << quando << ": " << id << " was deleted";
    }
    for (const auto& [id, nome] : listados) {
        if (j.vivos.contains(id) || j.excluidos_talvez.contains(id)) {
            continue;
        }
        EXPECT_TRUE(j.feitos_talvez.contains(nome)) << quando << ": " << nome << " was never asked for";
        EXPECT_FALSE(j.recusados.contains(nome)) << quando << ": " << nome << " was refused";
        j.vivos[id] = nome;
    }
    for (const int64_t id : j.excluidos_talvez) {
        if (!listados.contains(id)) {
            j.vivos.erase(id);
            j.excluidos.insert(id);
        }
    }
    j.feitos_talvez.clear();
    j.excluidos_talvez.clear();
}

// Sends the player's next change: a new character while it has fewer than
// two, else the deletion of its oldest.
void pedir(Jogador& j, int quem_sou, ClienteDeTeste& c) {
    Jogador::Pedido p;
    p.antes = c.contas.size();
    if (j.vivos.size() < 2) {
        p.criar = true;
        p.nome = j.novo_nome(quem_sou);
        c.rede->criar_o_personagem(p.nome, "knight");
    } else {
        p.id = j.vivos.begin()->first;
        c.rede->excluir_o_personagem(p.id);
    }
    j.pendente = p;
}

// Takes the answer to the pending change, if it came.
void ouvir(Jogador& j, const ClienteDeTeste& c) {
    if (!j.pendente || c.contas.size() <= j.pendente->antes) {
        return;
    }
    const Jogador::Pedido p = *j.pendente;
    j.pendente.reset();
    const Variant& r = c.contas[p.antes];
    const std::string o_que = engine::read_text(r, "o_que");
    if (p.criar && o_que == "personagem_criado") {
        j.vivos[engine::read_int(r, "id", -1)] = p.nome;
    } else if (!p.criar && o_que == "personagem_excluido") {
        j.vivos.erase(p.id);
        j.excluidos.insert(p.id);
    } else if (p.criar) {
        j.recusados.insert(p.nome);  // too many requests at once: nothing was made
    }
}

// A change asked and never answered: either outcome is right.
void sem_resposta(Jogador& j) {
    if (j.pendente) {
        if (j.pendente->criar) {
            j.feitos_talvez.insert(j.pendente->nome);
        } else {
            j.excluidos_talvez.insert(j.pendente->id);
        }
        j.pendente.reset();
    }
}

TEST(PersistenciaSobSigkill, every_answered_change_of_a_real_server_survives_sigkill_and_every_table_parses) {
    Maquina m;
    const int porta = engine::testing::porta_livre();
    std::mt19937 sorte(20261231);
    std::vector<Jogador> jogadores(JOGADORES);
    for (int k = 0; k < JOGADORES; ++k) {
        jogadores[static_cast<std::size_t>(k)].quem = {"sub-" + std::to_string(k),
                                                       "jogador" + std::to_string(k) + "@example.com", true};
    }
    for (int rodada = 0; rodada <= MORTES; ++rodada) {
        const std::string quando = "start " + std::to_string(rodada);
        SCOPED_TRACE(quando);
        std::unique_ptr<ProcessoFilho> servidor =
            m.servidor(porta, m.casa, "servidor-" + std::to_string(rodada) + ".log");
        ASSERT_TRUE(servidor->esperar_na_saida(Maquina::de_pe(porta))) << servidor->saida();
        std::vector<std::unique_ptr<ClienteDeTeste>> clientes;
        for (int k = 0; k < JOGADORES; ++k) {
            Jogador& j = jogadores[static_cast<std::size_t>(k)];
            auto c = std::make_unique<ClienteDeTeste>(
                m.jogo, m.raiz.path() / ("cliente-" + std::to_string(k) + "-" + std::to_string(rodada)));
            c->dormir_ms = ClienteDeTeste::PASSO_MS;
            ASSERT_TRUE(c->entrar(porta));
            const Variant r = servidor_de_teste::entrar_com_google(*c, m.verificador, j.quem);
            ASSERT_EQ(engine::read_text(r, "o_que"), "entrou") << r.dump();
            conferir(j, engine::read_array(r, "personagens"), quando);
            clientes.push_back(std::move(c));
        }
        if (rodada == MORTES) {
            break;
        }
        for (auto& c : clientes) {
            for (auto& outro : clientes) {
                if (outro != c) {
                    c->junto.push_back(outro.get());
                }
            }
        }
        ClienteDeTeste& guia = *clientes.front();
        const auto todos_ouvidos = [&] {
            for (int k = 0; k < JOGADORES; ++k) {
                ouvir(jogadores[static_cast<std::size_t>(k)], *clientes[static_cast<std::size_t>(k)]);
            }
            for (const Jogador& j : jogadores) {
                if (j.pendente) {
                    return false;
                }
            }
            return true;
        };
        // Rounds of one change from every player at once, each answered.
        const int voltas = 2 + static_cast<int>(sorte() % 8);
        for (int v = 0; v < voltas; ++v) {
            for (int k = 0; k < JOGADORES; ++k) {
                pedir(jogadores[static_cast<std::size_t>(k)], k, *clientes[static_cast<std::size_t>(k)]);
            }
            ASSERT_TRUE(guia.esperar(todos_ouvidos)) << "volta " << v;
        }
        // One more from everyone, and the kill a few steps into it.
        for (int k = 0; k < JOGADORES; ++k) {
            pedir(jogadores[static_cast<std::size_t>(k)], k, *clientes[static_cast<std::size_t>(k)]);
        }
        guia.esperar(todos_ouvidos, static_cast<int>(sorte() % 4));
        ASSERT_TRUE(servidor->sinalizar(SIGKILL));
        EXPECT_EQ(servidor->esperar(), std::nullopt);
        // Answers the server sent before it died still count.
        guia.esperar(todos_ouvidos, 30);
        for (Jogador& j : jogadores) {
            sem_resposta(j);
        }
        tudo_legivel(m.usuario() / Persistencia::PASTA, "after kill " + std::to_string(rodada));
    }
}

}  // namespace
