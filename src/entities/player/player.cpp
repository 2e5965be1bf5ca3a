/*
 * Brings a player's body to life by gathering its child components, wiring their signals and
 * making them act together. Input events and world clicks become requests to the door in
 * `_pedidos`; where this process decides, that door calls back into the body's own operations. The
 * physics step paces walking, the potion wait and the skull, while damage runs from
 * `receive_damage` through the sheet to `_ao_morrer`. `to_save` and `from_save` carry the whole
 * record, restored in a fixed order. Component handles are filled in `_ready` and may stay null,
 * so methods test them before use.
 */
#include "src/entities/player/player.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/os/clock.hpp"
#include "engine/os/os.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "src/core/control_audit.hpp"
#include "src/combat/damage_number.hpp"
#include "src/combat/hit_spark.hpp"
#include "src/combat/pvp_combat.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/ability_data.hpp"
#include "src/core/acoes.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/oculto.hpp"
#include "src/core/papel.hpp"
#include "src/core/saturating.hpp"
#include "src/core/shop_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/core/tetos_de_ouro.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/interaction_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/player_menu_hit.hpp"
#include "src/entities/components/posses.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/components/target_marker.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/pedidos_da_autoridade.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/parties/parties.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/items/item_drop.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

// `args` fill the placeholders of the source text in order, as the required level does for
// "TEXT_REQUIRES_LEVEL_D".
std::string recusa(std::string_view chave, const std::vector<Variant>& args = {}) {
    return engine::format_printf(UiLocale::source(chave), args);
}

// The record's entries that hold a component's dictionary.
constexpr std::string_view DICIONARIOS[] = {"pvp",      "stats", "inventario", "equipamento",
                                            "banco",    "pericias", "postura", "slots"};

// A component restored from its entry; a scene without the component skips it.
template <class Componente>
void restaurar(Componente* componente, const Variant& registro) {
    if (componente) {
        componente->from_save(registro);
    }
}

// A missing entry restores as an empty one, which resets its component.
Variant entrada(const Variant& dados, std::string_view chave) { return engine::read_dict(dados, chave); }

}  // namespace

// The door exists from construction on and `usar_pedidos` never leaves it null, which is why the
// rest of the code calls `_pedidos` without testing it.
Player::Player(bool controle_local, std::string_view name)
    : engine::CharacterBody2D(name),
      _controle_local(controle_local),
      _pedidos(std::make_unique<PedidosDaAutoridade>(*this)) {
    set_collision_layer(Const::PLAYER);
}

// Defaulted here, where the door's type is complete, as `unique_ptr` needs in order to delete it.
Player::~Player() = default;

void Player::usar_pedidos(std::unique_ptr<PedidosDoJogador> porta) {
    // Passing null does not remove the door: it puts back the authority's, and that one carries no
    // save of its own.
    _pedidos = porta ? std::move(porta) : std::make_unique<PedidosDaAutoridade>(*this);
}

// The node tree owns what these accessors return. Each may answer null, either because the handles
// are not filled yet or because the scene has no such child.
MovementComponent* Player::movement() const { return _movement.get(); }
CombatComponent* Player::combat() const { return _combat.get(); }
LoadoutComponent* Player::loadout() const { return _loadout.get(); }
SpellComponent* Player::spells() const { return _spells.get(); }
PlayerInput* Player::input() const { return _input.get(); }
InteractionComponent* Player::interaction() const { return _interaction.get(); }
StatsComponent* Player::stats() const { return _stats.get(); }
InventoryComponent* Player::inventory() const { return _inventory.get(); }
EquipmentComponent* Player::equipment() const { return _equipment.get(); }
BankComponent* Player::bank() const { return _bank.get(); }
SkillsComponent* Player::skills() const { return _skills.get(); }
StanceComponent* Player::stance() const { return _stance.get(); }
CharacterVisual* Player::visual() const { return _visual.get(); }
engine::Camera2D* Player::camera() const { return _camera.get(); }
NamePlate* Player::placa() const { return _placa.get(); }
TargetMarker* Player::marcador() const { return _marcador.get(); }
InventoryComponent* Player::inventario() { return _inventory.get(); }
EquipmentComponent* Player::equipamento() { return _equipment.get(); }

// Builds the body without a scene file. Stance, loadout and spells are left out here, because
// `_criar_faltantes` adds whichever of them the children lack; the name plate and the target
// marker come with the first class applied.
std::unique_ptr<Player> Player::criar(bool controle_local) {
    auto corpo = std::make_unique<Player>(controle_local);
    // Eight units smaller than a cell in both directions, so the body does not fill the cell it
    // stands on.
    corpo->add_child(std::make_unique<engine::CollisionShape2D>(
        "Forma", engine::Shape2D::rectangle({Const::TILE_SIZE - 8.0, Const::TILE_SIZE - 8.0})));
    corpo->add_child(std::make_unique<MovementComponent>());
    corpo->add_child(std::make_unique<PlayerInput>());
    corpo->add_child(std::make_unique<InteractionComponent>());
    auto* sprite = corpo->add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
    auto* visual = corpo->add_child(std::make_unique<CharacterVisual>());
    // The body owns the sprite as its child; the visual is only told which one to draw with.
    visual->definir_sprite(sprite);
    corpo->add_child(std::make_unique<StatsComponent>());
    corpo->add_child(std::make_unique<InventoryComponent>());
    corpo->add_child(std::make_unique<EquipmentComponent>());
    corpo->add_child(std::make_unique<BankComponent>());
    corpo->add_child(std::make_unique<SkillsComponent>());
    corpo->add_child(std::make_unique<CombatComponent>());
    auto* camera = corpo->add_child(std::make_unique<engine::Camera2D>("Camera"));
    camera->set_position_smoothing_enabled(true);
    return corpo;
}

void Player::registrar_cena(engine::SceneRegistry& registry) {
    // A body made by path is a server's or a mirror's: nobody steers it here.
    registry.register_scene(CENA, [] { return criar(false); });
}

// Refused once inside the tree because `_ready` copies the flag into the input component and
// registers the local player with the game state; a later change here would leave both out of
// step.
bool Player::definir_controle_local(bool ligado) {
    if (is_inside_tree()) {
        engine::Log::error("Player: controle local so muda antes de entrar na arvore.");
        return false;
    }
    _controle_local = ligado;
    return true;
}

// --- assembly

void Player::_enter_tree() {
    add_to_group(Const::GROUP_PLAYER);
    engine::SceneTree* tree = get_tree();
    _pvp.relogio = &tree->os().clock();
    Definitions& defs = Definitions::of(*tree);
    // Rules that were set before the body entered the tree are kept, and the world's definitions
    // serve only as the default.
    if (!_pvp.rules) {
        _pvp.rules = defs.world_rules();
    }
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        _hub = hub;
        // At the unhandled stage the body hears only events that no earlier listener has marked as
        // handled, so a key used by a window does not also cast a spell.
        _conexao = hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this);
    }
    for (Node* filho : get_children()) {
        if (auto* s = dynamic_cast<StatsComponent*>(filho)) {
            _stats = s;
            // Before the sheet's own entry, which reports a sheet without one.
            if (!s->progression) {
                s->progression = defs.progression();
            }
        }
    }
}

void Player::_exit_tree() {
    // The hub is reached through the handle stored on entering, and both handle and connection are
    // cleared so that entering a tree again starts afresh.
    if (engine::InputHub* hub = _hub.get()) {
        hub->router().disconnect(_conexao);
    }
    _hub.reset();
    _conexao = 0;
}

void Player::_ready() {
    // Existing children are linked before the missing ones are made, otherwise a component already
    // in the scene would get a twin. The signals below need the handles that both steps fill.
    _ligar_componentes();
    _criar_faltantes();
    if (MovementComponent* mv = _movement.get()) {
        // Moved somewhere else at once: whatever the body was doing is dropped.
        mv->reassentado.connect([this] { cancelar_acoes(); }, this);
        mv->apresentacao_atualizada.connect([this] { _acompanhar_apresentacao(); }, this);
    }
    if (CombatComponent* cc = _combat.get()) {
        cc->attack_performed.connect([this](engine::Node* alvo, int64_t dano) { _on_attack_performed(alvo, dano); },
                                     this);
    }
    if (InteractionComponent* in = _interaction.get()) {
        in->target_changed.connect([this](engine::Node* alvo) { _mostrar_prompts(alvo); }, this);
    }
    if (StatsComponent* s = _stats.get()) {
        s->depleted.connect([this] { _ao_morrer(); }, this);
    }
    if (EquipmentComponent* e = _equipment.get()) {
        if (StatsComponent* s = _stats.get()) {
            s->equipment = e;
        }
        e->changed.connect([this] { _atualizar_bolsa(); }, this);
        // Called once by hand, since `changed` tells only of later changes and something may
        // already be worn.
        _atualizar_bolsa();
    }
    if (PlayerInput* in = _input.get()) {
        in->controle_local = _controle_local;
        // The input component reports a click and the body decides what was hit; the answer tells
        // the input whether the click was used up.
        in->click_handler = [this](engine::Vector2 ponto) { return clique_no_mundo(ponto); };
    }
    set_physics_process(true);
    // Only the body steered in this process registers as the local player; mirrors and the
    // server's bodies do not.
    if (_controle_local) {
        if (GameState* estado = GameState::de(*this)) {
            estado->register_local_player(this);
        }
    }
}

// Sorts the children into the typed handles. A child fills one handle at most, and if two children
// share a type the later one in tree order wins.
void Player::_ligar_componentes() {
    for (Node* filho : get_children()) {
        if (auto* c = dynamic_cast<StatsComponent*>(filho)) {
            _stats = c;
        } else if (auto* cc = dynamic_cast<CombatComponent*>(filho)) {
            _combat = cc;
        } else if (auto* lo = dynamic_cast<LoadoutComponent*>(filho)) {
            _loadout = lo;
        } else if (auto* sp = dynamic_cast<SpellComponent*>(filho)) {
            _spells = sp;
        } else if (auto* mv = dynamic_cast<MovementComponent*>(filho)) {
            _movement = mv;
        } else if (auto* pi = dynamic_cast<PlayerInput*>(filho)) {
            _input = pi;
        } else if (auto* ic = dynamic_cast<InteractionComponent*>(filho)) {
            _interaction = ic;
        } else if (auto* i = dynamic_cast<InventoryComponent*>(filho)) {
            _inventory = i;
        } else if (auto* e = dynamic_cast<EquipmentComponent*>(filho)) {
            _equipment = e;
        } else if (auto* b = dynamic_cast<BankComponent*>(filho)) {
            _bank = b;
        } else if (auto* k = dynamic_cast<SkillsComponent*>(filho)) {
            _skills = k;
        } else if (auto* st = dynamic_cast<StanceComponent*>(filho)) {
            _stance = st;
        } else if (auto* v = dynamic_cast<CharacterVisual*>(filho)) {
            _visual = v;
        } else if (auto* cam = dynamic_cast<engine::Camera2D*>(filho)) {
            _camera = cam;
        }
    }
}

// Runs from both `_ready` and `apply_class`, so the null tests are what keep a second call from
// adding a component twice. Stance comes before spells because the spells copy its pointer.
void Player::_criar_faltantes() {
    if (!_stance) {
        _stance = add_child(std::make_unique<StanceComponent>());
        _stance->stats = _stats.get();
    }
    if (!_loadout) {
        _loadout = add_child(std::make_unique<LoadoutComponent>());
        // Slotting or removing a stance in the loadout is what changes the body's stance, so each
        // change of the slots makes the choice again.
        _loadout->mudou.connect([this] { _escolher_postura(); }, this);
    }
    if (!_spells) {
        // Its links are set before `add_child`, so the component already has them when it enters
        // the tree.
        auto magias = std::make_unique<SpellComponent>();
        magias->stats = _stats.get();
        magias->visual = _visual.get();
        magias->equipment = _equipment.get();
        magias->skills = _skills.get();
        magias->stance = _stance.get();
        _spells = add_child(std::move(magias));
    }
    // Written again on each call, so combat also learns of a stance that was made only just above.
    if (CombatComponent* cc = _combat.get()) {
        cc->stats = _stats.get();
        cc->equipment = _equipment.get();
        cc->skills = _skills.get();
        cc->stance = _stance.get();
    }
}

// --- class, outfit, kit

void Player::apply_class(std::shared_ptr<const CharacterClass> character_class) {
    if (!character_class) {
        engine::Log::warning(SEM_CLASSE);
        return;
    }
    // Stored first because `set_outfit` below reads the class from this member; `classe` then
    // refers to the stored object, not to the moved-from argument.
    character_class_data = std::move(character_class);
    const CharacterClass& classe = *character_class_data;
    // In a solo game the class name doubles as the character's name. In the other roles the name
    // set through `definir_nome` is left alone.
    if (Papel::atual() == Papel::Qual::SOZINHO) {
        _display_name = classe.display_name;
    }
    // Built before the sheet is set up, so the plate is already listening when the health of the
    // new class comes in.
    _montar_placa_e_marcador();
    const SkillsComponent::Skill pericia = SkillsComponent::from_class(&classe);
    if (CombatComponent* cc = _combat.get()) {
        cc->trained_skill = pericia;
    }
    // A class can be applied before `_ready` has run, and the lines below use spells and loadout
    // without testing them.
    _criar_faltantes();
    _spells->trained_skill = pericia;
    _loadout->definir_disponiveis(classe.habilidades_oferecidas());
    if (CharacterVisual* v = _visual.get()) {
        v->sprite_faces = static_cast<Direction::Facing>(classe.sprite_faces);
        v->aplicar_escala(classe.sprite_scale);
        v->set_sprite_frames(classe.sprite_frames);
    }
    // Emptied so that the default counts as a change. If the old outfit equalled the new default,
    // `set_outfit` would return early and the new sprite frames would stay undressed.
    _outfit = Variant::object();
    if (engine::SceneTree* tree = get_tree()) {
        set_outfit(Definitions::of(*tree).outfits().default_for(classe.id));
    }
    if (StatsComponent* s = _stats.get()) {
        s->setup_from_class(character_class_data);
    }
    // A class without a basic attack keeps whatever attack the combat component already had.
    if (CombatComponent* cc = _combat.get(); cc && classe.basic_attack) {
        cc->attack = classe.basic_attack;
    }
    _atualizar_placa();
}

// Dresses the body if the catalogue allows the outfit to its class; false leaves the worn outfit
// untouched. It needs a class and a tree, so it refuses before `apply_class` or outside the scene.
bool Player::set_outfit(const Variant& value) {
    engine::SceneTree* tree = get_tree();
    if (!character_class_data || !tree) {
        return false;
    }
    Outfits& outfits = Definitions::of(*tree).outfits();
    if (!outfits.valid(value, character_class_data->id)) {
        return false;
    }
    // Rebuilt from id and colours alone, with the colours read as integers. Extra entries are
    // dropped, so the comparison below and the saved record work on a single form.
    Variant cores = Variant::array();
    for (const Variant& c : value.at("colors")) {
        cores.push_back(engine::as_int(c).value_or(-1));
    }
    Variant normal{{"id", value.at("id").get<std::string>()}, {"colors", std::move(cores)}};
    // Wearing the same outfit again succeeds quietly, without a signal.
    if (normal == _outfit) {
        return true;
    }
    _outfit = std::move(normal);
    if (CharacterVisual* v = _visual.get()) {
        outfits.apply(*v, _outfit);
    }
    outfit_changed.emit();
    return true;
}

void Player::dar_kit_inicial() {
    // Marked first and whatever follows, so a class that lacks some part of the kit still counts
    // as having received it.
    _kit_inicial_recebido = true;
    const CharacterClass* da_classe = character_class_data.get();
    if (LoadoutComponent* lo = _loadout.get(); lo && da_classe) {
        // A refusal (an empty list, a class without a stance) leaves the slot empty.
        if (!da_classe->abilities.empty()) {
            // Slot 0 takes the first ability of the class and slot 1 its stance.
            lo->equipar(0, da_classe->abilities.front());
        }
        if (da_classe->stance) {
            lo->equipar(1, da_classe->stance);
        }
    }
    InventoryComponent* mochila = _inventory.get();
    engine::SceneTree* tree = get_tree();
    if (mochila && tree) {
        DefinitionLoader& loader = Definitions::of(*tree).loader();
        for (std::string_view caminho : {POCAO_DE_VIDA, POCAO_DE_MANA}) {
            // A potion whose definition does not load is passed over, and the rest of the kit is
            // still given.
            if (auto pocao = loader.load_as<ItemData>(caminho)) {
                mochila->add(pocao, POCOES_INICIAIS);
            }
        }
    }
    const CharacterClass* classe = character_class_data.get();
    if (!classe || !classe->starting_weapon) {
        return;
    }
    EquipmentComponent* vestidos = _equipment.get();
    // The weapon is worn when class and level allow it and otherwise goes to the backpack, so the
    // character has it either way.
    if (vestidos && EquipmentComponent::can_equip(classe->starting_weapon.get(), classe, level())) {
        vestidos->equip(classe->starting_weapon, classe, level());
    } else if (mochila) {
        mochila->add(classe->starting_weapon);
    }
}

// May run once per applied class. Each part tests for its own presence first, so changing class
// neither doubles the nodes nor connects their signals again.
void Player::_montar_placa_e_marcador() {
    engine::SceneTree* tree = get_tree();
    if (tree && tree->os().has_user_arg(ARG_DEBUG_INTERACAO) && !has_node("MenuHeadDebug")) {
        add_child(std::make_unique<PlayerMenuHit>("MenuHeadDebug"))->observar(character_class_data.get(),
                                                                            _visual.get());
    }
    if (!_marcador) {
        TargetMarker* marcador = add_child(std::make_unique<TargetMarker>("TargetMarker"));
        _marcador = marcador;
        if (CombatComponent* cc = _combat.get()) {
            cc->target_changed.connect([marcador](engine::Node* alvo) { marcador->seguir(alvo); }, marcador);
        }
    }
    if (!_placa) {
        auto placa = std::make_unique<NamePlate>("NamePlate");
        placa->mostrar_vida = true;
        placa->elevacao = ELEVACAO_DA_PLACA;
        _placa = add_child(std::move(placa));
        if (StatsComponent* s = _stats.get()) {
            NamePlate* p = _placa.get();
            s->health_changed.connect([p](int64_t atual, int64_t maximo) { p->definir_vida(atual, maximo); }, p);
            // The signal reports only changes to come, so the present health is written once by
            // hand.
            p->definir_vida(s->health, s->max_health());
            s->leveled_up.connect([this](int64_t) { _atualizar_placa(); }, this);
        }
    }
}

void Player::_atualizar_placa() {
    if (NamePlate* p = _placa.get()) {
        p->definir_jogador(_display_name, level(), guild_tag);
    }
}

// Whether a skull shows depends on the current time, so it can run out with no event to announce
// it. That is why the physics step calls this at intervals.
void Player::atualizar_skull() {
    if (NamePlate* p = _placa.get()) {
        p->definir_skull(_pvp.skull(PvpRules::agora(this)));
    }
}

void Player::apply_camera_limits(const engine::Rect2& bounds) {
    engine::Camera2D* cam = _camera.get();
    if (!cam) {
        return;
    }
    // Bounds without an area mean there is no usable map size, and the camera gets the default
    // rectangle instead of limits with no room in them.
    if (!bounds.has_area()) {
        cam->set_limits(engine::Rect2{});
        return;
    }
    // Both edges are cut to whole numbers and the size comes from their difference. Start 10.6
    // with width 20.6 ends at 31.2, giving 10 to 31 and a width of 21; cutting the width itself
    // would give 20 and lose a unit at the far edge.
    const engine::Vector2 inicio{std::trunc(bounds.position.x), std::trunc(bounds.position.y)};
    const engine::Vector2 fim{std::trunc(bounds.end().x), std::trunc(bounds.end().y)};
    cam->set_limits(engine::Rect2{inicio, fim - inicio});
    cam->reset_smoothing();
}

engine::Vector2i Player::current_tile() const { return Grid::celula_logica_de(this); }

int64_t Player::level() const {
    const StatsComponent* s = _stats.get();
    return s ? s->level : 1;
}

// --- Corpo

bool Player::is_alive() const {
    const StatsComponent* s = _stats.get();
    // A body without a sheet counts as not alive, so it takes no damage and drinks no potion.
    return s && s->is_alive();
}

void Player::cancelar_acoes() {
    // Drops everything aimed at the old place: route, following, ground aim, target and pending
    // spells. It runs when the movement component reports a sudden relocation and again at a
    // respawn, so it has to cope with nothing being in progress.
    _largar_rota();
    cancelar_mira();
    _limpar_alvo();
    if (SpellComponent* sp = _spells.get()) {
        sp->cancelar_pendentes();
    }
    if (engine::Camera2D* cam = _camera.get()) {
        cam->reset_smoothing();
    }
}

// --- CorpoDoJogador

void Player::preparar_no_servidor() {
    // Driven by its remote player alone: no local input, and no view of its own.
    _controle_local = false;
    if (PlayerInput* in = _input.get()) {
        // The input keeps its own copy of the flag, taken in `_ready`, so clearing the member
        // alone would not reach it.
        in->controle_local = false;
    }
    if (engine::Camera2D* cam = _camera.get()) {
        // `queue_free` removes the node later, so the handle is cleared at once and nothing uses
        // the camera in between.
        _camera.reset();
        cam->queue_free();
    }
}

bool Player::aplicar_classe(std::string_view id) {
    engine::SceneTree* tree = get_tree();
    // Looked up among the authored classes by id, so no id names a path.
    std::shared_ptr<const CharacterClass> classe =
        tree ? Definitions::of(*tree).items().character_class(id) : nullptr;
    if (!classe) {
        return false;
    }
    apply_class(std::move(classe));
    return true;
}

void Player::definir_nome(const std::string& nome) {
    _display_name = nome;
    _atualizar_placa();
}

// A missing component counts as untouched. Vault, carried gold and trained skills are not looked
// at, so they do not make a character used.
bool Player::virgem() const {
    const StatsComponent* s = _stats.get();
    if (s && (s->level != 1 || s->experience != 0)) {
        return false;
    }
    if (const LoadoutComponent* lo = _loadout.get(); lo && !lo->equipadas().empty()) {
        return false;
    }
    if (const EquipmentComponent* e = _equipment.get()) {
        for (const EquipmentComponent::Piece& peca : e->pecas()) {
            if (peca) {
                return false;
            }
        }
    }
    const InventoryComponent* mochila = _inventory.get();
    return !mochila || mochila->used_slots() == 0;
}

// More than a getter: it also points the movement component at the current map, which must happen
// before a cell on that map can be taken.
GameMap* Player::_mapa_atual() {
    SceneDirector* diretor = SceneDirector::de(*this);
    GameMap* mapa = diretor ? diretor->current_map() : nullptr;
    if (MovementComponent* mv = _movement.get(); mv && mapa) {
        mv->usar_mapa(mapa);
    }
    return mapa;
}

bool Player::assentar_em(engine::Vector2 ponto) {
    MovementComponent* mv = _movement.get();
    if (!mv) {
        set_position(ponto);
        return true;
    }
    // Tries the wanted point first and then the place where the body already is. Only when neither
    // yields a free cell does it warn and answer false.
    if (mv->assentar_em(ponto) || mv->assentar_em(get_global_position())) {
        return true;
    }
    engine::Log::warning("Player: nenhuma casa livre para o jogador");
    return false;
}

void Player::colocar_no_spawn() {
    if (GameMap* mapa = _mapa_atual()) {
        assentar_em(mapa->get_spawn_position());
    }
}

void Player::colocar_perto(engine::Vector2i casa) {
    GameMap* mapa = _mapa_atual();
    MovementComponent* mv = _movement.get();
    if (!mapa || !mv) {
        return;
    }
    // A stored cell with no free cell near it (the map changed under it)
    // still brings the character in, at the spawn point.
    if (!mv->assentar_perto(casa, Movimento::ANEIS_PADRAO)) {
        assentar_em(mapa->get_spawn_position());
    }
}

void Player::renascer() {
    // Route, target and pending spells go first, so nothing begun before the death carries on at
    // the respawn point.
    cancelar_acoes();
    if (GameMap* mapa = _mapa_atual()) {
        if (MovementComponent* mv = _movement.get()) {
            mv->desocupar();  // the cell it died on is given up
        }
        assentar_em(mapa->get_respawn_position());
        if (engine::Camera2D* cam = _camera.get()) {
            cam->reset_smoothing();
        }
    }
    if (StatsComponent* s = _stats.get()) {
        // Outside the map test, so the character comes back to life even when there is no current
        // map to place it on.
        s->revive();
    }
}

std::string Player::mapa() const {
    const SceneDirector* diretor = SceneDirector::de(*this);
    const GameMap* atual = diretor ? diretor->current_map() : nullptr;
    // The director's map counts only if the body really stands on it. A body that is between maps
    // or in another one answers an empty path.
    const bool nele = atual && Grid::mapa_de(const_cast<Player*>(this)) == atual;
    return nele ? diretor->current_map_path() : std::string();
}

int64_t Player::xp() const {
    const StatsComponent* s = _stats.get();
    return s ? s->experience : 0;
}

Variant Player::pericias() const {
    const SkillsComponent* k = _skills.get();
    return k ? k->to_save() : Variant::object();
}

void Player::esquecer_alvo_jogador() {
    const CombatComponent* cc = _combat.get();
    // `jogador` answers null for anything that is not a player, so a monster stays the target.
    if (cc && PvpRules::jogador(cc->target())) {
        _limpar_alvo();
    }
}

void Player::set_guild_tag(const std::string& tag) {
    guild_tag = tag;
    _atualizar_placa();
}

void Player::_largar_rota() {
    if (PlayerInput* in = _input.get()) {
        // Walking to a clicked cell and following a target are separate in the input, and leaving
        // either one on would set the body moving again.
        in->cancel_click_target();
        in->parar_de_seguir();
    }
}

void Player::_acompanhar_apresentacao() {
    MovementComponent* mv = _movement.get();
    if (!mv) {
        return;
    }
    // The logical position jumps cell to cell; camera and light glide with the sprite.
    const engine::Vector2 deslocamento = mv->deslocamento_visual_local();
    if (engine::Camera2D* cam = _camera.get()) {
        cam->set_position(deslocamento);
        // Makes the view use the new offset right away, so camera and sprite do not drift apart by
        // a frame.
        cam->force_update_scroll();
    }
    if (auto* luz = get_node_as<engine::Node2D>(LUZ)) {
        luz->set_position(deslocamento);
    }
}

void Player::_mostrar_prompts(engine::Node* alvo) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    // Goes over every character in the group, so the previous target's prompt disappears as the
    // new one's shows. With no target, all of them are hidden.
    for (engine::Node* no : tree->get_nodes_in_group(Const::GROUP_NPC)) {
        if (auto* npc = dynamic_cast<Npc*>(no)) {
            npc->set_prompt_visible(no == alvo);
        }
    }
}

void Player::_limpar_alvo() {
    if (CombatComponent* cc = _combat.get()) {
        // Clearing the combat target also reaches the marker, which listens to `target_changed`.
        // Without a combat component nobody would tell it, so it is called directly.
        cc->clear_target();
    } else if (TargetMarker* m = _marcador.get()) {
        m->seguir(nullptr);
    }
}

// --- step loop

void Player::_physics_process(double delta) {
    _skull_em -= delta;
    if (_skull_em <= 0.0) {
        _skull_em = SKULL_A_CADA;
        atualizar_skull();
    }
    if (_armada) {
        queue_redraw();  // the preview follows the mouse
    }
    if (_consumable_wait > 0.0) {
        // Stops at zero: with 0.01 left and a step of 0.016 the wait becomes 0, which is the value
        // `use_item` takes as ready.
        _consumable_wait = std::max(0.0, _consumable_wait - delta);
    }
    _andar(delta);
}

void Player::_andar(double delta) {
    MovementComponent* mv = _movement.get();
    PlayerInput* in = _input.get();
    // A missing movement or input component gives the zero step, so `quer` being true guarantees
    // that both exist. The code below relies on that when it uses `in` and `mv` untested.
    const engine::Vector2i passo = mv && in ? in->passo_desejado(mv->celula()) : engine::Vector2i{0, 0};
    const bool quer = passo != engine::Vector2i{0, 0};
    if (!_pedidos->age_aqui()) {
        // A client never steps by itself: it asks the server, paced.
        _espera_de_andar = std::max(0.0, _espera_de_andar - delta);
        if (_controle_local && quer && _espera_de_andar <= 0.0) {
            // Through the door unless a test hands the input a sender of its own.
            if (in->enviar_andar) {
                in->enviar_andar(mv->celula() + passo);
            } else {
                _pedidos->andar(mv->celula() + passo);
            }
            // The next request waits at least as long as one step takes, so holding a key asks
            // about once per cell and not once per frame.
            _espera_de_andar = std::max(ESPERA_DE_ANDAR, mv->tempo_do_passo());
        }
        if (_controle_local) {
            _anunciar_celula();
        }
        return;
    }
    // While a step is under way no other begins. A step refused because something is in the way
    // drops the clicked route, or the body would push at the same obstacle on every frame.
    if (mv && quer && !mv->is_moving() && !mv->tentar_passo(passo)) {
        in->cancel_click_target();
    }
    if (CharacterVisual* v = _visual.get(); v && mv) {
        // A wanted step counts as walking too, so the animation does not break off in the gap
        // between two cells.
        v->update_visual(mv->facing, mv->is_moving() || quer);
    }
    _anunciar_celula();
}

void Player::_anunciar_celula() {
    const engine::Vector2i agora = current_tile();
    if (agora == _ultima_celula) {
        // Compares cells and not positions, so listeners hear once per cell however many frames
        // pass. On a client this is also how a cell set by the server gets announced.
        return;
    }
    _ultima_celula = agora;
    if (EventBus* bus = EventBus::de(*this)) {
        bus->player_moved.emit(this, get_global_position());
    }
}

// --- the character record

std::string Player::_id_da_classe() const { return character_class_data ? character_class_data->id : ""; }

Variant Player::to_save() const {
    // A missing component is written as an empty dictionary, a form that `_defeito` accepts and
    // `from_save` reads back.
    auto de = [](const auto* componente) { return componente ? componente->to_save() : Variant::object(); };
    Variant r = Variant::object();
    r["pvp"] = _pvp.to_save();
    r["outfit"] = _outfit;  // Variant is a value: this is a deep copy
    r["kit_inicial_recebido"] = _kit_inicial_recebido;
    r["classe"] = _id_da_classe();
    r["stats"] = de(_stats.get());
    r["inventario"] = de(_inventory.get());
    r["equipamento"] = de(_equipment.get());
    r["banco"] = de(_bank.get());
    r["pericias"] = de(_skills.get());
    r["postura"] = de(_stance.get());
    r["slots"] = de(_loadout.get());
    return r;
}

// Returns what is wrong with the record's shape, or an empty text. Only the types of entries that
// are present are judged; a missing one passes, since restoring treats it as empty.
std::string Player::_defeito(const Variant& dados) {
    if (!dados.is_object()) {
        return "o registro nao e um dicionario";
    }
    for (std::string_view chave : DICIONARIOS) {
        const auto it = dados.find(chave);
        if (it != dados.end() && !it->is_object()) {
            return "\"" + std::string(chave) + "\" nao e um dicionario";
        }
    }
    if (const auto it = dados.find("kit_inicial_recebido"); it != dados.end() && !it->is_boolean()) {
        return "\"kit_inicial_recebido\" nao e um booleano";
    }
    if (const auto it = dados.find("classe"); it != dados.end() && !it->is_string()) {
        return "\"classe\" nao e um texto";
    }
    return {};
}

bool Player::from_save(const Variant& dados) {
    // The whole record is checked before the first component is touched, so a damaged one cannot
    // leave the body half restored.
    if (const std::string defeito = _defeito(dados); !defeito.empty()) {
        engine::Log::error(std::string(REGISTRO_DANIFICADO) + " (" + defeito + "); nada foi restaurado.");
        return false;
    }
    _pvp.from_save(entrada(dados, "pvp"));
    _kit_inicial_recebido = engine::read_bool(dados, "kit_inicial_recebido", false);
    if (const std::string id = engine::read_text(dados, "classe"); !id.empty()) {
        // Class before everything that rests on it: it sets up the sheet, offers the abilities and
        // dresses the default outfit. The saved outfit and the saved values then replace those
        // defaults.
        aplicar_classe(id);
    }
    if (const auto it = dados.find("outfit"); it != dados.end() && it->is_object()) {
        // If the catalogue refuses the saved outfit, the class default put on just above remains.
        set_outfit(*it);
    }
    // The stance choice follows the slots at once, and the stance's health
    // bonus is in place before the sheet computes its maxima.
    restaurar(_loadout.get(), entrada(dados, "slots"));
    restaurar(_stance.get(), entrada(dados, "postura"));
    restaurar(_stats.get(), entrada(dados, "stats"));
    restaurar(_inventory.get(), entrada(dados, "inventario"));
    // After the backpack, so its `changed` sizes the restored backpack for worn bags.
    restaurar(_equipment.get(), entrada(dados, "equipamento"));
    restaurar(_bank.get(), entrada(dados, "banco"));
    restaurar(_skills.get(), entrada(dados, "pericias"));
    // Level and name may both have changed during the restore, so the plate is written once at the
    // end.
    _atualizar_placa();
    return true;
}

// --- damage and death

int64_t Player::armadura() const {
    const EquipmentComponent* e = _equipment.get();
    const SkillsComponent* k = _skills.get();
    const int64_t soma = saturating_add(e ? e->defense_power() : 0,
                                        k ? k->bonus(SkillsComponent::Skill::DEFENSE) : 0);
    const StanceComponent* st = _stance.get();
    if (!st) {
        return soma;
    }
    // The stance multiplies the sum of equipment and skill, rounded down: 10 from equipment and 5
    // from the skill make 15, and a multiplier of 1.5 gives 22.5, so 22.
    return saturating_int64(std::floor(static_cast<double>(soma) * st->multiplicador_de_armadura()));
}

// Answers the damage dealt after armour, or 0 when the blow does not count. The tests come before
// any side effect, so a refused blow trains no skill, marks no aggression and shows no number.
int64_t Player::receive_damage(int64_t amount, engine::Node* source) {
    if (_pedidos->age_aqui() &&
        (engine::as_bool(get_meta(StatsComponent::MARCA_GOD, false)).value_or(false) || Oculto::por_admin(this))) {
        return 0;
    }
    // A client's copy takes only what the server reports.
    if (!_pedidos->age_aqui() || amount <= 0 || !PvpRules::allowed(source, this)) {
        return 0;
    }
    StatsComponent* s = _stats.get();
    if (!s || !s->is_alive()) {
        return 0;
    }
    // Half the armour, rounded down, is taken off, and a blow that lands costs at least 1. With 15
    // armour a blow of 20 does 20 - 7 = 13; with 40 armour a blow of 5 would come to -15 and does
    // 1.
    const int64_t aplicado = std::max<int64_t>(1, amount - armadura() / 2);
    if (source && source->is_in_group(Const::GROUP_MONSTER)) {
        // Fighting monsters keeps a party member active for the kill shares.
        if (Parties* grupos = Parties::de(*this)) {
            grupos->registrar(this, aplicado);
        }
    }
    if (SkillsComponent* k = _skills.get()) {
        k->register_hit(source, aplicado, SkillsComponent::Skill::DEFENSE);
    }
    if (JogadorPvp* atacante = PvpRules::jogador(source)) {
        // Held only while the damage is applied. The sheet's `depleted` signal leads to
        // `_ao_morrer`, which reads the killer from here; it is cleared afterwards so that a later
        // death from another cause is not put down to this player.
        _atacante = source;
        atacante->pvp().aggression(_pvp, atacante->display_name(), _display_name, PvpRules::agora(this));
    }
    _tomar_com_escudo(aplicado);
    _atacante.reset();
    // Added to the parent and not to the body, so the number stays where the blow fell instead of
    // moving along.
    DamageNumber::spawn(get_parent(), get_global_position() - engine::Vector2{0.0, ALTURA_DO_NUMERO}, aplicado,
                        COR_DO_DANO);
    return aplicado;
}

void Player::_tomar_com_escudo(int64_t dano) {
    // Dereferenced without a test because `receive_damage` has already found a living sheet.
    StatsComponent& s = *_stats.get();
    const StanceComponent* st = _stance.get();
    if (!st || !st->absorve_com_mana() || s.mana <= 0) {
        s.take_damage(dano);
        return;
    }
    // Health pays first, down to its last point, and mana pays the rest. With 30 health and 50
    // mana, a blow of 45 takes 29 health and 16 mana. With only 10 mana, 6 are left over and the
    // last call takes them from the single remaining point, which kills.
    const int64_t na_vida = std::min(dano, std::max<int64_t>(0, s.health - 1));
    s.take_damage(na_vida);
    int64_t resto = dano - na_vida;
    const int64_t na_mana = std::min(resto, s.mana);
    s.spend_mana(na_mana);  // never more than it has, so it always takes it
    resto -= na_mana;
    // Through the sheet, so a blow the mana could not cover still kills.
    s.take_damage(resto);
}

void Player::_ao_morrer() {
    // On a client the server decides about death, so neither the penalty nor the signal comes from
    // here.
    if (!_pedidos->age_aqui()) {
        return;
    }
    StatsComponent* s = _stats.get();
    const ControlAudit::Scope contexto = ControlAudit::begin("player_death", Variant{{"flow", "transfer"}});
    const int64_t antes = s ? s->experience : 0;
    // Set only while a player's blow is being applied, so deaths by monsters skip the PvP
    // settlement.
    if (engine::Node* atacante = _atacante.get()) {
        PvpCombat::died(this, atacante);
    }
    _pvp.combat_until = 0.0;
    _limpar_alvo();
    if (s) {
        s->apply_death_penalty();
    }
    ControlAudit::player_event(this, Variant{{"kind", "death"}, {"origin", "player_death"}});
    const int64_t depois = s ? s->experience : 0;
    // Recorded only when the penalty really took something. Falling from 500 to 450 gives an
    // amount of -50.
    if (depois != antes) {
        ControlAudit::player_event(this, Variant{{"kind", "xp"},
                                                 {"amount", depois - antes},
                                                 {"xp_before", antes},
                                                 {"xp_after", depois},
                                                 {"origin", "death_penalty"}});
    }
    // Last of all, so listeners find the penalty already applied and the target already cleared.
    died.emit();
}

// --- items

int64_t Player::cura_de_pocao(int64_t amount) const {
    const StanceComponent* st = _stance.get();
    if (amount <= 0 || !st) {
        return amount;
    }
    const double fator = st->multiplicador_de_cura();
    // A factor of practically 1 returns the amount as it is, with no trip through floating point
    // that could round it down.
    if (std::abs(fator - 1.0) < 1e-9) {
        return amount;
    }
    // Rounded down but never to nothing: 50 at 0.75 gives 37, and 1 at 0.5 gives 1 rather than 0.
    return std::max<int64_t>(1, saturating_int64(std::floor(static_cast<double>(amount) * fator)));
}

// Drinks one potion from the slot. Every reason to refuse is tested before anything changes, so a
// refused use costs neither the item nor the wait.
std::string Player::use_item(int64_t index) {
    InventoryComponent* mochila = _inventory.get();
    const ItemStack* slot = mochila ? mochila->slot_at(index) : nullptr;
    if (!slot || slot->empty()) {
        return recusa("TEXT_EMPTY_SLOT_443");
    }
    StatsComponent* s = _stats.get();
    // A dead body's potion would heal nothing and still be spent.
    if (!s || !s->is_alive()) {
        return recusa("TEXT_YOU_ARE_DEAD");
    }
    // This shared pointer outlives the slot: `remove_at` may take the last unit, and the potion is
    // still read afterwards for its cooldown and the signal.
    auto pocao = std::dynamic_pointer_cast<const ConsumableData>(slot->item);
    if (!pocao) {
        return recusa("TEXT_THIS_ITEM_CANNOT_BE_USED");
    }
    if (_consumable_wait > 0.0) {
        return recusa("TEXT_WAIT_A_MOMENT");
    }
    if (s->level < pocao->required_level) {
        return recusa("TEXT_REQUIRES_LEVEL_D", {pocao->required_level});
    }
    // One useful effect is enough. At full health but low mana, a potion that restores both is
    // still drunk.
    const bool cura = pocao->heals > 0 && s->health < s->max_health();
    const bool restaura = pocao->restores_mana > 0 && s->mana < s->max_mana();
    if (!cura && !restaura) {
        return recusa("TEXT_IT_WOULD_HAVE_NO_EFFECT_RIGHT_NOW");
    }
    s->heal(cura_de_pocao(pocao->heals));
    s->restore_mana(pocao->restores_mana);
    mochila->remove_at(index, 1);
    _consumable_wait = pocao->cooldown;
    // Keeps the full length while `_consumable_wait` counts down, so the two together give the
    // fraction left: 1 second of 2 is half.
    _consumable_last = pocao->cooldown;
    item_used.emit(pocao);
    return {};
}

// Wears `item` and stores what it replaces. It does not take `item` out of the backpack; the
// caller does that first and puts it back on a refusal.
std::string Player::equip_item(const std::shared_ptr<const EquipmentData>& item) {
    EquipmentComponent* vestidos = _equipment.get();
    if (!vestidos) {
        return recusa("TEXT_INVALID_ITEM");
    }
    const CharacterClass* classe = character_class_data.get();
    if (std::string motivo = EquipmentComponent::rejection_reason(item.get(), classe, level()); !motivo.empty()) {
        return motivo;
    }
    // The piece it would displace must have a place to go, or it would be lost.
    const EquipmentComponent::Piece& atual = vestidos->item_in(item->slot);
    InventoryComponent* mochila = _inventory.get();
    if (atual && (!mochila || !mochila->has_space_for(atual.get()))) {
        return recusa("TEXT_BACKPACK_FULL");
    }
    if (EquipmentComponent::Piece tirada = vestidos->equip(item, classe, level())) {
        // `equip` hands back a piece only when the slot was occupied, and in that case the check
        // above has already required a backpack with room.
        mochila->add(tirada);
    }
    return {};
}

std::string Player::buy_from(const ShopData* shop, const std::shared_ptr<const ItemData>& item) {
    InventoryComponent* mochila = _inventory.get();
    if (!shop || !item || !mochila) {
        return recusa("TEXT_NOTHING_FOR_SALE");
    }
    const int64_t preco = shop->price_of(item.get());
    if (mochila->gold < preco) {
        // Tells the shortfall, not the price: 75 gold against a price of 120 answers 45.
        return recusa("TEXT_YOU_NEED_D_MORE_GOLD", {preco - mochila->gold});
    }
    if (!mochila->has_space_for(item.get())) {
        return recusa("TEXT_BACKPACK_FULL");
    }
    // Price and space were both settled above, so the payment is never taken without the item
    // following. One unit is bought per call.
    mochila->spend_gold(preco);
    mochila->add(item);
    return {};
}

std::string Player::sell_to(const ShopData* shop, int64_t index) {
    if (!shop) {
        return recusa("TEXT_NO_BUYER_AVAILABLE");
    }
    InventoryComponent* mochila = _inventory.get();
    const ItemStack* slot = mochila ? mochila->slot_at(index) : nullptr;
    if (!slot || slot->empty()) {
        return recusa("TEXT_EMPTY_SLOT_443");
    }
    // A copy of the pointer, so the item stays alive whatever becomes of its slot.
    const std::shared_ptr<const ItemData> item = slot->item;
    if (!shop->accepts(item.get())) {
        return recusa("TEXT_I_DON_T_BUY_THAT");
    }
    // Refused whole, as a trade or a guild withdrawal past the ceiling is:
    // the item stays, and no gold is lost to the cap.
    const int64_t pagamento = shop->payout_for(item.get());
    // Judges the purse after the payment, not before. Were the ceiling 100, someone holding 95
    // could sell for 5 but not for 10.
    if (!TetosDeOuro::cabe(mochila->gold, pagamento, TetosDeOuro::MOCHILA)) {
        return recusa("GUILD_ERROR_GOLD_LIMIT");
    }
    mochila->remove_at(index, 1);
    mochila->add_gold(pagamento);
    return {};
}

std::string Player::salvar_ou_desfazer(const std::function<std::string()>& operacao,
                                      const std::function<bool()>& salvar, std::string_view falha) {
    // Built before the operation runs, so it holds backpack, equipment and vault as they were and
    // can put all three back together.
    const Posses posses(_inventory.get(), _equipment.get(), _bank.get());
    return posses.salvar_ou_desfazer(operacao, salvar, recusa(falha));
}

void Player::gain_experience(int64_t amount) {
    if (StatsComponent* s = _stats.get()) {
        s->gain_experience(amount);
    }
}

void Player::_atualizar_bolsa() {
    InventoryComponent* mochila = _inventory.get();
    EquipmentComponent* vestidos = _equipment.get();
    if (mochila && vestidos) {
        // Worn bags decide how large the backpack is, so its size has to be set again whenever the
        // equipment changes.
        mochila->definir_bolsa(vestidos->bag_slots());
    }
}

// --- actions: slots, aim, target, clicks

void Player::_avisar(const std::string& texto) {
    if (EventBus* bus = EventBus::de(*this)) {
        bus->aviso_pedido.emit(texto);
    }
}

// Uses what lies in a slot, counted from 0. A stance is toggled, a ground spell is only armed, and
// any other spell is cast at once. An empty answer means it was accepted.
std::string Player::acionar_slot(int indice) {
    LoadoutComponent* lo = _loadout.get();
    const LoadoutComponent::Peca peca = lo ? lo->no_slot(indice) : nullptr;
    auto magia = std::dynamic_pointer_cast<const SpellData>(peca);
    if (!lo) {
        return recusa("TEXT_NO_SLOTS_AVAILABLE");
    }
    if (!peca) {
        // The text counts slots as the player sees them, so index 0 is named slot 1.
        return recusa("TEXT_SLOT_D_IS_EMPTY", {indice + 1});
    }
    if (std::dynamic_pointer_cast<const StanceData>(peca)) {
        alternar_postura();
        return {};
    }
    SpellComponent* sp = _spells.get();
    if (!magia || !sp) {
        return recusa("TEXT_CANNOT_USE_S", {peca->display_name});
    }
    // Asked before arming too, so a spell that cannot be used now never shows an aim.
    if (std::string motivo = sp->motivo_da_recusa(magia.get()); !motivo.empty()) {
        return motivo;
    }
    if (magia->mira_no_chao) {
        // Pressing the slot of a different ground spell replaces the aim without cancelling first.
        if (_armada == magia) {
            cancelar_mira();  // a second press cancels the aim
        } else {
            _armada = magia;
            mira_mudou.emit(_armada);
        }
        return {};
    }
    sp->usar(magia);
    return {};
}

std::vector<Player::CelulaDaMira> Player::celulas_da_mira(engine::Vector2i centro) const {
    std::vector<CelulaDaMira> celulas;
    if (!_armada) {
        return celulas;
    }
    const engine::Vector2i aqui = current_tile();
    const engine::Node* mapa = Grid::mapa_de(const_cast<Player*>(this));
    const engine::Rect2i area = _armada->area_em(centro);
    // The end is exclusive: an area starting at 4 with size 3 covers cells 4, 5 and 6. Each cell
    // is judged by itself, so one area may show both reachable and unreachable cells.
    for (int y = area.position.y; y < area.end().y; ++y) {
        for (int x = area.position.x; x < area.end().x; ++x) {
            const engine::Vector2i c{x, y};
            // The line is asked whether or not the spell needs one, as the cast would.
            const bool alcanca = Grid::distancia(aqui, c) <= _armada->alcance_da_mira && Grid::linha_livre(mapa, aqui, c);
            celulas.push_back({c, alcanca});
        }
    }
    return celulas;
}

void Player::_draw() {
    engine::InputHub* hub = _hub.get();
    if (!_armada || !hub) {
        return;
    }
    engine::Vector2 mouse = hub->input().get_mouse_position();
    if (const engine::Camera2D* cam = _camera.get()) {
        // The mouse comes in screen coordinates, and undoing the camera's transform turns them
        // into world coordinates. Without a camera they are used as they are.
        mouse = cam->get_canvas_transform().affine_inverse().xform(mouse);
    }
    constexpr double T = Const::TILE_SIZE;
    for (const CelulaDaMira& c : celulas_da_mira(Grid::celula_de(mouse))) {
        const engine::Color base = c.ao_alcance ? COR_DA_MIRA : COR_FORA_DA_MIRA;
        // Cells are converted to world units and then to the body's own space, because drawing is
        // relative to the body.
        const engine::Rect2 quadrado{to_local(engine::Vector2{c.celula.x * T, c.celula.y * T}), {T, T}};
        draw_rect(quadrado, engine::Color{base.r, base.g, base.b, ALFA_DO_PREENCHIMENTO});
        draw_rect(quadrado, engine::Color{base.r, base.g, base.b, ALFA_DO_CONTORNO}, false, 1.0);
    }
}

void Player::cancelar_mira() {
    // With nothing armed no signal goes out, so callers may cancel without asking first.
    if (!_armada) {
        return;
    }
    _armada.reset();
    queue_redraw();
    mira_mudou.emit(_armada);
}

std::string Player::lancar_mirado(engine::Vector2i celula) {
    SpellComponent* sp = _spells.get();
    if (!_armada || !sp) {
        return {};
    }
    // Copied before `cancelar_mira` empties `_armada`. The aim is spent at this point, even if the
    // cast is refused further down.
    const std::shared_ptr<const SpellData> magia = _armada;
    cancelar_mira();
    // Asked a second time because mana, cooldown or the caster's state may have changed between
    // arming and clicking.
    if (std::string motivo = sp->motivo_da_recusa(magia.get()); !motivo.empty()) {
        return motivo;
    }
    if (Grid::distancia(current_tile(), celula) > magia->alcance_da_mira) {
        return recusa("TEXT_TOO_FAR_AWAY");
    }
    if (MovementComponent* mv = _movement.get()) {
        mv->encarar_celula(celula);
    }
    // -1 is the answer of a cast that did not happen; any other number, 0 included, counts as
    // cast.
    if (sp->usar_em(magia, celula) == -1) {
        return recusa("TEXT_PATH_BLOCKED_OR_SPELL_UNAVAILABLE");
    }
    return {};
}

bool Player::alternar_postura() {
    StanceComponent* st = _stance.get();
    if (!st || !st->tem_postura()) {
        return false;
    }
    return st->alternar();
}

// The first stance in slot order wins, and without one the stance is cleared. Since this runs on
// each change of the loadout, a record must restore its slots before its stance entry, or the
// restored stance would be overwritten.
void Player::_escolher_postura() {
    StanceComponent* st = _stance.get();
    LoadoutComponent* lo = _loadout.get();
    if (!st || !lo) {
        return;
    }
    std::shared_ptr<const StanceData> escolhida;
    for (const LoadoutComponent::Peca& peca : lo->equipadas()) {
        if (auto postura = std::dynamic_pointer_cast<const StanceData>(peca)) {
            escolhida = std::move(postura);
            break;
        }
    }
    // Setting a stance always leaves it off.
    st->definir(std::move(escolhida));
}

std::vector<engine::Node*> Player::_monstros_vivos() const {
    std::vector<engine::Node*> vivos;
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return vivos;
    }
    Player* eu = const_cast<Player*>(this);
    for (engine::Node* no : tree->get_nodes_in_group(Const::GROUP_MONSTER)) {
        const auto* corpo = dynamic_cast<const Corpo*>(no);
        // A monster queued for deletion is still in the group until it is freed, and the group
        // spans the whole tree, so both are filtered here.
        if (corpo && corpo->is_alive() && !no->is_queued_for_deletion() && Grid::mesmo_mapa(eu, no)) {
            vivos.push_back(no);
        }
    }
    return vivos;
}

bool Player::mirar_o_mais_proximo() {
    CombatComponent* cc = _combat.get();
    // With a target already chosen the same key drops it, so pressing it repeatedly switches
    // between nearest and none.
    if (cc && cc->target()) {
        cancelar_alvo();
        return true;
    }
    const engine::Vector2i aqui = current_tile();
    engine::Node* melhor = nullptr;
    // Starts one past the reach so that the strict comparison still admits the limit: with a reach
    // of 8, distance 8 passes and 9 does not.
    int64_t menor = ALCANCE_DA_MIRA + 1;
    // Ties go to the first in group order, which is tree order.
    for (engine::Node* m : _monstros_vivos()) {
        const int64_t d = Grid::distancia(aqui, Grid::celula_logica_de(m));
        if (d < menor) {
            menor = d;
            melhor = m;
        }
    }
    if (!melhor) {
        return false;
    }
    mirar(melhor);
    return true;
}

// Goes through the door instead of setting the target here, so a client gets to ask its server. On
// the authority the door comes back to `definir_alvo`.
void Player::mirar(engine::Node* alvo) { _pedidos->atacar(alvo); }

void Player::cancelar_alvo() {
    _pedidos->atacar(nullptr);
    _largar_rota();
}

// Sets the target on the body itself. A player must first pass the PvP rules; a refusal is shown
// and leaves the previous target in place, while null always clears it.
bool Player::definir_alvo(engine::Node* alvo) {
    if (!alvo) {
        _limpar_alvo();
        return true;
    }
    if (PvpRules::jogador(alvo)) {
        if (std::string motivo = PvpRules::refusal(this, alvo); !motivo.empty()) {
            _avisar(motivo);
            return false;
        }
    }
    if (CombatComponent* cc = _combat.get()) {
        cc->set_target(alvo);
    }
    return true;
}

void Player::_on_attack_performed(engine::Node* attacked_target, int64_t /*damage*/) {
    auto* alvo = dynamic_cast<engine::Node2D*>(attacked_target);
    MovementComponent* mv = _movement.get();
    CharacterVisual* v = _visual.get();
    if (alvo && mv) {
        // Turns the body towards its victim and passes the new facing on at once, so the attack is
        // not drawn looking the old way.
        mv->encarar_celula(Grid::celula_logica_de(alvo));
        if (v) {
            v->aplicar_facing(mv->facing);
        }
    }
    if (!alvo) {
        return;
    }
    if (v) {
        v->attack_towards(alvo->get_global_position() - get_global_position(), ATTACK_ANIMATION_TIME);
    }
    const CombatComponent* cc = _combat.get();
    const AttackData* ataque = cc ? cc->attack.get() : nullptr;
    if (ataque && ataque->is_ranged()) {
        return;  // the projectile carries the impact
    }
    HitSpark::spawn(get_parent(), alvo->get_global_position() - engine::Vector2{0.0, ALTURA_DA_FAISCA},
                    ataque ? ataque->impact_effect : "physical");
}

bool Player::interagir(engine::Node* alvo) {
    InteractionComponent* ic = _interaction.get();
    if (!ic) {
        return false;
    }
    // Without a named character the nearest one is taken, as for the interaction key. It must
    // still be in reach.
    engine::Node* quem = alvo ? alvo : ic->nearest();
    if (!quem || !ic->can_interact(quem)) {
        return false;
    }
    // The route is dropped only once the interaction is possible, so a failed attempt does not
    // stop a walk.
    _largar_rota();
    return _pedidos->interagir(*quem);
}

// Decides what a world click means, first match first: an armed spell, a character, an item,
// another player, a monster. True means the click is used up, even when the action was refused;
// false leaves it to the caller as a click on open ground.
bool Player::clique_no_mundo(engine::Vector2 ponto) {
    const engine::Vector2i celula = Grid::celula_de(ponto);
    if (_armada) {
        if (std::string motivo = _pedidos->lancar_mirado(celula); !motivo.empty()) {
            _avisar(motivo);
        }
        return true;
    }
    if (engine::SceneTree* tree = get_tree()) {
        for (engine::Node* no : tree->get_nodes_in_group(Const::GROUP_NPC)) {
            auto* npc = dynamic_cast<Npc*>(no);
            if (!npc || !Grid::mesmo_mapa(this, npc)) {
                continue;
            }
            const engine::Sprite2D* arte = npc->sprite;
            // The picture may reach beyond its cell, so a click on it counts as well as one on the
            // cell.
            const bool na_arte = arte && !arte->get_texture().empty() && arte->get_rect().has_point(arte->to_local(ponto));
            if (Grid::celula_logica_de(npc) == celula || na_arte) {
                if (!interagir(npc)) {
                    _avisar("TEXT_MOVE_CLOSER_TO_THE_NPC_AND_SPEAK_AGAIN");
                }
                return true;
            }
        }
    }
    if (_clique_em_item(celula)) {
        return true;
    }
    if (_controle_local && _clique_em_jogador(ponto)) {
        return true;
    }
    if (_clique_em_monstro(ponto, celula)) {
        return true;
    }
    // Nothing was hit, so the target and the old route are dropped before the caller handles the
    // click.
    cancelar_alvo();
    return false;
}

bool Player::_clique_em_item(engine::Vector2i celula) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return false;
    }
    for (engine::Node* no : tree->get_nodes_in_group(ItemDrop::GRUPO)) {
        auto* pilha = dynamic_cast<ItemDrop*>(no);
        if (!pilha || !pilha->item || pilha->is_queued_for_deletion() || !Grid::mesmo_mapa(this, pilha) ||
            pilha->celula() != celula) {
            continue;
        }
        // A pile too far away still takes the click, so the notice appears and the click is not
        // also tried on players or monsters.
        if (!pilha->in_reach(this)) {
            _avisar("LOOT_MOVE_CLOSER");
            return true;
        }
        _largar_rota();
        _pedidos->coletar(*pilha);
        return true;
    }
    return false;
}

// Picks another player under the click. Bodies without a network id are skipped, and the
// authority's door answers 0 for everyone, so only a door that knows ids finds somebody here.
bool Player::_clique_em_jogador(engine::Vector2 ponto) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return false;
    }
    const engine::Vector2i celula = Grid::celula_de(ponto);
    Player* escolhido = nullptr;
    double menor = 0.0;
    for (engine::Node* no : tree->get_nodes_in_group(Const::GROUP_PLAYER)) {
        auto* outro = dynamic_cast<Player*>(no);
        if (!outro || outro == this || !Grid::mesmo_mapa(this, outro) ||
            _pedidos->id_na_rede(outro) <= 0) {
            continue;
        }
        // With PvP off the click must land on the figure itself, as it opens a menu. In the other
        // modes one cell of tolerance is given, which makes a moving opponent easier to hit.
        const bool acertou = _pvp.mode == PvpState::OFF
                                 ? PlayerMenuHit::contains(outro->character_class_data.get(), outro->visual(),
                                                           outro->is_visible() && outro->is_alive(), ponto)
                                 : Grid::distancia(Grid::celula_logica_de(outro), celula) <= 1;
        // Left squared, since it only serves to compare candidates.
        const double d = (Grid::posicao_visual_de(outro) - ponto).length_squared();
        if (acertou && (!escolhido || d < menor)) {
            escolhido = outro;
            menor = d;
        }
    }
    if (!escolhido) {
        return false;
    }
    if (_pvp.mode == PvpState::OFF) {
        if (EventBus* bus = EventBus::de(*this)) {
            const engine::Vector2 no_mundo = Grid::posicao_visual_de(escolhido);
            const engine::Camera2D* cam = _camera.get();
            // The menu opens in screen space, so the player's world position goes through the
            // camera's transform.
            const engine::Vector2 na_tela = cam ? cam->get_canvas_transform().xform(no_mundo) : no_mundo;
            bus->jogador_clicado.emit(escolhido, _pedidos->id_na_rede(escolhido), na_tela);
        }
    } else if (PvpRules::allowed(this, escolhido)) {
        mirar(escolhido);
    }
    // The click is used up even when the rules forbid the target, so it does not go through to a
    // monster behind.
    return true;
}

bool Player::_clique_em_monstro(engine::Vector2 ponto, engine::Vector2i celula) {
    engine::Node* melhor = nullptr;
    int64_t menor = 0;
    for (engine::Node* m : _monstros_vivos()) {
        const int64_t d = Grid::distancia(Grid::celula_logica_de(m), celula);
        if (d > 1) {
            continue;
        }
        const int64_t pixels = static_cast<int64_t>((Grid::posicao_visual_de(m) - ponto).length());
        // Cell distance weighs first and pixels break ties. A monster on the clicked cell 40
        // pixels away scores 40, and one in the next cell 10 pixels away scores 1010, so the first
        // is chosen.
        const int64_t nota = d * 1000 + pixels;
        if (!melhor || nota < menor) {
            melhor = m;
            menor = nota;
        }
    }
    if (!melhor) {
        return false;
    }
    const CombatComponent* cc = _combat.get();
    // Clicking the current target again lets go of it.
    if (cc && cc->target() == melhor) {
        cancelar_alvo();
    } else {
        mirar(melhor);
    }
    return true;
}

void Player::_on_input(const engine::InputEvent& event) {
    engine::InputHub* hub = _hub.get();
    GameState* estado = GameState::de(*this);
    // Keys do nothing while the HUD is being edited, nor in a body steered from elsewhere.
    if (!_controle_local || !hub || (estado && estado->editing_hud)) {
        return;
    }
    const engine::Input& entrada = hub->input();
    bool usado = false;
    // The cancel key is taken only while a spell is armed; otherwise it stays unhandled for
    // whoever else listens.
    if (_armada && entrada.is_action_event_pressed(event, Acoes::UI_CANCEL)) {
        cancelar_mira();
        usado = true;
    } else if (entrada.is_action_event_pressed(event, Acoes::ABILITY_SLOT_1)) {
        _pedidos->usar_slot(0);
        usado = true;
    } else if (entrada.is_action_event_pressed(event, Acoes::ABILITY_SLOT_2)) {
        _pedidos->usar_slot(1);
        usado = true;
    } else if (entrada.is_action_event_pressed(event, Acoes::INTERACT)) {
        // Talking comes first, and a target is chosen only if nobody in reach can be talked to.
        usado = interagir() || mirar_o_mais_proximo();
    }
    if (usado) {
        // Only events that led to something are marked, so the others travel on.
        hub->router().set_input_as_handled();
    }
}
