/*
 * Lights on the first body that enters, then recolours the picture and tells the listeners, in
 * that order.
 */
#include "src/world/props/brasero.hpp"

#include "engine/core/rect2.hpp"
#include "engine/render/canvas_item.hpp"
#include "engine/render/sprite2d.hpp"
#include "src/core/const.hpp"

Brasero::Brasero(std::string_view name) : engine::Area2D(name) {
    // Layer 0 leaves the brazier undetectable to others, while the mask still lets it notice
    // players.
    set_collision_layer(0);
    set_collision_mask(Const::PLAYER);
    add_to_group(GRUPO);
    body_entered.connect([this](engine::Node2D* body) { _on_body_entered(body); }, this);
}

std::unique_ptr<engine::Sprite2D> Brasero::arte_padrao() {
    constexpr double LADO = 48.0;
    auto arte = std::make_unique<engine::Sprite2D>(ARTE);
    arte->set_texture(PINTURA);
    arte->set_region_enabled(true);
    // QUADRO counts frames of 48 pixels, so {37, 2} starts at (1776, 96).
    arte->set_region_rect({{QUADRO.x * LADO, QUADRO.y * LADO}, {LADO, LADO}});
    return arte;
}

engine::Variant Brasero::estado() const {
    return {{"aceso", _aceso}};
}

void Brasero::_ready() {
    _tingir();
}

void Brasero::_on_body_entered(engine::Node2D* body) {
    if (!body || _aceso) {
        return;
    }
    // Set before the signals, so listeners read the new state and a second entry returns early.
    _aceso = true;
    _tingir();
    aceso.emit(this);
    mudou(*this);
}

void Brasero::_tingir() {
    if (auto* arte = get_node_as<engine::CanvasItem>(ARTE)) {
        arte->set_modulate(_aceso ? COR_ACESO : COR_APAGADO);
    }
}
