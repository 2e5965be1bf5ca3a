// The snapshot loop over a lossy link: the server core's own loop, each of
// its calls put on the wire by the call table and carried by the engine's
// channel layer over a simulated carrier that loses one datagram in five both
// ways, to two clients that apply frames by the mirror's rule (a record puts
// its body on its cell, a removal takes it away). One player walks a fixed
// path with pauses, the other stands and watches. Every step is timed from
// the tick the server has it to the tick each mirror shows it or a later one.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/channel_link.hpp"
#include "engine/net/rpc_table.hpp"
#include "tests/engine/net/sim_link.hpp"
#include "tests/src/rede/cena_do_servidor.hpp"

using cena_do_servidor::CenaDoServidor;
using engine::Variant;

namespace {

constexpr int64_t PASSO_MS = 50;  // one tick of the loop per step of the scene
constexpr double PERDA = 0.2;
constexpr uint64_t SEMENTE = 46;

// One client: its end of the channels, the two directions of its carrier,
// and the cell of every body its mirror shows.
struct Cliente {
    explicit Cliente(uint64_t semente)
        : ida({PERDA, 0.0, 0}, semente), volta({PERDA, 0.0, 0}, semente + 1) {}

    engine::ChannelLink no_servidor;
    engine::ChannelLink aqui;
    engine::testing::SimLink ida;
    engine::testing::SimLink volta;
    std::map<int64_t, Grid::Celula> espelho;
    int recusadas = 0;

    void aplicar_quadro(const Variant& quadro) {
        for (const Variant& r : engine::read_array(quadro, "entidades")) {
            const Variant& casa = engine::read_dict(r, "casa");
            espelho[engine::read_int(r, "id")] = {static_cast<int>(engine::read_int(casa, "x")),
                                                 static_cast<int>(engine::read_int(casa, "y"))};
        }
        for (const Variant& id : engine::read_array(quadro, "sumiram")) {
            espelho.erase(engine::as_int(id).value_or(0));
        }
    }
    static Variant desempacotar(const Variant& binario) {
        const auto& b = binario.get_binary();
        return Protocolo::desempacotar_quadro({b.data(), b.size()});
    }
    void receber(const engine::ChannelMessage& m) {
        std::string motivo;
        const std::optional<engine::RpcCall> chamada = Rede::tabela().decode(m.payload, 1, motivo);
        if (!chamada) {
            ++recusadas;
            return;
        }
        if (chamada->decl.name == "quadro") {
            aplicar_quadro(desempacotar(chamada->args[0]));
        } else if (chamada->decl.name == "evento_jogo" &&
                   engine::read_text(chamada->args[0], "tipo") == "estado_inicial") {
            aplicar_quadro(desempacotar(chamada->args[0]["quadro"]));
        }
    }
    // Both directions for one step: what the server sent, then the acknowledgements.
    void trocar(int64_t agora) {
        for (const std::string& d : no_servidor.poll(agora)) {
            ida.put(d, agora);
        }
        for (const std::string& d : ida.take(agora)) {
            EXPECT_TRUE(aqui.receive(d, agora));
        }
        for (const engine::ChannelMessage& m : aqui.take_received()) {
            receber(m);
        }
        for (const std::string& d : aqui.poll(agora)) {
            volta.put(d, agora);
        }
        for (const std::string& d : volta.take(agora)) {
            EXPECT_TRUE(no_servidor.receive(d, agora));
        }
    }
};

// A walk on cells it never visits twice, all within sight of the watcher.
std::vector<Grid::Celula> caminho() {
    std::vector<Grid::Celula> c;
    for (int x = 10; x <= 50; ++x) {
        c.push_back({x, 10});
    }
    for (int y = 11; y <= 30; ++y) {
        c.push_back({50, y});
    }
    for (int x = 49; x >= 11; --x) {
        c.push_back({x, 30});
    }
    for (int y = 29; y >= 12; --y) {
        c.push_back({11, y});
    }
    return c;
}

struct Figuras {
    double pior = 0.0;
    double p99 = 0.0;
    int nunca_vistos = 0;
};

// Seconds from each step's tick to the first sample at which the mirror
// showed that step's cell or a later one; `mostrado[s]` is the index on the
// path of what the mirror showed at sample s (-1 for none or elsewhere).
Figuras medir(const std::vector<int>& tique_do_passo, const std::vector<int>& mostrado) {
    std::vector<double> atrasos;
    Figuras f;
    for (std::size_t k = 1; k < tique_do_passo.size(); ++k) {
        int s = tique_do_passo[k];
        while (s < static_cast<int>(mostrado.size()) && mostrado[static_cast<std::size_t>(s)] < static_cast<int>(k)) {
            ++s;
        }
        if (s == static_cast<int>(mostrado.size())) {
            ++f.nunca_vistos;
            continue;
        }
        atrasos.push_back(static_cast<double>(s - tique_do_passo[k]) * static_cast<double>(PASSO_MS) / 1000.0);
    }
    if (atrasos.empty()) {
        return f;
    }
    std::sort(atrasos.begin(), atrasos.end());
    f.pior = atrasos.back();
    const std::size_t i99 = (atrasos.size() * 99 + 99) / 100 - 1;  // ceil(0.99 n) - 1
    f.p99 = atrasos[std::min(i99, atrasos.size() - 1)];
    return f;
}

TEST(QuadrosSobPerdas, with_one_datagram_in_five_lost_both_ways_every_mirror_shows_99_percent_of_steps_within_half_a_second) {
    CenaDoServidor c;
    const std::vector<Grid::Celula> trilha = caminho();
    auto chave = [](Grid::Celula g) { return int64_t{g.x} * 1000 + g.y; };
    std::map<int64_t, int> indice;
    for (std::size_t i = 0; i < trilha.size(); ++i) {
        indice[chave(trilha[i])] = static_cast<int>(i);
    }
    const int peer_a = c.conectar();
    Player* andarilho = c.jogador(peer_a, trilha[0], "Ana");
    const int peer_b = c.conectar();
    c.jogador(peer_b, {30, 20}, "Bia");
    std::map<int, std::unique_ptr<Cliente>> clientes;
    clientes[peer_a] = std::make_unique<Cliente>(SEMENTE);
    clientes[peer_b] = std::make_unique<Cliente>(SEMENTE + 10);
    c.chamar(peer_a, "pronto_para_mundo", Variant::array());
    c.chamar(peer_b, "pronto_para_mundo", Variant::array());
    const int64_t id = c.id_de(andarilho);

    int64_t agora = 0;
    std::vector<int> mostrado_a;  // the walker's own mirror
    std::vector<int> mostrado_b;  // the watcher's mirror of the walker
    auto passo = [&] {
        c.passo();
        agora += PASSO_MS;
        for (const cena_do_servidor::Envio& e : c.enviados) {
            const engine::RpcDecl* decl = Rede::tabela().find(e.nome);
            ASSERT_NE(decl, nullptr) << e.nome;
            const std::optional<std::string> bytes = Rede::tabela().encode(e.nome, e.args);
            ASSERT_TRUE(bytes) << e.nome;
            ASSERT_TRUE(clientes.at(e.peer)->no_servidor.send(decl->channel,
                                                             decl->transfer == engine::RpcTransfer::RELIABLE, *bytes));
        }
        c.esquecer();
        for (auto& [peer, cliente] : clientes) {
            cliente->trocar(agora);
        }
        auto onde = [&](const Cliente& cl) {
            auto achado = cl.espelho.find(id);
            if (achado == cl.espelho.end()) {
                return -1;
            }
            auto i = indice.find(chave(achado->second));
            return i == indice.end() ? -1 : i->second;
        };
        mostrado_a.push_back(onde(*clientes[peer_a]));
        mostrado_b.push_back(onde(*clientes[peer_b]));
    };
    for (int i = 0; i < 10; ++i) {
        passo();  // the initial worlds arrive
    }

    // Walks of 1 to 7 steps at a step every 5 ticks, with pauses between.
    const int TRECHOS[] = {1, 4, 2, 7, 3};
    const int PAUSAS[] = {12, 25, 8};
    std::vector<int> tique_do_passo{0};
    std::size_t k = 1;
    for (int trecho = 0; k < trilha.size(); ++trecho) {
        for (int n = 0; n < TRECHOS[trecho % 5] && k < trilha.size(); ++n, ++k) {
            andarilho->movement()->assentar(trilha[k]);
            tique_do_passo.push_back(static_cast<int>(mostrado_a.size()));
            for (int t = 0; t < 5; ++t) {
                passo();
            }
        }
        for (int t = 0; t < PAUSAS[trecho % 3]; ++t) {
            passo();
        }
    }
    for (int t = 0; t < 60; ++t) {
        passo();
    }

    const Figuras proprio = medir(tique_do_passo, mostrado_a);
    const Figuras alheio = medir(tique_do_passo, mostrado_b);
    std::printf("%zu steps, %.0f%% loss both ways: own mirror worst %.2f s, p99 %.2f s; "
                "other mirror worst %.2f s, p99 %.2f s\n",
                tique_do_passo.size() - 1, PERDA * 100.0, proprio.pior, proprio.p99, alheio.pior, alheio.p99);
    for (const auto& [nome, f] : {std::pair{"own", proprio}, std::pair{"other", alheio}}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(f.nunca_vistos, 0);
        EXPECT_LE(f.p99, 0.5);
        // The full resend bounds every step, even when its repeats were all lost.
        EXPECT_LE(f.pior, Rede::REENVIO_COMPLETO + 0.5);
    }
    for (const auto& [peer, cliente] : clientes) {
        EXPECT_EQ(cliente->recusadas, 0);
    }
}

}  // namespace
