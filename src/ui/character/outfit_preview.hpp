#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/animation_set.hpp"
#include "engine/render/draw_command.hpp"
#include "src/ui/entrar/login_portrait.hpp"

// The outfit page's live picture of the character: the outfit's animation
// set played for a facing and a motion, recoloured by the outfit value's
// colours, at the portrait's whole-number magnification on the screen's
// pixel grid. Facing 3 is the side view drawn mirrored. The running time is
// never reset, so changing between standing, walking and attacking goes on
// from the same moment; it only advances while the preview shows.
class OutfitPreview final : public LoginPortrait {
public:
    static constexpr int DIRECTIONS = 4;

    explicit OutfitPreview(std::string_view name = "OutfitPreview");

    // The animation of `set` for a facing and a motion: "attack_", "walk_" or
    // "idle_" (attacking wins over walking) and "down", "side", "up" or
    // "side"; that facing's idle one when the set lacks it.
    static std::string animation_for(const engine::AnimationSet& set, int direction, bool walking, bool attacking);

    // Takes the frames and the recolour of an outfit value and shows its
    // frame at once; no frames for a value naming no outfit.
    void show_outfit(const engine::Variant& value);
    // Turns by `passo` facings (kept in 0 to 3) and shows it at once.
    void turn(int passo);
    // Takes the picture of the current frame and redraws when it changed.
    void _update_frame();

    const engine::Recolor& recolor() const { return _recolor; }
    // The frame shown: its region of the sheet in `texture`, and its animation.
    const engine::Rect2& region() const { return _region; }
    const std::string& animation() const { return _animation; }
    int last_frame() const { return _last_frame; }

    std::shared_ptr<const engine::AnimationSet> frames;
    int direction = 0;  // 0 down, 1 side, 2 up, 3 side mirrored
    bool walking = false;
    bool attacking = false;
    double elapsed = 0.0;

protected:
    void _process(double delta) override;
    void _draw() override;

private:
    // Visible up to the root, the window's layer included.
    bool _shown() const;

    std::string _frames_path;
    engine::Recolor _recolor;
    engine::Rect2 _region;
    std::string _animation;
    int _last_frame = -1;
};
