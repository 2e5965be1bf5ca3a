/*
 * Builds a character that stands still, fills one grid cell and can be spoken to. The constructor
 * creates the child nodes, _ready places the body and fills them from its data, and interaction is
 * only passed on as a signal, so what it leads to is up to the listeners.
 */
#include "src/entities/npc/npc.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/label2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/world2d/area_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/npc_data.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

// Above the sprite, the name, and the prompt over it.
constexpr engine::Vector2 POSICAO_DO_NOME{0, -52};
constexpr engine::Vector2 POSICAO_DO_PROMPT{0, -70};
constexpr int TAMANHO_DO_NOME = 14;
constexpr int TAMANHO_DO_PROMPT = 12;
constexpr double LADO_DO_CORPO = 40.0;

// The parent owns the label through add_child; the pointer returned is only borrowed.
engine::Label2D* rotulo(engine::Node& pai, std::string_view nome, engine::Vector2 posicao, int tamanho) {
    auto* l = pai.add_child(std::make_unique<engine::Label2D>(nome));
    l->set_position(posicao);
    l->set_align(engine::Label2D::Align::CENTER);
    l->set_font_size(tamanho);
    l->set_outline(2);
    return l;
}

}  // namespace

// The children exist from construction on, so _ready can use the sprite, labels and zone without
// null checks.
Npc::Npc(std::string_view name) : engine::StaticBody2D(name) {
    set_collision_layer(Const::WORLD);
    set_collision_mask(0);
    add_to_group(Const::GROUP_NPC);
    add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({LADO_DO_CORPO, LADO_DO_CORPO})));
    sprite = add_child(std::make_unique<engine::Sprite2D>("Sprite"));
    name_label = rotulo(*this, "Nome", POSICAO_DO_NOME, TAMANHO_DO_NOME);
    prompt_label = rotulo(*this, "Prompt", POSICAO_DO_PROMPT, TAMANHO_DO_PROMPT);
    zone = add_child(std::make_unique<engine::Area2D>("Zona"));
    zone->add_child(
        std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({LADO_DA_ZONA, LADO_DA_ZONA})));
}

Npc::~Npc() = default;

// Only stores the path; loading waits for _ready, when the tree that holds the definitions can be
// reached.
bool Npc::set_property(std::string_view name, const engine::Variant& value) {
    if (name == "data" && value.is_string()) {
        data_path = value.get<std::string>();
        return true;
    }
    return false;
}

void Npc::_ready() {
    const Grid::Celula celula = Grid::celula_de(get_global_position());
    // Centring comes before the cell is marked, so the body and the blocked cell coincide even if
    // the character was placed off the grid.
    set_global_position(Grid::centro_de(celula));
    // No `blocks_movement_for`: the cell blocks every walker, route and line
    // of sight. The mark stops counting once this character is freed.
    Grid::definir_solido(Grid::mapa_de(this), celula, this, true);
    set_collision_layer(Const::WORLD);
    set_collision_mask(0);
    zone->set_collision_layer(Const::INTERACTABLE);
    // With an empty mask the zone looks for nothing itself; it is there to be found on the
    // interactable layer.
    zone->set_collision_mask(0);
    // Data assigned beforehand takes precedence over the path.
    if (!data && !data_path.empty()) {
        data = Definitions::of(*get_tree()).loader().load_as<NpcData>(data_path, get_name());
    }
    _aplicar_dados();
    _rotular();
    if (Settings* settings = Settings::de(*this)) {
        // Labels hold finished text, so a change of language has to write them again.
        settings->idioma_mudou.connect([this] { _rotular(); }, this);
    }
    set_prompt_visible(false);
}

void Npc::_aplicar_dados() {
    // Without data the character still stands, blocks its cell and shows its prompt, but has no
    // texture and its name label is not filled.
    if (!data) {
        engine::Log::error("Npc: nenhum NpcData atribuido.");
        return;
    }
    sprite->set_texture(data->sprite);
    sprite->set_position(data->sprite_offset);
}

void Npc::_rotular() {
    if (data) {
        name_label->set_text(display_name());
    }
    prompt_label->set_text(UiLocale::text(PROMPT));
}

void Npc::interact(engine::Node* who) {
    interacted.emit(this, who);
}

void Npc::set_prompt_visible(bool visivel) {
    prompt_label->set_visible(visivel);
}

// Falls back to the node's name when there is no data or its name is empty, so callers need not
// handle a missing definition.
std::string Npc::display_name() const {
    if (data && !data->display_name.empty()) {
        return UiLocale::resource_text(data.get(), "display_name", data->display_name);
    }
    return get_name();
}
