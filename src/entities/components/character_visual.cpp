/*
 * Keeps an animated sprite in step with its body: the facing picks the animation and the
 * mirroring, and the sprite is placed at its rest position plus the movement's drawn displacement
 * plus the lunge offset. Two timers carry the temporary states: `_acao` shields an action's
 * animation from walk updates, and `_lunge_resta` shapes the lunge. `_process` counts both down;
 * off the authority it also polls the movement for facing and walking.
 */
#include "src/entities/components/character_visual.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/movimento_visivel.hpp"
#include "src/outfits/outfit_material.hpp"

using engine::Vector2;

CharacterVisual::CharacterVisual(std::string_view name) : engine::Node(name) {}

void CharacterVisual::_ready() {
    // A tree nobody draws, the dedicated server's, has no picture to follow:
    // its sprite rests on the frame it has and this visual steps nothing.
    // Nothing sent reads either: a body's facing travels from its movement.
    _desenhado = get_tree()->is_drawn();
    set_process(_desenhado);
    if (!sprite.get()) {
        if (engine::Node* pai = get_parent()) {
            sprite = pai->get_node_as<engine::AnimatedSprite2D>("Sprite");
        }
    }
    engine::AnimatedSprite2D* s = sprite.get();
    if (!s) {
        engine::Log::error("CharacterVisual: sprite nao encontrado (Sprite) em '" +
                           (get_parent() ? get_parent()->get_name() : get_name()) + "'.");
        return;
    }
    if (!_desenhado) {
        s->set_process(false);
        return;
    }
    // The rest position is taken once, before any displacement. `_posicionar` adds its offsets to
    // this value and not to the current position, so they do not accumulate from frame to frame.
    _casa = s->get_position();
    if (engine::Node* pai = get_parent()) {
        for (engine::Node* filho : pai->get_children()) {
            if (auto* m = dynamic_cast<MovimentoVisivel*>(filho)) {
                _movimento_no = filho;
                m->apresentacao().connect([this] { _posicionar(); }, this);
                break;
            }
        }
    }
}

// The weak handle holds the node and the interface is recovered by a cast at each use, so a freed
// movement, or a body without one, comes out as null.
MovimentoVisivel* CharacterVisual::_movimento() const {
    return dynamic_cast<MovimentoVisivel*>(_movimento_no.get());
}

void CharacterVisual::_process(double delta) {
    // On the authority the movement's signal places the sprite; with no
    // action and no lunge running there is nothing left to count or place.
    if (_acao <= 0.0 && _lunge_resta <= 0.0 && Papel::manda()) {
        return;
    }
    if (!sprite.get()) {
        return;
    }
    // A mirrored body keeps its walk cycle across the short gaps between
    // two replicated steps; on the authority the body drives its visual.
    if (!Papel::manda()) {
        if (MovimentoVisivel* m = _movimento()) {
            // Walking refills the grace, standing spends it. With frames of 0.03 s after the last
            // step it goes 0.08, 0.05, 0.02, 0: two more frames show the walk and the third turns
            // idle.
            _graca = m->andando() ? NETWORK_WALK_GRACE : std::max(0.0, _graca - delta);
            update_visual(m->rumo(), m->andando() || _graca > 0.0);
        }
    }
    // Counted down after the early return above was tested, so the frame that ends a lunge still
    // places the sprite, now with a zero offset. Otherwise it would rest slightly off its place.
    _acao = std::max(0.0, _acao - delta);
    _lunge_resta = std::max(0.0, _lunge_resta - delta);
    _posicionar();
}

void CharacterVisual::_posicionar() {
    engine::AnimatedSprite2D* s = sprite.get();
    if (!s) {
        return;
    }
    const MovimentoVisivel* m = _movimento();
    s->set_position(_casa + (m ? m->deslocamento_desenhado() : Vector2{}) + lunge_offset());
}

Vector2 CharacterVisual::lunge_offset() const {
    if (_lunge_resta <= 0.0 || _lunge_total <= 0.0) {
        return {};
    }
    // `f` runs from 0 to 1 and the sine carries the sprite out and back. For a 0.4 s lunge, 0.3 s
    // left gives f = 0.25 and about 9.2 units; 0.2 s left gives the full 13.
    const double f = 1.0 - _lunge_resta / _lunge_total;
    return _lunge_dir * (LUNGE_DISTANCE * std::sin(std::numbers::pi * f));
}

void CharacterVisual::aplicar_escala(double fator) {
    if (engine::AnimatedSprite2D* s = sprite.get(); s && fator > 0.0) {
        s->set_scale({fator, fator});
    }
}

void CharacterVisual::set_frames(std::shared_ptr<const engine::AnimationSet> frames) {
    engine::AnimatedSprite2D* s = sprite.get();
    if (!s || !frames) {
        return;
    }
    s->set_sprite_frames(std::move(frames));
    aplicar_facing(Direction::DOWN);
    s->play("idle_down");
}

void CharacterVisual::update_visual(Direction::Facing nova, bool is_moving) {
    // During an action the whole call is dropped, facing included, so the body does not turn in
    // mid-swing. In an undrawn tree `_acao` stays zero, so the facing is followed there without
    // pause.
    if (_acao > 0.0) {
        return;
    }
    facing = nova;
    if (!_desenhado) {
        return;
    }
    // Called every step for every body: the sprite is looked up once.
    engine::AnimatedSprite2D* s = sprite.get();
    if (!s) {
        return;
    }
    _virar(*s, nova);
    _tocar(*s, _nome_com_rumo(is_moving ? "walk" : "idle"));
}

void CharacterVisual::play(std::string_view animation_name) {
    if (engine::AnimatedSprite2D* s = sprite.get(); s && _desenhado) {
        _tocar(*s, animation_name);
    }
}

// A missing animation leaves the current one on. One already playing is not started again, since
// walking asks for the same name step after step; a stopped one is.
void CharacterVisual::_tocar(engine::AnimatedSprite2D& s, std::string_view animation_name) {
    if (!s.has_animation(animation_name)) {
        return;
    }
    if (s.get_animation() != animation_name || !s.is_playing()) {
        s.play(animation_name);
    }
}

std::string CharacterVisual::_nome_com_rumo(std::string_view acao) const {
    return std::string(acao) + "_" + std::string(Direction::animation_suffix(facing));
}

// Tries the name with the facing first ("attack_down"), then the bare one ("attack"). On false the
// timer is untouched and the caller may fall back, as `attack_towards` does with a lunge.
bool CharacterVisual::play_action(std::string_view action, double duration) {
    engine::AnimatedSprite2D* s = _desenhado ? sprite.get() : nullptr;
    if (!s || !s->get_sprite_frames()) {
        return false;
    }
    std::string nome = _nome_com_rumo(action);
    if (!s->has_animation(nome)) {
        nome = std::string(action);
        if (!s->has_animation(nome)) {
            return false;
        }
    }
    _acao = duration;
    // An action plays from its first frame even when the same one just ran.
    s->stop();
    s->play(nome);
    return true;
}

void CharacterVisual::attack_towards(Vector2 direction, double duration) {
    // Turned first, because `play_action` builds the animation name from `facing`. This turn goes
    // through even while an earlier action is still running.
    face_towards(direction);
    if (!play_action("attack", duration)) {
        lunge(direction, duration);
    }
}

void CharacterVisual::lunge(Vector2 direction, double duration) {
    if (duration <= 0.0 || !_desenhado) {
        return;
    }
    const double n = direction.length();
    // Normalised so that the distance does not depend on how far the target is. A zero direction
    // stays zero, and the lunge then runs its time in place.
    _lunge_dir = n > 0.0 ? direction / n : Vector2{};
    _lunge_total = duration;
    _lunge_resta = duration;
}

void CharacterVisual::face_towards(Vector2 direction) {
    if (direction.x == 0.0 && direction.y == 0.0) {
        return;
    }
    // The dominant axis; a tie goes to the vertical.
    if (std::abs(direction.x) > std::abs(direction.y)) {
        aplicar_facing(direction.x < 0.0 ? Direction::LEFT : Direction::RIGHT);
    } else {
        aplicar_facing(direction.y < 0.0 ? Direction::UP : Direction::DOWN);
    }
}

void CharacterVisual::aplicar_facing(Direction::Facing nova) {
    facing = nova;
    if (engine::AnimatedSprite2D* s = sprite.get(); s && _desenhado) {
        _virar(*s, nova);
    }
}

// Art whose `sprite_faces` is not LEFT is treated as drawn facing right, so it is flipped for
// LEFT. UP and DOWN keep the last mirroring.
void CharacterVisual::_virar(engine::AnimatedSprite2D& s, Direction::Facing nova) const {
    const bool arte_para_esquerda = sprite_faces == Direction::LEFT;
    if (nova == Direction::LEFT) {
        s.set_flip_h(!arte_para_esquerda);
    } else if (nova == Direction::RIGHT) {
        s.set_flip_h(arte_para_esquerda);
    }
}

void CharacterVisual::set_sprite_frames(const std::string& frames) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    std::string erro;
    auto set = engine::AnimationSet::load(tree->game_fs(), frames, &erro);
    if (!set) {
        engine::Log::warning("CharacterVisual: " + erro);
        return;
    }
    // Recorded only once the set has loaded, so after a failed load `sprite_frames` still names
    // the previous path and the sprite keeps its frames.
    _caminho_frames = frames;
    set_frames(std::move(set));
}

void CharacterVisual::set_outfit_material(std::optional<OutfitMaterial> material) {
    if (engine::AnimatedSprite2D* s = sprite.get()) {
        s->set_recolor(recolor_de(material));
    }
}

void CharacterVisual::set_nearest_filter() {
    if (engine::AnimatedSprite2D* s = sprite.get()) {
        s->set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
    }
}

engine::Recolor CharacterVisual::recolor_de(const std::optional<OutfitMaterial>& material) {
    engine::Recolor r;
    if (!material) {
        return r;
    }
    r.mask = material->region_mask;
    for (int i = 0; i < OutfitMaterial::CHANNELS; ++i) {
        const auto canal = static_cast<std::size_t>(i);
        // A channel needs both a weight above zero and a colour; this test also guards the
        // dereference below.
        r.enabled[canal] = material->enabled[canal] > 0.0f && material->colors[canal].has_value();
        if (r.enabled[canal]) {
            r.colors[canal] = *material->colors[canal];
        }
    }
    return r;
}
