#pragma once

#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"

class CharacterClass;
class CharacterVisual;

// Whether a click hit another player's head, pixel-exactly: the class names
// the head as rectangles in fractions of the frame ("anim:frame", "anim" or
// a facing suffix, most specific first), and the frame's pixel under the
// point must be opaque. The pixels come from `Imagens`; without them nothing
// is hit. The player body hands in its class, its visual and whether it is
// visible and alive.
//
// As a node it is a development aid: it outlines the head rectangle of its
// player's sprite every frame.
class PlayerMenuHit final : public engine::Node2D {
public:
    static constexpr int ORDEM = 101;
    static constexpr engine::Color COR{0.2f, 1.0f, 0.6f, 0.9f};
    static constexpr double OPACO = 0.5;

    explicit PlayerMenuHit(std::string_view name = "MenuHeadDebug");

    // In the frame picture's pixels; empty when unknown.
    static engine::Rect2 head_rect(const CharacterClass* classe, const CharacterVisual* visual);
    static bool contains(const CharacterClass* classe, const CharacterVisual* visual, bool visivel_e_vivo,
                         engine::Vector2 world_point);
    // In the sprite's own coordinates, mirrored and offset as it is drawn.
    static engine::Rect2 local_rect(const CharacterClass* classe, const CharacterVisual* visual);

    void observar(const CharacterClass* classe, CharacterVisual* visual);

private:
    void _process(double delta) override;
    void _draw() override;

    const CharacterClass* _classe = nullptr;
    engine::WeakRef<CharacterVisual> _visual;
};
