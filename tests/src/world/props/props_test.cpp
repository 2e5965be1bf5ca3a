// The dungeon props on a small open map: what each does without partners,
// with an empty sarcophagus, with a missing monster scene, with its open
// tile's transition alternative, and the lever's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set_atlas_source.hpp"
#include "src/core/monster_data.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/props/alavanca.hpp"
#include "src/world/props/pecas_do_mapa.hpp"
#include "src/world/props/porta_da_camara.hpp"
#include "src/world/props/sarcofago.hpp"
#include "src/world/props/selo.hpp"
#include "tests/src/entities/monster/cena_de_monstros.hpp"

namespace {

using Celula = Grid::Celula;
using engine::Vector2i;

constexpr Vector2i ESCADA_ABERTA{44, 2};  // has a transition alternative
constexpr Vector2i SELO_ABERTO{39, 2};    // has none

// A small map with an "Objects" layer, the event hub and the monster scene.
class Sala {
public:
    // The body runs once all members exist, so the two lambdas can store `this` and fill `avisos`
    // and `log`. Notices to the player and log lines are kept in separate lists, which lets a test
    // tell one from the other.
    Sala() {
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        cena.m.tree.set_game_fs(fs);
        bus = cena.m.tree.add_singleton(std::make_unique<EventBus>());
        bus->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
        engine::Log::set_sink([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
        objetos = cena.m.camada("Objects");
        engine::TileSetAtlasSource* fonte = cena.m.tile_set->get_source(0);
        for (Vector2i t : {ESCADA_ABERTA, SELO_ABERTO}) {
            fonte->create_tile(t);
        }
        // Both open tiles get an alternative 1, and only the role differs. That way a prop that
        // picked the alternative merely because it exists would be caught with SELO_ABERTO.
        fonte->create_alternative_tile(ESCADA_ABERTA, 1)->set_custom_data("role", "TRANSITION");
        fonte->create_alternative_tile(SELO_ABERTO, 1)->set_custom_data("role", "DECOR");
    }
    // The log sink and UiLocale outlive this object, so both must let go of it here, while `log`
    // and `fs` are still alive.
    ~Sala() {
        engine::Log::set_sink({});
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    template <class T>
    T* por(std::unique_ptr<T> no, Celula c) {
        // The position is set before add_child, so the node already stands on its cell when it
        // enters the tree. A cell is 48 units wide: {6, 5} becomes (288, 240). The map then owns
        // the node, and the caller gets a plain pointer.
        no->set_position({c.x * 48.0, c.y * 48.0});
        return cena.m.mapa->add_child(std::move(no));
    }
    void passo() { cena.passar(engine::SceneTree::physics_delta()); }
    // Searches every line since the Sala was built, as `log` is never emptied, so a match may come
    // from an earlier step of the test.
    bool registrou(std::string_view trecho) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(trecho) != std::string::npos; });
    }

    // Declared before `cena`, and therefore destroyed after it, because the scene's tree is given
    // this file system.
    engine::GameFs fs;
    teste::CenaDeMonstros cena{20, 20};
    EventBus* bus = nullptr;
    engine::TileMapLayer* objetos = nullptr;
    std::vector<std::string> avisos;
    std::vector<std::string> log;
};

TEST(Props, a_seal_or_door_without_partners_opens_at_once_with_a_warning) {
    Sala sala;
    auto portao = std::make_unique<MapGate>("Escada");
    MapGate* escada = sala.por(std::move(portao), {6, 5});
    auto s = std::make_unique<Selo>();
    s->casa = {5, 5};
    // Must equal the name the MapGate was built with; this is how the seal finds the gate whose
    // monitoring is checked below.
    s->portao = "Escada";
    s->peca_trancada = {38, 2};
    s->peca_aberta = ESCADA_ABERTA;
    Selo* selo = sala.por(std::move(s), {5, 5});
    auto p = std::make_unique<PortaDaCamara>();
    p->vao = {{9, 9}, {10, 9}};
    p->peca_aberta = SELO_ABERTO;
    PortaDaCamara* porta = sala.por(std::move(p), {9, 9});
    int aberta = 0;
    porta->aberta.connect([&] { ++aberta; });
    EXPECT_FALSE(selo->esta_aberto()) << "it waits one frame for its siblings";
    sala.passo();
    EXPECT_TRUE(selo->esta_aberto());
    EXPECT_TRUE(sala.registrou("Selo sem braseiros em Mapa: abrindo."));
    EXPECT_TRUE(escada->is_monitoring());
    EXPECT_TRUE(Grid::livre(sala.cena.m.mapa, {5, 5}));
    // The open tile takes its alternative 1 only when that one's role is a transition.
    EXPECT_EQ(sala.objetos->get_cell_atlas_coords({5, 5}), ESCADA_ABERTA);
    EXPECT_EQ(sala.objetos->get_cell_alternative_tile({5, 5}), 1);
    EXPECT_TRUE(porta->esta_aberta());
    // The signal must fire exactly once, even though the door's opening spans two cells.
    EXPECT_EQ(aberta, 1);
    EXPECT_TRUE(sala.registrou("PortaDaCamara sem sarcofagos em Mapa: abrindo."));
    EXPECT_EQ(sala.objetos->get_cell_atlas_coords({9, 9}), SELO_ABERTO);
    // SELO_ABERTO does have an alternative 1, but its role is DECOR, so the plain tile 0 stays.
    EXPECT_EQ(sala.objetos->get_cell_alternative_tile({9, 9}), 0);
    EXPECT_TRUE(sala.avisos.empty()) << "a warning, not a notice";
}

TEST(Props, a_map_property_that_is_not_a_cell_is_refused) {
    struct Caso {
        const char* nome;
        engine::Variant valor;
        bool aceito;
    };
    const Caso casos[] = {
        {"a cell", engine::Variant::array({3, 4}), true},
        {"a dictionary", engine::Variant{{"x", 3}, {"y", 4}}, true},
        {"a fraction", engine::Variant::array({3.5, 4}), false},
        {"three numbers", engine::Variant::array({1, 2, 3}), false},
        {"text", engine::Variant("3, 4"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Selo selo;
        EXPECT_EQ(selo.set_property("casa", c.valor), c.aceito);
        PortaDaCamara porta;
        // The same value goes in as the only element of a list, so one bad cell must refuse the
        // whole `vao`.
        EXPECT_EQ(porta.set_property("vao", engine::Variant::array({c.valor})), c.aceito);
    }
    Alavanca alavanca;
    EXPECT_TRUE(alavanca.set_property("target_map", "src/world/maps/mundo/mundo")) << "the gate's own properties";
    // {1, 2} is a good cell, yet the "x" beside it refuses the list as a whole.
    EXPECT_FALSE(alavanca.set_property("lajes", engine::Variant::array({engine::Variant::array({1, 2}), "x"})));
}

TEST(Props, an_empty_sarcophagus_resolves_at_once_and_the_other_guardian_opens_the_door) {
    Sala sala;
    auto especie = teste::CenaDeMonstros::especie(30);
    auto vazio = std::make_unique<Sarcofago>("Vazio");
    Sarcofago* s_vazio = sala.por(std::move(vazio), {3, 3});
    auto cheio = std::make_unique<Sarcofago>("Cheio");
    // Only this one gets a guardian. The other keeps `guardiao` unset, which is what makes it
    // empty.
    cheio->guardiao = especie;
    Sarcofago* s_cheio = sala.por(std::move(cheio), {8, 3});
    auto p = std::make_unique<PortaDaCamara>();
    p->vao = {{12, 12}};
    PortaDaCamara* porta = sala.por(std::move(p), {12, 12});
    sala.passo();
    // The same single step opens a door without partners, so a closed door here shows that it
    // found the two sarcophagi.
    ASSERT_FALSE(porta->esta_aberta());
    EXPECT_NE(s_vazio->get_node_or_null(Sarcofago::PEDRA), nullptr);
    EXPECT_NE(s_vazio->get_node_or_null(PecasDoMapa::ALCANCE), nullptr);
    auto* j = sala.cena.jogador("J", {5, 5});

    s_vazio->interact(j);
    EXPECT_TRUE(s_vazio->esta_resolvido());
    // Stops the test when there are fewer than two notices, as `size() - 2` is unsigned and would
    // wrap round to a huge index.
    ASSERT_GE(sala.avisos.size(), 2u);
    EXPECT_EQ(sala.avisos[sala.avisos.size() - 2], UiLocale::source(Sarcofago::AVISO_VAZIO));
    // The sarcophagus's own notice comes first and the door's count follows it: 1 resolved out of
    // 2.
    EXPECT_EQ(sala.avisos.back(), engine::format_printf(UiLocale::source(PortaDaCamara::AVISO_CAIU), {1, 2}));

    s_cheio->interact(j);
    Monster* g = s_cheio->guardiao_desperto();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->data, especie);
    EXPECT_EQ(Grid::celula_logica_de(g), (Celula{8, 4})) << "one cell below, by default";
    sala.passo();
    // A blow worth all the health it has left. The door must open within this call, since no step
    // is run before the check.
    g->receive_damage(g->stats->health, j);
    EXPECT_TRUE(porta->esta_aberta());
    EXPECT_EQ(sala.avisos.back(), UiLocale::source(PortaDaCamara::AVISO_ABRIU));
    // This door has no `peca_aberta`, so its opening ends up without a tile, which reads as {-1,
    // -1}.
    EXPECT_EQ(sala.objetos->get_cell_atlas_coords({12, 12}), (Vector2i{-1, -1}));
}

TEST(Props, a_sarcophagus_whose_monster_scene_is_missing_stays_unresolved) {
    teste::MapaDeTeste m(10, 10);
    engine::FakeOs os;
    m.tree.set_os(os);
    auto s = std::make_unique<Sarcofago>();
    // With a guardian set, the sarcophagus cannot take the path of an empty one, which would
    // resolve at once.
    s->guardiao = teste::CenaDeMonstros::especie();
    Sarcofago* sarcofago = m.mapa->add_child(std::move(s));
    std::vector<std::string> log;
    // The sink refers to the local `log`, so it is removed straight after the one call being
    // watched.
    engine::Log::set_sink([&](engine::LogLevel, std::string_view l) { log.emplace_back(l); });
    sarcofago->interact(nullptr);
    engine::Log::set_sink({});
    // Open and resolved are separate states: the lid has moved, but a guardian that never appeared
    // does not count as beaten.
    EXPECT_TRUE(sarcofago->esta_aberto());
    EXPECT_FALSE(sarcofago->esta_resolvido());
    EXPECT_EQ(sarcofago->guardiao_desperto(), nullptr);
    // Compares whole lines, unlike Sala::registrou, which accepts a part of one.
    EXPECT_NE(std::find(log.begin(), log.end(), Sarcofago::SEM_CENA), log.end());
}

// One lever goes through all the cases. Each field is put back after its refusal, so that the next
// case can fail only for its own reason.
TEST(Props, a_lever_refuses_without_destination_slabs_or_authority) {
    Sala sala;
    auto chegada = std::make_unique<MapGate>("Chegada");
    chegada->target_map = "m";
    chegada->target_gate = "Alavanca";
    sala.por(std::move(chegada), {15, 10});
    auto a = std::make_unique<Alavanca>();
    a->target_map = "m";
    a->target_gate = "Chegada";
    // A path from the lever itself: up to the map, then down to the sibling gate.
    a->world_destination = "../Chegada";
    a->lajes = {{4, 5}};
    Alavanca* alavanca = sala.por(std::move(a), {4, 4});
    sala.passo();
    // The player stands on {4, 5}, the lever's only slab, and so is among those it may carry.
    auto* j = sala.cena.jogador("J", {4, 5});
    int viagens = 0;
    alavanca->traveled.connect([&](const std::string&, const std::string&) { ++viagens; });

    // The role is global. It is put back right after the call, or the rest of the test would run
    // as a client.
    Papel::definir(Papel::Qual::CLIENTE);
    alavanca->interact(j);
    Papel::definir(Papel::Qual::SOZINHO);
    EXPECT_TRUE(sala.avisos.empty()) << "only where the world is decided";

    alavanca->lajes.clear();
    alavanca->interact(j);
    EXPECT_TRUE(sala.registrou("Alavanca sem lajes em Alavanca: nao leva ninguem."));
    EXPECT_EQ(sala.avisos.back(), UiLocale::source(Alavanca::AVISO_SEM_LAJES));
    alavanca->lajes = {{4, 5}};
    alavanca->target_map.clear();
    // The slab notice is already in the list, so the check compares sizes: a missing destination
    // is logged but not shown to the player.
    const std::size_t avisos = sala.avisos.size();
    alavanca->interact(j);
    EXPECT_TRUE(sala.registrou("Alavanca sem destino em Alavanca."));
    EXPECT_EQ(sala.avisos.size(), avisos);
    alavanca->target_map = "m";

    // Without a landing in the map it announces the trip instead.
    alavanca->world_destination.clear();
    alavanca->interact(j);
    EXPECT_EQ(viagens, 1);
    // Announcing the trip does not move the player, who is still on the slab.
    EXPECT_EQ(Grid::celula_logica_de(j), (Celula{4, 5}));
    alavanca->world_destination = "../Chegada";
    alavanca->interact(j);
    // The gate is at {15, 10} and the player lands two cells above it, not on it. A trip inside
    // the map does not emit `traveled`, so the count stays at 1.
    EXPECT_EQ(Grid::celula_logica_de(j), (Celula{15, 8}));
    EXPECT_EQ(viagens, 1);
}

}  // namespace
