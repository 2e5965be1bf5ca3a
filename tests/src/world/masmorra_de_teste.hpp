#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/papel.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/world_classes.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "src/combat/ferivel.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/core/const.hpp"
#include "src/core/corpo.hpp"
#include "src/core/grid.hpp"
#include "src/core/progression_data.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"

// A player body that can be hurt: grid movement, a sheet that takes the
// damage and a name.
class JogadorDaMasmorra final : public engine::CharacterBody2D, public Corpo, public JogadorPvp, public Ferivel {
public:
    explicit JogadorDaMasmorra(std::string_view nome) : engine::CharacterBody2D(nome) {
        set_collision_layer(Const::PLAYER);
        add_to_group(Const::GROUP_PLAYER);
        add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({40, 40})));
        stats = add_child(std::make_unique<StatsComponent>("Stats"));
        stats->progression = std::make_shared<ProgressionData>();
        movement = add_child(std::make_unique<MovementComponent>());
    }

    bool is_alive() const override { return stats->health > 0; }
    void cancelar_acoes() override {}
    PvpState& pvp() override { return estado; }
    std::string display_name() const override { return get_name(); }
    int64_t level() const override { return 1; }
    int64_t receive_damage(int64_t amount, engine::Node*) override {
        const int64_t tomado = std::min(amount, stats->health);
        stats->take_damage(tomado);
        return tomado;
    }

    void ir(Grid::Celula c) { movement->assentar(c); }

    StatsComponent* stats;
    MovementComponent* movement;
    PvpState estado;
};

// The starting map loaded with the game's classes, the notices and the log
// captured, a manual clock stepped with the physics, and helpers to put
// player bodies in its dungeon.
class MasmorraDeTeste {
public:
    static constexpr const char* MUNDO = "src/world/maps/mundo/mundo";

    MasmorraDeTeste() {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
        tree.set_os(os);
        tree.set_game_fs(fs);
        registrar_classes_do_mundo(tree.scene_registry());
        bus = tree.add_singleton(std::make_unique<EventBus>());
        tree.add_singleton(std::make_unique<GameState>());
        diretor = tree.add_singleton(std::make_unique<SceneDirector>());
        diretor->set_map_container(tree.get_root()->add_child(std::make_unique<engine::Node>("MapContainer")));
        bus->aviso_pedido.connect([this](const std::string& t) { avisos.push_back(t); });
        engine::Log::set_sink([this](engine::LogLevel nivel, std::string_view m) {
            if (nivel != engine::LogLevel::INFO) {
                log.emplace_back(m);
            }
        });
        carregar();
    }
    ~MasmorraDeTeste() {
        engine::Log::set_sink({});
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }
    MasmorraDeTeste(const MasmorraDeTeste&) = delete;
    MasmorraDeTeste& operator=(const MasmorraDeTeste&) = delete;

    // Loads the map afresh and lets its props settle (they wait one frame).
    void carregar() {
        mapa = diretor->load_map(MUNDO);
        passo();
    }

    // Takes the map's own monsters away, so a scene about props or the boss
    // does not hang on where they roam.
    void sem_monstros() {
        for (engine::Node* f : mapa->get_children()) {
            if (dynamic_cast<Monster*>(f)) {
                f->queue_free();
            }
        }
        passo();
    }

    // Takes the map's own boss away at once, so a scene that places the boss
    // itself has only that one in the chamber, from the same moment.
    void sem_chefe() {
        std::vector<engine::Node*> chefes;
        for (engine::Node* f : mapa->get_children()) {
            auto* m = dynamic_cast<Monster*>(f);
            if (m && m->data && m->data->e_chefe) {
                chefes.push_back(f);
            }
        }
        for (engine::Node* f : chefes) {
            mapa->remove_child(f);
        }
    }

    JogadorDaMasmorra* jogador(std::string_view nome, Grid::Celula c, int64_t vida = 1000000) {
        auto j = std::make_unique<JogadorDaMasmorra>(nome);
        j->set_position(Grid::centro_de(c));
        j->stats->setup_flat(vida);
        return mapa->add_child(std::move(j));
    }

    // One physics step, the clock with it.
    void passo() {
        const double dt = engine::SceneTree::physics_delta();
        os.manual_clock.advance_us(static_cast<int64_t>(std::llround(dt * 1e6)));
        tree.step(dt);
        tempo += dt;
    }
    void passar(double segundos) {
        const int passos = static_cast<int>(std::llround(segundos / engine::SceneTree::physics_delta()));
        for (int i = 0; i < passos; ++i) {
            passo();
        }
    }
    // A species like `d` that comes back after `segundos` (definitions are
    // shared and never copied whole, so the fields are).
    static std::shared_ptr<MonsterData> com_respawn(const MonsterData& d, double segundos) {
        auto c = std::make_shared<MonsterData>();
        c->id = d.id;
        c->display_name = d.display_name;
        c->spawn_scene = d.spawn_scene;
        c->max_health = d.max_health;
        c->training_target = d.training_target;
        c->experience_reward = d.experience_reward;
        c->loot_table = d.loot_table;
        c->behavior = d.behavior;
        c->attack = d.attack;
        c->sprite_frames = d.sprite_frames;
        c->sprite_faces = d.sprite_faces;
        c->sprite_offset = d.sprite_offset;
        c->body_size = d.body_size;
        c->escala_do_sprite = d.escala_do_sprite;
        c->e_chefe = d.e_chefe;
        c->respawn_seconds = segundos;
        return c;
    }
    // The English source of a key, formatted, as the notices carry it.
    static std::string texto(std::string_view chave, const std::vector<engine::Variant>& args = {}) {
        return args.empty() ? UiLocale::source(chave) : engine::format_printf(UiLocale::source(chave), args);
    }

    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    EventBus* bus = nullptr;
    SceneDirector* diretor = nullptr;
    GameMap* mapa = nullptr;
    std::vector<std::string> avisos;
    std::vector<std::string> log;
    double tempo = 0.0;
};
