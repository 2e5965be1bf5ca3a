#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The species table: a frame names a body's kind by its place here, so the
// server that writes the byte and the client that turns it back into a data
// definition must carry this very order. Append only; never reorder or remove,
// or builds that talk to each other show the wrong bodies.
class Catalogo final {
public:
    Catalogo() = delete;

    static constexpr int PRIMEIRA_CLASSE = 38;  // the classes follow the monsters
    static constexpr int NENHUMA = 255;         // no species: the client makes no body

    // Full extensionless game paths, as the definitions are loaded.
    static constexpr std::array<std::string_view, 41> ESPECIES{
        "data/monsters/ancient_mummy",
        "data/monsters/anubis",
        "data/monsters/bat",
        "data/monsters/bear",
        "data/monsters/beetle",
        "data/monsters/cyclops",
        "data/monsters/dark_ghost",
        "data/monsters/desert_spirit",
        "data/monsters/dragon",
        "data/monsters/ent",
        "data/monsters/fire_beetle",
        "data/monsters/ghost",
        "data/monsters/giant_spider",
        "data/monsters/goblin",
        "data/monsters/goblin_archer",
        "data/monsters/goblin_shaman",
        "data/monsters/goblin_warrior",
        "data/monsters/green_slime",
        "data/monsters/leech",
        "data/monsters/mummy",
        "data/monsters/orc",
        "data/monsters/orc_shaman",
        "data/monsters/orc_warrior",
        "data/monsters/rat",
        "data/monsters/sand_worm",
        "data/monsters/scorpion",
        "data/monsters/scorpion_red",
        "data/monsters/skeleton",
        "data/monsters/skeleton_archer",
        "data/monsters/skeleton_mage",
        "data/monsters/skeleton_warrior",
        "data/monsters/snake",
        "data/monsters/spider",
        "data/monsters/training_dummy",
        "data/monsters/troll",
        "data/monsters/troll_warrior",
        "data/monsters/witch",
        "data/monsters/wolf",
        "data/classes/archer",
        "data/classes/knight",
        "data/classes/mage",
    };

    // The path at `indice`; "" outside the table (so `NENHUMA` gives "").
    static std::string_view caminho_de(int64_t indice);
    // The index of exactly this path; `NENHUMA` for any other text.
    static int indice_de(std::string_view caminho);
    static bool e_classe(int64_t indice);
};
