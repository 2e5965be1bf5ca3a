/*
 * Plays one animation on the ground a single time and then frees itself. `tocar` adds the node to
 * the world and places it, and `_tocar` gives it a private copy of the first animation, scaled to
 * the wanted width and sped to the wanted rate.
 */
#include "src/combat/ground_effect.hpp"

#include <algorithm>

#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/animation_set.hpp"
#include "src/core/const.hpp"

GroundEffect::GroundEffect() : engine::Node2D("GroundEffect") {
    set_z_index(Z);
}

GroundEffect* GroundEffect::tocar(engine::Node* mundo, const std::shared_ptr<const engine::AnimationSet>& folha,
                                  engine::Vector2 onde, double lado_em_casas, double ritmo) {
    if (!mundo || !folha) {
        return nullptr;
    }
    auto* efeito = mundo->add_child(std::make_unique<GroundEffect>());
    efeito->set_global_position(onde);
    efeito->_tocar(*folha, lado_em_casas, ritmo);
    return efeito;
}

void GroundEffect::_tocar(const engine::AnimationSet& folha, double lado_em_casas, double ritmo) {
    if (folha.get_animations().empty()) {
        // `tocar` still returns this node, although it is already queued to be freed.
        queue_free();
        return;
    }
    // Only the first animation plays, once; an authored speed of 0 counts as
    // the smallest one, so the factor below still gives the wanted rate.
    engine::AnimationSet::Animation primeira = folha.get_animations().front();
    // A looping animation would not finish, and finishing is what frees the node. The change is
    // made on a copy because the set is shared and const.
    primeira.loop = false;
    primeira.fps = std::max(FPS_MINIMO, primeira.fps);
    const double fps = primeira.fps;
    auto copia = std::make_shared<engine::AnimationSet>();
    copia->set_texture(folha.get_texture());
    copia->set_frame_size(folha.get_frame_size());
    copia->add_animation(primeira);

    _sprite = add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
    _sprite->set_sprite_frames(copia);
    const int largura = copia->get_frame_size().x;
    if (largura > 0) {
        const double escala = lado_em_casas * Const::TILE_SIZE / largura;
        _sprite->set_scale({escala, escala});
    }
    // Connected before `play`, so the end cannot be missed.
    _sprite->animation_finished.connect_once([this] { queue_free(); }, this);
    // The second argument is a factor on the animation's own rate: authored at 10 frames a second
    // and wanted at 14, it is 1.4.
    _sprite->play(primeira.name, ritmo / fps);
}
