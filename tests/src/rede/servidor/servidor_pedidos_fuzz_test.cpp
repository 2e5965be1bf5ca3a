// The server-requests fuzz target's inputs replayed under the test tree: every
// kept seed (the inputs that once found a fault among them) and a fixed set of
// random sequences, each through the real server core with two signed-in
// players, must keep the world's gold and items adding up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/os/files.hpp"
#include "tests/fuzz/servidor_sob_pedidos.hpp"

namespace {

using servidor_sob_pedidos::ServidorSobPedidos;

std::vector<uint8_t> bytes_de(const std::string& texto) { return {texto.begin(), texto.end()}; }

TEST(ServidorPedidosFuzz, asEntradasGuardadasMantemAsPosses) {
    const std::filesystem::path pasta = std::filesystem::path(QUORIM_SOURCE_DIR) / "tests/fuzz/seeds/servidor_pedidos_fuzz";
    std::vector<std::filesystem::path> arquivos;
    for (const auto& e : std::filesystem::directory_iterator(pasta)) {
        arquivos.push_back(e.path());
    }
    std::sort(arquivos.begin(), arquivos.end());
    ASSERT_FALSE(arquivos.empty());
    servidor_sob_pedidos::Conteudo conteudo;
    for (const std::filesystem::path& arquivo : arquivos) {
        const std::optional<std::string> lido = engine::files::read(arquivo);
        ASSERT_TRUE(lido) << arquivo;
        const std::vector<uint8_t> b = bytes_de(*lido);
        ServidorSobPedidos servidor(conteudo);
        EXPECT_EQ(servidor.rodar(b), "") << arquivo.filename();
    }
}

// Random bytes reach few handlers past their first checks, but they walk the
// refusals; the seeds above reach the rest.
TEST(ServidorPedidosFuzz, sequenciasAleatoriasMantemAsPosses) {
    std::mt19937_64 rng(0x5E12D0);
    servidor_sob_pedidos::Conteudo conteudo;
    for (int rodada = 0; rodada < 12; ++rodada) {
        std::vector<uint8_t> b(std::uniform_int_distribution<std::size_t>(0, 400)(rng));
        for (uint8_t& byte : b) {
            byte = static_cast<uint8_t>(rng());
        }
        ServidorSobPedidos servidor(conteudo);
        EXPECT_EQ(servidor.rodar(b), "") << "rodada " << rodada;
    }
}

}  // namespace
