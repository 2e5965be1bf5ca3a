/*
 * Ties a monster's components into one cycle: build, apply the species data, take hits, die, drop
 * loot and come back. A hit is credited before it lowers the health; the depletion signal leads to
 * the death, which settles the rewards, drops the loot and sets the countdown that `_process` runs
 * until the respawn succeeds. `_alive` marks which half of the cycle the monster is in, and
 * `Papel::manda()` limits damage, death and respawn to the authority. The sheet in `data` may be
 * missing, so the steps that read it check for it first.
 */
#include "src/entities/monster/monster.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/os/rng.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/control_audit.hpp"
#include "src/combat/combat_epoch.hpp"
#include "src/combat/damage_number.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/loot_table.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/papel.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/entities/monster/monster_rules.hpp"
#include "src/parties/parties.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"

using engine::Node;
using engine::Variant;

namespace {

// White is the neutral tint: multiplied into the sprite it leaves the art's own colours.
constexpr engine::Color BRANCO{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color COR_DO_CHEFE{1.0f, 0.24f, 0.22f, 1.0f};
constexpr int TAMANHO_DO_CHEFE = 15;
constexpr double LADO_PADRAO = 40.0;

}  // namespace

Monster::Monster(std::string_view name) : engine::CharacterBody2D(name), drop_scene(ItemDrop::CENA) {
    // `add_child` takes ownership of each component; the pointers kept here serve for the wiring
    // below, where the AI and the combat component are given the same stats object.
    stats = add_child(std::make_unique<StatsComponent>("Stats"));
    movement = add_child(std::make_unique<MovementComponent>());
    ai = add_child(std::make_unique<MonsterAI>());
    combat = add_child(std::make_unique<CombatComponent>("Combat"));
    sprite = add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
    visual = add_child(std::make_unique<CharacterVisual>());
    plate = add_child(std::make_unique<NamePlate>());
    plate->mostrar_vida = true;
    body_shape = add_child(
        std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({LADO_PADRAO, LADO_PADRAO})));
    ai->stats = stats;
    ai->movement = movement;
    ai->combat = combat;
    ai->visual = visual;
    combat->stats = stats;
    visual->definir_sprite(sprite);
}

Monster::~Monster() = default;

void Monster::registrar_cena(engine::SceneRegistry& registro) {
    registro.register_scene(CENA, [] { return std::make_unique<Monster>(); });
}

std::unique_ptr<Monster> Monster::instanciar(const engine::SceneRegistry& registro, const MonsterData& especie,
                                             std::string* erro) {
    // A species that names no scene of its own falls back to the default one.
    const std::string_view cena = especie.spawn_scene.empty() ? CENA : std::string_view(especie.spawn_scene);
    return registro.instantiate_as<Monster>(cena, CLASSE, erro);
}

bool Monster::set_property(std::string_view name, const Variant& value) {
    if (name == "data" && value.is_string()) {
        // Only the path is stored here. `_ready` loads the sheet from it, and only if no sheet was
        // assigned directly by then.
        data_path = engine::as_text(value).value_or("");
        return true;
    }
    return false;
}

void Monster::_enter_tree() {
    // The scene's sheet takes the game's progression before its own entry,
    // which reports a sheet without one.
    engine::SceneTree* tree = get_tree();
    if (tree && !stats->progression) {
        stats->progression = Definitions::of(*tree).progression();
    }
}

void Monster::_ready() {
    engine::SceneTree* tree = get_tree();
    // Each monster rolls its loot with its own generator, seeded from the tree's. Without a tree
    // the seed is 0, which gives the same sequence every time.
    _rng = std::make_unique<engine::Rng>(tree ? tree->os().rng().next_u64() : 0);
    add_to_group(Const::GROUP_MONSTER);
    set_collision_layer(Const::MONSTER);
    set_collision_mask(Const::WORLD);
    if (!data && !data_path.empty() && tree) {
        data = Definitions::of(*tree).loader().load_as<MonsterData>(data_path, get_name());
    }
    // Runs before the health signal is connected below, so `_aplicar_dados` has to put the first
    // health on the plate itself.
    _aplicar_dados();
    // Only a training target takes its name from the UI locale, so only its plate needs writing
    // again when the language changes.
    if (data && data->training_target) {
        if (Settings* settings = Settings::de(*this)) {
            settings->idioma_mudou.connect([this] {
                plate->definir(display_name());
                plate->estilo(plate->cor, plate->tamanho);
            }, this);
        }
    }
    stats->depleted.connect([this] { _on_depleted(); }, this);
    stats->health_changed.connect([this](int64_t atual, int64_t maximo) {
        plate->definir_vida(atual, maximo);
        health_changed.emit(atual, maximo);
    }, this);
    combat->attack_performed.connect([this](Node* alvo, int64_t dano) { _on_attack_performed(alvo, dano); }, this);
}

void Monster::_aplicar_dados() {
    if (!data) {
        engine::Log::error(SEM_DADOS);
        return;
    }
    stats->setup_flat(data->max_health);
    plate->definir(display_name());
    plate->definir_vida(stats->health, stats->max_health());
    sprite->set_offset(data->sprite_offset);
    // The sheet can enlarge the art but not shrink it: 1.5 stays 1.5, while 0.5 becomes 1.
    const double escala = std::max(1.0, data->escala_do_sprite);
    sprite->set_scale({escala, escala});
    // A size with both sides zero means the sheet gives none, and the current shape stays. A shape
    // that is not a rectangle is kept as well, whatever the sheet says.
    if (data->body_size.x != 0.0 || data->body_size.y != 0.0) {
        if (body_shape->get_shape().kind == engine::Shape2D::Kind::RECTANGLE) {
            body_shape->set_shape(engine::Shape2D::rectangle(data->body_size));
            body_shape->set_position({});
        }
    }
    if (!data->sprite_frames.empty()) {
        visual->set_sprite_frames(data->sprite_frames);
        visual->sprite_faces = static_cast<Direction::Facing>(data->sprite_faces);
    }
    // Measured once the art has its frames, offset and scale, so a tall or
    // scaled body carries its plate over its head.
    plate->medir_por(sprite);
    if (data->training_target) {
        plate->estilo(plate->cor, plate->tamanho);
    } else if (data->e_chefe) {
        plate->estilo(COR_DO_CHEFE, TAMANHO_DO_CHEFE);
    }
    ai->behavior = data->behavior;
    // Without a behavior the AI gets no physics step, but `react_to_damage` and `reset_to_home`
    // are still called on it directly.
    ai->set_physics_process(data->behavior != nullptr);
    combat->attack = data->attack;
}

bool Monster::is_training_target() const { return data && data->training_target; }

std::string Monster::display_name() const {
    if (data && data->training_target) {
        return UiLocale::resource_text(data.get(), "display_name", data->display_name);
    }
    if (data && !data->display_name.empty()) {
        return data->display_name;
    }
    return get_name();
}

void Monster::cancelar_acoes() {
    combat->clear_target();
}

void Monster::_flash(double segundos) {
    // A new hit restarts the countdown instead of adding to it, so quick hits do not pile up into
    // a long flash.
    _flash_resta = segundos;
    sprite->set_modulate({BRILHO_DO_FLASH, BRILHO_DO_FLASH, BRILHO_DO_FLASH, 1.0f});
}

// Answers the damage that counted, at most the health left: 80 on a monster with 50 gives 50. Off
// the authority, on a dead monster, or for an amount of zero or less it answers 0 and changes
// nothing.
int64_t Monster::receive_damage(int64_t amount, Node* source) {
    if (!Papel::manda() || !_alive || amount <= 0) {
        return 0;
    }
    const int64_t vida = stats->health;
    // A training target flashes and reports the hit but returns before its health, the attacker,
    // the rewards or the damage number are touched.
    if (is_training_target()) {
        _flash(FLASH_TIME);
        return std::min(amount, vida);
    }
    amount = std::min(amount, vida);
    // The attacker and the credit must be in place before `take_damage`: its depletion signal
    // leads to `_on_depleted`, which reads both. Recorded afterwards, the killing hit would be
    // lost, because a settled life ignores further hits. `vida` is the health before this hit, as
    // the ledger's cap needs.
    _last_attacker = source;
    ai->react_to_damage(source);
    if (Parties* parties = Parties::de(*this)) {
        parties->registrar(source, amount);
    }
    _rewards.record(*this, source, amount, vida);
    stats->take_damage(amount);
    _flash(FLASH_TIME);
    DamageNumber::spawn(get_parent(), get_global_position() - engine::Vector2{0.0, ALTURA_DO_NUMERO}, amount);
    return amount;
}

void Monster::_on_attack_performed(Node* attacked_target, int64_t) {
    auto* alvo = dynamic_cast<engine::Node2D*>(attacked_target);
    if (!alvo) {
        return;
    }
    movement->encarar_celula(Grid::celula_logica_de(alvo));
    visual->aplicar_facing(movement->facing);
    const std::shared_ptr<const AttackData>& ataque = combat->attack;
    // The swing is capped at a fraction of the cooldown, so a quick attack gets a shorter
    // animation than its sheet asks for.
    const double swing = ataque ? std::min(ataque->swing_time, FRACAO_DO_SWING * ataque->cooldown()) : SWING_PADRAO;
    visual->attack_towards(alvo->get_global_position() - get_global_position(), swing);
    // Ranged attacks make no spark here. An attack without data counts as melee and gets the
    // "physical" spark.
    if (!ataque || !ataque->is_ranged()) {
        HitSpark::spawn(get_parent(), alvo->get_global_position() - engine::Vector2{0.0, ALTURA_DA_FAISCA},
                        ataque ? ataque->impact_effect : "physical");
    }
}

// Sets only the living state and what is shown: no reward, loot, countdown or collision change
// comes with it.
void Monster::espelhar_vida(bool vivo) {
    _alive = vivo;
    set_visible(vivo);
    plate->mostrar(vivo);
}

void Monster::_process(double delta) {
    if (_flash_resta > 0.0) {
        _flash_resta -= delta;
        // The tint is restored in the one frame where the countdown runs out; afterwards the outer
        // check skips this block until the next flash.
        if (_flash_resta <= 0.0) {
            _flash_resta = 0.0;
            sprite->set_modulate(BRANCO);
        }
    }
    if (Papel::manda() && !_alive) {
        // When a respawn is refused the countdown is set anew, so this block keeps trying until
        // the monster lives again.
        _respawn -= delta;
        if (_respawn <= 0.0) {
            _tentar_renascer();
        }
    }
}

void Monster::_forma(bool ligada) {
    // The shape may be freed before the deferred call runs, so the call holds a weak reference and
    // does nothing once the shape is gone.
    call_deferred([forma = engine::WeakRef<engine::CollisionShape2D>(body_shape), ligada] {
        if (engine::CollisionShape2D* f = forma.get()) {
            f->set_disabled(!ligada);
        }
    });
}

void Monster::_on_depleted() {
    if (!Papel::manda() || !_alive) {
        return;
    }
    // Cleared before the steps below, so a hit or a second depletion that arrives while they run
    // is refused by the `_alive` checks and the death is handled once.
    _alive = false;
    // The sheet's time is raised to RESPAWN_MINIMO if shorter; without a sheet the default
    // applies.
    _respawn = data ? std::max(RESPAWN_MINIMO, data->respawn_seconds) : RESPAWN_PADRAO;
    CombatEpoch::definir(this, CombatEpoch::de(this) + 1);
    // Must come before `_soltar_loot`, which reserves the piles for the names answered here.
    // Without a sheet the reward is 0, yet the loot owners are still worked out from the damage.
    _loot_owners = _rewards.settle(*this, data ? data->experience_reward : 0);
    _soltar_loot();
    died.emit(this, _last_attacker.get());
    _last_attacker = nullptr;
    combat->clear_target();
    set_visible(false);
    plate->mostrar(false);
    _forma(false);
    movement->desocupar();
}

void Monster::_soltar_loot() {
    Node* pai = get_parent();
    engine::SceneTree* tree = get_tree();
    if (!data || !data->loot_table || drop_scene.empty() || !pai || !tree) {
        return;
    }
    // The scope lives until this method returns, so the roll and the making of the piles both
    // happen inside it.
    const ControlAudit::Scope contexto =
        ControlAudit::begin("monster_drop", Variant{{"flow", "mint"}, {"monster", get_name()}});
    const std::vector<LootTable::Drop> drops = data->loot_table->roll(*_rng);
    if (drops.empty()) {
        return;
    }
    const Grid::Celula aqui = movement->celula();
    const Node* mapa = movement->mapa();
    // The monster's own cell comes first and is taken without a check; neighbours not blocked by a
    // tile follow, until there is one cell per drop or CELULAS_DE_LOOT is reached.
    std::vector<Grid::Celula> cells{aqui};
    for (const Grid::Celula passo : Grid::TODAS) {
        if (cells.size() >= std::min<std::size_t>(drops.size(), CELULAS_DE_LOOT)) {
            break;
        }
        if (!Grid::bloqueada_por_tile(mapa, aqui + passo)) {
            cells.push_back(aqui + passo);
        }
    }
    const double reserva = MonsterRules::de(*this).loot_protection_time;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        std::unique_ptr<ItemDrop> pilha = ItemDrop::fazer(tree->scene_registry(), drop_scene);
        // The piles share one scene, so a failure is logged once and ends the whole drop instead
        // of repeating for each item.
        if (!pilha) {
            engine::Log::error(CENA_RUIM);
            return;
        }
        pilha->setup(drops[i].first, drops[i].second);
        // Reserved to nobody is not reserved: loot of a kill no player made
        // is free for anyone at once.
        if (!_loot_owners.empty()) {
            pilha->protect(_loot_owners, reserva);
        }
        // Wraps around when there are more drops than cells: with 2 cells, drops 0, 1 and 2 land
        // on cells 0, 1 and 0. The position is set before the pile joins the parent, so it enters
        // already in place.
        pilha->set_position(Grid::centro_de(cells[i % cells.size()]));
        pai->add_child(std::move(pilha));
    }
}

void Monster::_tentar_renascer() {
    if (!Papel::manda() || _alive) {
        return;
    }
    // While the home cell is not free the monster stays dead and hidden, and only the countdown is
    // set again.
    if (!Grid::livre(movement->mapa(), ai->home_cell(), this)) {
        _respawn = NOVA_TENTATIVA;
        return;
    }
    // A fresh object is needed, not just an emptied ledger: the old one stays resolved and would
    // ignore every hit of the new life.
    _rewards = KillRewards();
    _loot_owners.clear();
    _last_attacker = nullptr;
    // With the countdown zeroed, `_process` will no longer restore the tint of a flash cut short
    // by the death, so it is set back to white below.
    _flash_resta = 0.0;
    _alive = true;
    stats->revive();
    set_visible(true);
    plate->mostrar(true);
    _forma(true);
    sprite->set_modulate(BRANCO);
    ai->reset_to_home();
}
