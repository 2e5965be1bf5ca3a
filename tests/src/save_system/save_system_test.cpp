/*
 * Saves a game from a small test world and checks what blocks a save, the exact text written, the
 * reason logged on failure and where the parts of the record come from. A save needs a registered
 * local player and a loaded map, so most tests load a map, register a player and then call
 * save_game, or build_record when no file is needed. MundoDeTeste supplies the tree, the folder
 * and the captured log.
 */
#include "src/save_system/save_system.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/os/files.hpp"
#include "src/core/salvavel.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "tests/src/world/corpo_de_teste.hpp"
#include "tests/src/world/mundo_de_teste.hpp"

namespace {

using engine::Variant;

// A player whose record is a fixed dictionary.
class JogadorSalvavel final : public engine::Node2D, public Salvavel {
public:
    JogadorSalvavel() : engine::Node2D("Jogador") {}
    // Fixed values let the expected file be spelled out in full.
    Variant to_save() const override { return Variant{{"classe", "mage"}, {"stats", {{"level", 3}}}}; }
    bool from_save(const Variant&) override { return true; }
};

TEST(SaveSystem, refuses_without_a_player_then_without_a_map) {
    MundoDeTeste m;
    // Drops whatever building the world logged, so that the comparison below sees just the two
    // refusals.
    m.log.clear();
    EXPECT_FALSE(m.save->save_game());
    // The player hangs from the root because no map is loaded, which leaves the map as the one
    // thing missing.
    auto* j = m.tree.get_root()->add_child(std::make_unique<JogadorSalvavel>());
    m.estado->register_local_player(j);
    EXPECT_FALSE(m.save->save_game());
    EXPECT_EQ(m.log, (std::vector<std::string>{"Save: nao ha jogador para salvar.", "Save: nenhum mapa carregado."}));
    EXPECT_FALSE(engine::files::exists(m.save->save_path()));
}

TEST(SaveSystem, writes_the_record_in_its_key_order) {
    MundoDeTeste m;
    GameMap* mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
    auto* j = mapa->add_child(std::make_unique<JogadorSalvavel>());
    // This is the point (250, 184). With cells of 48 it lies in cell (5, 3); rounding instead of
    // cutting off would give y = 4, as 184 / 48 is about 3.83.
    j->set_global_position({5 * 48 + 10, 3 * 48 + 40});
    m.estado->register_local_player(j);
    ASSERT_TRUE(m.save->save_game());
    const auto texto = engine::files::read(m.pasta / "quorim.save");
    ASSERT_TRUE(texto);
    // Compared as text, not as parsed data, so key order, tabs and the missing final newline are
    // pinned as well. The hour stays a real number, written as 8.0.
    EXPECT_EQ(*texto,
              "{\n\t\"versao\": 2,\n\t\"mapa\": \"src/world/maps/teste/viagem\",\n"
              "\t\"celula\": {\n\t\t\"x\": 5,\n\t\t\"y\": 3\n\t},\n"
              "\t\"jogador\": {\n\t\t\"classe\": \"mage\",\n\t\t\"stats\": {\n\t\t\t\"level\": 3\n\t\t}\n\t},\n"
              "\t\"mundo\": {\n\t\t\"hora\": 8.0\n\t}\n}");
}

// A failed save used to log only the path; the system's reason (a full
// disk, a read-only folder, no permission) is what one can act on.
TEST(SaveSystem, a_failed_save_logs_the_systems_reason) {
    MundoDeTeste m;
    GameMap* mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
    auto* j = mapa->add_child(std::make_unique<JogadorSalvavel>());
    m.estado->register_local_player(j);
    // A folder where the save should be: the rename over it fails with EISDIR.
    ASSERT_TRUE(engine::files::make_dirs(m.save->save_path() / "ocupado"));
    m.log.clear();
    EXPECT_FALSE(m.save->save_game());
    ASSERT_EQ(m.log.size(), 1u);
    // With a start position of 0, rfind can match at the beginning alone, so this is a prefix
    // test.
    EXPECT_EQ(m.log[0].rfind("Save: nao foi possivel escrever em " + m.save->save_path().string() + ": ", 0), 0u)
        << m.log[0];
    // The wording comes from the C library, so it is asked for here and not written out.
    EXPECT_NE(m.log[0].find(std::strerror(EISDIR)), std::string::npos) << m.log[0];
}

TEST(SaveSystem, the_world_part_is_the_clocks_own) {
    MundoDeTeste m;
    GameMap* mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
    m.estado->register_local_player(mapa->add_child(std::make_unique<JogadorSalvavel>()));
    // The clock is found through the tree's root, and the record must pick up its new hour without
    // further calls.
    TimeOfDay::de(*m.tree.get_root())->definir_hora(21.5);
    EXPECT_EQ(m.save->build_record()["mundo"], (Variant{{"hora", 21.5}}));
}

TEST(SaveSystem, the_cell_saved_mid_step_is_the_one_reserved) {
    MundoDeTeste m;
    GameMap* mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
    auto* corpo = m.tree.get_root()->add_child(std::make_unique<CorpoDeTeste>());
    // The body is a child of the root, so its movement has to be told which map it walks on before
    // it is placed.
    corpo->movimento->usar_mapa(mapa);
    corpo->movimento->colocar({6, 2});
    m.estado->register_local_player(corpo);
    const Variant r = m.save->build_record();
    EXPECT_EQ(r["celula"], engine::make_cell(6, 2));
    EXPECT_EQ(r["jogador"], Variant::object());  // a body without a record saves an empty one
}

}  // namespace
