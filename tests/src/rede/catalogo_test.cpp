/*
 * Checks the fixed table that maps a species number to its data path, in both directions. Monsters
 * come first and classes last, so a single border, PRIMEIRA_CLASSE, tells them apart. The last
 * test compares the table with the files on disk, so adding, removing or renaming a monster file
 * means changing the table, and the numbers written in these cases when positions shift.
 */
#include "src/rede/catalogo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(Catalogo, consultas) {
    struct Caso { const char* nome; int64_t indice; const char* caminho; };
    // Covers both ends of each group and the numbers just outside the table: 37 is the last
    // monster, 38 the first class, and 41 and -1 give an empty path.
    const Caso casos[] = {
        {"primeiro monstro", 0, "data/monsters/ancient_mummy"},
        {"o chefe", 1, "data/monsters/anubis"},
        {"ultimo monstro", 37, "data/monsters/wolf"},
        {"primeira classe", 38, "data/classes/archer"},
        {"cavaleiro", 39, "data/classes/knight"},
        {"ultima classe", 40, "data/classes/mage"},
        {"logo depois do fim", 41, ""},
        {"negativo", -1, ""},
        {"nenhuma", Catalogo::NENHUMA, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Catalogo::caminho_de(c.indice), c.caminho);
    }
}

TEST(Catalogo, indice_de_compara_o_caminho_inteiro) {
    struct Caso { const char* caminho; int esperado; };
    const Caso casos[] = {
        {"data/classes/archer", 38},
        {"data/monsters/ancient_mummy", 0},
        {"data/monsters/wolf", 37},
        {"archer", Catalogo::NENHUMA},
        {"classes/archer", Catalogo::NENHUMA},
        {"data/classes/archer.json", Catalogo::NENHUMA},
        {"data/classes/Archer", Catalogo::NENHUMA},
        {"data/monsters/unicorn", Catalogo::NENHUMA},
        {"", Catalogo::NENHUMA},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(Catalogo::indice_de(c.caminho), c.esperado);
    }
    // The round trip over the whole table also rules out duplicates, because one path can't give
    // two different numbers.
    for (std::size_t i = 0; i < Catalogo::ESPECIES.size(); ++i) {
        EXPECT_EQ(Catalogo::indice_de(Catalogo::ESPECIES[i]), static_cast<int>(i));
    }
}

TEST(Catalogo, e_classe) {
    struct Caso { int64_t indice; bool esperado; };
    // Takes both sides of each border: 37 and 38 where the classes start, 40 and 41 where they
    // end.
    const Caso casos[] = {{-1, false}, {0, false}, {37, false}, {38, true}, {39, true},
                          {40, true},  {41, false}, {255, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(Catalogo::e_classe(c.indice), c.esperado);
    }
}

// The table is a contract between builds, so it must name the shipped files:
// every monster file of data/monsters in alphabetical order, then the classes.
TEST(Catalogo, cada_caminho_existe_nos_dados) {
    const fs::path raiz = QUORIM_SOURCE_DIR;
    for (std::string_view caminho : Catalogo::ESPECIES) {
        EXPECT_TRUE(fs::is_regular_file(raiz / (std::string(caminho) + ".json"))) << caminho;
    }
    std::vector<std::string> monstros;
    for (const fs::directory_entry& e : fs::directory_iterator(raiz / "data/monsters")) {
        if (e.path().extension() == ".json") {
            // The stem drops the extension to match the form the table uses: wolf.json becomes
            // data/monsters/wolf.
            monstros.push_back("data/monsters/" + e.path().stem().string());
        }
    }
    // directory_iterator promises no order, so the names are sorted before they are compared by
    // position.
    std::sort(monstros.begin(), monstros.end());
    // Stops the test when the counts differ, before the loop uses positions in monstros to index
    // the table.
    ASSERT_EQ(monstros.size(), static_cast<std::size_t>(Catalogo::PRIMEIRA_CLASSE));
    for (std::size_t i = 0; i < monstros.size(); ++i) {
        EXPECT_EQ(Catalogo::ESPECIES[i], monstros[i]);
    }
}

}  // namespace
