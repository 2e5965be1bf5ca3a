/*
 * Shows a number that drifts up from where it was spawned and fades as it goes. `spawn` attaches
 * and places it, entering the tree builds its two labels, and each frame derives height and
 * opacity from the time passed.
 */
#include "src/combat/damage_number.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/label2d.hpp"
#include "src/outfits/outfits.hpp"

DamageNumber::DamageNumber(int64_t value, engine::Color tint)
    : engine::Node2D("DamageNumber"), _value(value), _tint(tint) {}

DamageNumber* DamageNumber::spawn(engine::Node* parent, engine::Vector2 world_position, int64_t value,
                                  std::string_view tint) {
    if (!parent) {
        return nullptr;
    }
    // Dereferenced unchecked, so `TINT` must remain a colour that `parse_hex` can read.
    const engine::Color padrao = *Outfits::parse_hex(TINT);
    auto* numero = parent->add_child(std::make_unique<DamageNumber>(value, Outfits::parse_hex(tint).value_or(padrao)));
    numero->set_global_position(world_position);
    // Kept in local coordinates, since `_process` writes the local position; it must be taken
    // after the global position is set.
    numero->_inicio = numero->get_position();
    return numero;
}

void DamageNumber::_enter_tree() {
    // Entering the tree a second time must not add a second pair of labels.
    if (_montado) {
        return;
    }
    _montado = true;
    set_z_index(Z);
    // The shadow first, so the number draws over it.
    const engine::Vector2 canto{0.0, -ALTURA};
    for (int i = 0; i < 2; ++i) {
        const bool sombra = i == 0;
        auto* rotulo = add_child(std::make_unique<engine::Label2D>(sombra ? "Sombra" : "Valor"));
        rotulo->set_text(std::to_string(_value));
        rotulo->set_font_size(FONT_SIZE);
        rotulo->set_align(engine::Label2D::Align::CENTER);
        rotulo->set_color(sombra ? engine::Color{0, 0, 0, SOMBRA} : _tint);
        rotulo->set_position(sombra ? canto + engine::Vector2{1.0, 1.0} : canto);
    }
}

void DamageNumber::_process(double delta) {
    _passado += delta;
    const double t = std::min(1.0, _passado / DURATION);
    // Computed from the start point, not added frame by frame, so the path does not depend on
    // frame rate. At 0.35 seconds t is 0.5: 19 pixels up and half opaque.
    set_position(_inicio + engine::Vector2{0.0, -RISE * t});
    engine::Color m = get_modulate();
    m.a = static_cast<float>(1.0 - t);
    set_modulate(m);
    if (t >= 1.0) {
        queue_free();
    }
}
