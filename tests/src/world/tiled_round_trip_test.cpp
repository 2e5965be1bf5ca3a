// Our maps and fixtures opened and re-saved by the Tiled a map author installs
// (Debian's, 1.8), headless, load to the same scene as before. Runs only where
// `tiled` is installed; ./test.sh installs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/world_classes.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Variant;

constexpr const char* MAPS = "src/world/maps";

// Every folder of game data that holds maps: the fixtures and the game's own.
const char* const RAIZES[] = {
    "tests/engine/world2d/fixtures",
    "tests/src/world/fixtures",
    ".",
};

bool tiled_instalado() {
    return std::system("command -v tiled >/dev/null 2>&1") == 0;
}

// Runs Tiled headless in `pasta`, with a home of its own so that no setting
// of the machine's user is read or written.
bool tiled(const fs::path& casa, const fs::path& pasta, const std::string& argumentos) {
    const std::string comando = "cd '" + pasta.string() + "' && HOME='" + casa.string() +
                                "' QT_QPA_PLATFORM=offscreen tiled " + argumentos + " >/dev/null 2>&1";
    return std::system(comando.c_str()) == 0;
}

bool eh_mapa(const fs::path& p) {
    return p.extension() == ".tmj" || (p.extension() == ".json" && p.parent_path().filename() != "tilesets");
}

// Re-saves every map and tile set below `pasta` in place, as Tiled's Save
// writes them. The pictures are generated at build time and missing here,
// as in a source tree.
void ressalvar(const fs::path& casa, const fs::path& pasta) {
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
        const fs::path p = e.path();
        const std::string nome = p.filename().string();
        const bool tile_set = p.extension() == ".tsj";
        if (!e.is_regular_file() || (!tile_set && !eh_mapa(p))) {
            continue;
        }
        SCOPED_TRACE(p.string());
        const std::string opcao = tile_set ? "--export-tileset" : "--export-map";
        ASSERT_TRUE(tiled(casa, p.parent_path(), opcao + " json '" + nome + "' 'ressalvo.tmp'"));
        fs::rename(p.parent_path() / "ressalvo.tmp", p);
    }
}

// The classes the objects of the maps below `pasta` name, as Tiled 1.8 or
// a later version writes them.
std::set<std::string> classes_em(const fs::path& pasta) {
    std::set<std::string> classes;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
        if (!e.is_regular_file() || !eh_mapa(e.path())) {
            continue;
        }
        std::optional<std::string> texto = engine::files::read(e.path());
        std::optional<Variant> mapa = texto ? engine::parse_json(*texto) : std::nullopt;
        if (!mapa) {
            continue;
        }
        std::vector<const Variant*> camadas{engine::field(*mapa, "layers")};
        while (!camadas.empty()) {
            const Variant* lista = camadas.back();
            camadas.pop_back();
            for (const Variant& c : lista && lista->is_array() ? *lista : Variant::array()) {
                camadas.push_back(engine::field(c, "layers"));
                for (const Variant& o : engine::read_array(c, "objects")) {
                    for (const char* chave : {"class", "type"}) {
                        if (!engine::read_text(o, chave).empty()) {
                            classes.insert(engine::read_text(o, chave));
                        }
                    }
                }
            }
        }
    }
    return classes;
}

// A registry whose factories write down what the loader handed them, so two
// loads can be compared whatever the game makes of them.
void registrar_gravadores(engine::SceneRegistry& registro, const std::set<std::string>& classes) {
    registro.set_default_map_class("RaizGravada");
    auto gravador = [](const std::string& classe) {
        return [classe](const engine::TiledObject& o, std::string&) -> std::unique_ptr<engine::Node> {
            auto no = std::make_unique<engine::Node2D>();
            no->set_meta("_classe", classe);
            no->set_meta("_propriedades", o.properties);
            no->set_meta("_tamanho", Variant::array({o.size.x, o.size.y}));
            no->set_meta("_forma", static_cast<int>(o.shape));
            Variant pontos = Variant::array();
            for (engine::Vector2 q : o.points) {
                pontos.push_back(Variant::array({q.x, q.y}));
            }
            no->set_meta("_pontos", pontos);
            return no;
        };
    };
    registro.register_object_class("RaizGravada", gravador("RaizGravada"));
    for (const std::string& c : classes) {
        registro.register_object_class(c, gravador(c));
    }
}

Variant celulas(const engine::TileMapLayer& camada) {
    Variant saida = Variant::array();
    for (engine::Vector2i c : camada.get_used_cells()) {
        const engine::TileData* dados = camada.get_cell_tile_data(c);
        Variant poligonos = Variant::array();
        for (int l = 0; dados && l < camada.get_tile_set()->get_physics_layers_count(); ++l) {
            for (int i = 0; i < dados->get_collision_polygons_count(l); ++i) {
                Variant pontos = Variant::array();
                for (engine::Vector2 q : dados->get_collision_polygon_points(l, i)) {
                    pontos.push_back(Variant::array({q.x, q.y}));
                }
                poligonos.push_back(Variant{{"camada", l}, {"pontos", pontos}});
            }
        }
        const engine::Vector2i atlas = camada.get_cell_atlas_coords(c);
        saida.push_back(Variant{{"celula", Variant::array({c.x, c.y})},
                                {"fonte", camada.get_cell_source_id(c)},
                                {"atlas", Variant::array({atlas.x, atlas.y})},
                                {"alternativa", camada.get_cell_alternative_tile(c)},
                                {"dados", dados ? dados->get_custom_data_dict() : Variant()},
                                {"poligonos", poligonos}});
    }
    return saida;
}

// What a loaded map is made of, comparable between loads: the root, then
// each child in order with its kind, place, look, metadata, and the cells,
// tile data and collision of tile layers.
Variant resumo(const engine::Node& raiz) {
    Variant filhos = Variant::array();
    for (engine::Node* n : raiz.get_children()) {
        Variant f{{"nome", n->get_name()}, {"meta", n->get_meta_dict()}};
        if (auto* n2d = dynamic_cast<engine::Node2D*>(n)) {
            f["posicao"] = Variant::array({n2d->get_position().x, n2d->get_position().y});
            f["rotacao"] = n2d->get_rotation();
            f["visivel"] = n2d->is_visible();
            f["alfa"] = n2d->get_modulate().a;
        }
        if (auto* camada = dynamic_cast<engine::TileMapLayer*>(n)) {
            f["colisao"] = camada->is_collision_enabled();
            f["celulas"] = celulas(*camada);
        }
        filhos.push_back(std::move(f));
    }
    return Variant{{"nome", raiz.get_name()}, {"meta", raiz.get_meta_dict()}, {"filhos", filhos}};
}

// The first line where the two summaries differ, with its neighbours; empty
// when they are the same.
std::string primeira_diferenca(const Variant& a, const Variant& b) {
    const std::string ta = engine::dump_json(a);
    const std::string tb = engine::dump_json(b);
    std::size_t i = 0;
    while (i < ta.size() && i < tb.size() && ta[i] == tb[i]) {
        ++i;
    }
    if (i == ta.size() && i == tb.size()) {
        return "";
    }
    const std::size_t de = i < 200 ? 0 : i - 200;
    return "before: …" + ta.substr(de, 400) + "\nafter: …" + tb.substr(de, 400);
}

struct Carga {
    Variant resumo;
    std::string erro;
};

Carga carregar(const fs::path& dados, const std::string& caminho, const std::set<std::string>& classes) {
    engine::GameFs jogo;
    EXPECT_TRUE(jogo.add_base(dados));
    engine::SceneRegistry registro(jogo);
    registrar_gravadores(registro, classes);
    Carga c;
    if (std::unique_ptr<engine::Node> raiz = registro.instantiate(caminho, &c.erro)) {
        c.resumo = resumo(*raiz);
    }
    return c;
}

// Scene paths of the maps below `dados`/src/world/maps.
std::vector<std::string> mapas_em(const fs::path& dados) {
    std::vector<std::string> caminhos;
    if (!fs::is_directory(dados / MAPS)) {
        return caminhos;
    }
    for (const auto& e : fs::recursive_directory_iterator(dados / MAPS)) {
        if (e.is_regular_file() && eh_mapa(e.path())) {
            caminhos.push_back(fs::relative(e.path(), dados).replace_extension().generic_string());
        }
    }
    std::sort(caminhos.begin(), caminhos.end());
    return caminhos;
}

TEST(TiledRoundTrip, maps_resaved_by_tiled_load_to_the_same_scene) {
    if (!tiled_instalado()) {
        GTEST_SKIP() << "tiled is not installed";
    }
    engine::testing::TempFolder pasta;
    std::vector<std::string> avisos;
    engine::Log::set_sink([&](engine::LogLevel, std::string_view m) { avisos.emplace_back(m); });
    int mapas = 0;
    for (const char* raiz : RAIZES) {
        const fs::path origem = fs::path(QUORIM_SOURCE_DIR) / raiz;
        if (!fs::is_directory(origem / MAPS)) {
            continue;
        }
        SCOPED_TRACE(raiz);
        const fs::path antes = pasta / std::to_string(mapas) / "antes";
        const fs::path depois = pasta / std::to_string(mapas) / "depois";
        for (const fs::path& p : {antes, depois}) {
            fs::create_directories(p / MAPS);
            fs::copy(origem / MAPS, p / MAPS, fs::copy_options::recursive);
        }
        ressalvar(pasta.path(), depois / MAPS);
        const std::set<std::string> classes = classes_em(antes / MAPS);
        for (const std::string& caminho : mapas_em(antes)) {
            SCOPED_TRACE(caminho);
            ++mapas;
            const Carga a = carregar(antes, caminho, classes);
            const Carga d = carregar(depois, caminho, classes);
            EXPECT_EQ(a.erro, d.erro);
            EXPECT_EQ(primeira_diferenca(a.resumo, d.resumo), "");

            // With the game's own classes the re-saved map is still a GameMap
            // wherever it was one.
            engine::GameFs jogo;
            ASSERT_TRUE(jogo.add_base(depois));
            engine::SceneRegistry registro(jogo);
            registrar_classes_do_mundo(registro);
            if (std::string(raiz) != "tests/engine/world2d/fixtures") {
                std::string erro;
                std::unique_ptr<GameMap> mapa = registro.instantiate_as<GameMap>(caminho, "GameMap", &erro);
                EXPECT_TRUE(mapa) << erro;
            }
        }
    }
    engine::Log::set_sink({});
    EXPECT_GE(mapas, 4);
    // Tiled saves a tile set whose picture it cannot find with a smaller
    // count; the loader says so and reads the picture's count.
    EXPECT_TRUE(std::any_of(avisos.begin(), avisos.end(), [](const std::string& a) {
        return a.find("saved while Tiled could not find the picture") != std::string::npos;
    }));
}

// What Tiled 1.8 would lose or change when it re-saves a map, checked on
// every map and fixture without Tiled: it drops a map's and an object's
// "class", reads a missing "visible" as hidden and a missing "opacity" as 0,
// and restarts missing id counters at 1, so later edits reuse ids.
TEST(TiledRoundTrip, every_map_is_written_in_the_form_tiled_1_8_keeps) {
    int mapas = 0;
    for (const char* raiz : RAIZES) {
        const fs::path pasta = fs::path(QUORIM_SOURCE_DIR) / raiz / MAPS;
        if (!fs::is_directory(pasta)) {
            continue;
        }
        for (const auto& e : fs::recursive_directory_iterator(pasta)) {
            if (!e.is_regular_file() || !eh_mapa(e.path())) {
                continue;
            }
            SCOPED_TRACE(e.path().string());
            ++mapas;
            std::optional<std::string> texto = engine::files::read(e.path());
            std::optional<Variant> mapa = texto ? engine::parse_json(*texto) : std::nullopt;
            ASSERT_TRUE(mapa);
            EXPECT_FALSE(engine::has_field(*mapa, "class")) << "Tiled 1.8 drops a map's class";
            int64_t maior_camada = 0;
            int64_t maior_objeto = 0;
            std::vector<Variant> camadas{engine::read_array(*mapa, "layers")};
            while (!camadas.empty()) {
                const Variant lista = camadas.back();
                camadas.pop_back();
                for (const Variant& c : lista) {
                    const std::string nome = engine::read_text(c, "name");
                    EXPECT_TRUE(engine::has_field(c, "visible")) << "layer " << nome;
                    EXPECT_TRUE(engine::has_field(c, "opacity")) << "layer " << nome;
                    maior_camada = std::max(maior_camada, engine::read_int(c, "id"));
                    camadas.push_back(engine::read_array(c, "layers"));
                    for (const Variant& o : engine::read_array(c, "objects")) {
                        EXPECT_FALSE(engine::has_field(o, "class"))
                            << "object " << engine::read_text(o, "name") << ": Tiled 1.8 keeps only \"type\"";
                        maior_objeto = std::max(maior_objeto, engine::read_int(o, "id"));
                    }
                }
            }
            EXPECT_GT(engine::read_int(*mapa, "nextlayerid"), maior_camada);
            EXPECT_GT(engine::read_int(*mapa, "nextobjectid"), maior_objeto);
        }
    }
    EXPECT_GE(mapas, 4);
}

}  // namespace
