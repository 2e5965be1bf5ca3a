#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/draw_command.hpp"
#include "src/core/direction.hpp"
#include "src/outfits/outfit_sprite.hpp"

class MovimentoVisivel;

// How a body on the grid looks, apart from where it is: it plays the body's
// animations by facing ("walk_down", "idle_side", ...), mirrors side-view
// art, holds an action (an attack, a spell) for its duration so walking does
// not cut it, and makes a body without an attack animation lunge. It changes
// nothing in the world and runs in every role. It also dresses the sprite
// for the outfit catalogue.
//
// In a tree nobody draws (the dedicated server's) it only keeps `facing`:
// the sprite does not step, no animation, mirror, action or lunge starts,
// and `play_action` answers false.
class CharacterVisual final : public engine::Node, public OutfitSprite {
public:
    static constexpr double LUNGE_DISTANCE = 13.0;
    static constexpr double NETWORK_WALK_GRACE = 0.08;

    explicit CharacterVisual(std::string_view name = "CharacterVisual");

    // The sprite animated; unset, the sibling "Sprite" is taken when ready.
    void definir_sprite(engine::AnimatedSprite2D* s) { sprite = s; }

    void aplicar_escala(double fator);
    void set_frames(std::shared_ptr<const engine::AnimationSet> frames);
    void update_visual(Direction::Facing nova, bool is_moving);
    void play(std::string_view animation_name);
    bool play_action(std::string_view action, double duration);
    void attack_towards(engine::Vector2 direction, double duration);
    void lunge(engine::Vector2 direction, double duration);
    void face_towards(engine::Vector2 direction);
    void aplicar_facing(Direction::Facing nova);

    bool action_running() const { return _acao > 0.0; }
    engine::Vector2 lunge_offset() const;

    // OutfitSprite.
    std::string sprite_frames() const override { return _caminho_frames; }
    void set_sprite_frames(const std::string& frames) override;
    void set_outfit_material(std::optional<OutfitMaterial> material) override;
    void set_nearest_filter() override;

    // The engine's recolour for an outfit material; inactive for none.
    static engine::Recolor recolor_de(const std::optional<OutfitMaterial>& material);

    engine::WeakRef<engine::AnimatedSprite2D> sprite;
    Direction::Facing sprite_faces = Direction::DOWN;
    Direction::Facing facing = Direction::DOWN;

private:
    void _ready() override;
    void _process(double delta) override;
    void _posicionar();
    void _virar(engine::AnimatedSprite2D& s, Direction::Facing nova) const;
    void _tocar(engine::AnimatedSprite2D& s, std::string_view animation_name);
    MovimentoVisivel* _movimento() const;
    std::string _nome_com_rumo(std::string_view acao) const;

    double _acao = 0.0;
    engine::Vector2 _lunge_dir;
    double _lunge_resta = 0.0;
    double _lunge_total = 0.0;
    engine::Vector2 _casa;
    double _graca = 0.0;
    engine::WeakRef<engine::Node> _movimento_no;
    std::string _caminho_frames;
    bool _desenhado = true;  // read from the tree when ready
};
