#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

class GameFs;

// The named animations of one sprite sheet, read from an animation set file
// (".anim.json") beside the sheet:
//
//   {
//     "texture": "assets/sprites/classes/knight.png",   sheet, a game path
//     "frame_width": 48, "frame_height": 64,            cell size in pixels
//     "animations": {                                    in the order listed
//       "walk_down": {"frames": [[0, 0], [1, 0]],        cells [column, row]
//                     "fps": 8,                          frames per second, > 0
//                     "loop": true}                      default true
//     }
//   }
//
// The first animation listed is the default one. Frames name cells of the
// sheet, so the set is complete without decoding the picture (the dedicated
// server reads it too). Loading refuses a file with no texture, no positive
// frame size or no animation with frames; a single bad animation is skipped
// with a warning naming the file and the animation.
class AnimationSet final {
public:
    struct Animation {
        std::string name;
        std::vector<Vector2i> frames;  // cells of the sheet
        double fps = 5.0;
        bool loop = true;
    };

    static std::optional<AnimationSet> from_variant(const Variant& dados, std::string_view origem,
                                                    std::string* erro = nullptr);
    static std::shared_ptr<const AnimationSet> load(const GameFs& fs, std::string_view game_path,
                                                    std::string* erro = nullptr);

    const std::string& get_texture() const { return _texture; }
    Vector2i get_frame_size() const { return _frame_size; }
    const std::vector<Animation>& get_animations() const { return _animations; }
    const Animation* find(std::string_view name) const;
    bool has_animation(std::string_view name) const { return find(name) != nullptr; }
    // Empty when the set has no animation.
    std::string first_animation_name() const;
    int get_frame_count(std::string_view name) const;
    // The pixel region of a frame in the sheet; empty when out of range.
    Rect2 frame_region(std::string_view name, int frame) const;

    // Builds a set in code (tests, generated content).
    void set_texture(std::string path) { _texture = std::move(path); }
    void set_frame_size(Vector2i size) { _frame_size = size; }
    void add_animation(Animation animacao) { _animations.push_back(std::move(animacao)); }

private:
    std::string _texture;
    Vector2i _frame_size;
    std::vector<Animation> _animations;
};

}  // namespace engine
