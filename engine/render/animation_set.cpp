/*
 * Turns a parsed animation set into a checked AnimationSet and answers lookups on it. load reads
 * the JSON and hands it to from_variant, which checks the texture and cell size first and then has
 * ler_animacao build each animation. Faults of the whole set go to the caller through erro, while
 * faults of one animation go only to the log. Lookups on an unknown name give null, 0 or an empty
 * region instead of failing.
 */
#include "engine/render/animation_set.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"

namespace engine {

namespace {

constexpr double MAX_FPS = 240.0;  // above any display rate; catches a typo like 8000
constexpr int64_t MAX_CELL = 4096;

// erro may be null when the caller does not want the reason.
bool falhar(std::string* erro, std::string motivo) {
    if (erro) {
        *erro = std::move(motivo);
    }
    return false;
}

// [column, row] with both whole numbers in range.
std::optional<Vector2i> ler_celula(const Variant& v) {
    if (!v.is_array() || v.size() != 2) {
        return std::nullopt;
    }
    const auto c = as_int(v[0]);
    const auto r = as_int(v[1]);
    // Both ends are allowed, 0 to 4096. The limit keeps the casts to int exact, and also the
    // product in frame_region: 4096 * 4096 is 16777216, well inside an int.
    if (!c || !r || *c < 0 || *r < 0 || *c > MAX_CELL || *r > MAX_CELL) {
        return std::nullopt;
    }
    return Vector2i{static_cast<int>(*c), static_cast<int>(*r)};
}

// One bad cell drops the whole animation, since leaving out a single frame would change its
// timing. A bad fps is only replaced, because the frames are still usable.
std::optional<AnimationSet::Animation> ler_animacao(const std::string& nome, const Variant& dados,
                                                    std::string_view origem) {
    AnimationSet::Animation a;
    a.name = nome;
    const Variant quadros = read_array(dados, "frames");
    for (const Variant& q : quadros) {
        const auto celula = ler_celula(q);
        if (!celula) {
            Log::warning("AnimationSet: " + std::string(origem) + ": animation \"" + nome +
                         "\" has a frame that is not [column, row]; skipped");
            return std::nullopt;
        }
        a.frames.push_back(*celula);
    }
    if (a.frames.empty()) {
        Log::warning("AnimationSet: " + std::string(origem) + ": animation \"" + nome + "\" has no frames; skipped");
        return std::nullopt;
    }
    a.fps = read_real(dados, "fps", a.fps);
    // NaN passes both comparisons, so isfinite is needed. A rate of 0 or less would leave the
    // animation stuck on one frame, as the sprite's step ignores such speeds.
    if (!std::isfinite(a.fps) || a.fps <= 0.0 || a.fps > MAX_FPS) {
        Log::warning("AnimationSet: " + std::string(origem) + ": animation \"" + nome +
                     "\" has a bad \"fps\"; using 5");
        a.fps = 5.0;
    }
    a.loop = read_bool(dados, "loop", true);
    return a;
}

}  // namespace

// origem appears only in messages. erro is written only when nullopt is returned, so a skipped
// animation leaves it untouched.
std::optional<AnimationSet> AnimationSet::from_variant(const Variant& dados, std::string_view origem,
                                                       std::string* erro) {
    AnimationSet set;
    set._texture = read_text(dados, "texture");
    if (set._texture.empty() || !GameFs::is_valid_path(set._texture)) {
        falhar(erro, std::string(origem) + ": \"texture\" is missing or not a game path");
        return std::nullopt;
    }
    const int64_t w = read_int(dados, "frame_width");
    const int64_t h = read_int(dados, "frame_height");
    // Checked as 64-bit values before the casts below, so a huge number is refused and not cut
    // down to a plausible size.
    if (w <= 0 || h <= 0 || w > MAX_CELL || h > MAX_CELL) {
        falhar(erro, std::string(origem) + ": \"frame_width\" and \"frame_height\" must be positive");
        return std::nullopt;
    }
    set._frame_size = {static_cast<int>(w), static_cast<int>(h)};
    const Variant animacoes = read_dict(dados, "animations");
    for (auto it = animacoes.begin(); it != animacoes.end(); ++it) {
        if (auto a = ler_animacao(it.key(), it.value(), origem)) {
            // The order of insertion matters: the first animation that survives becomes the
            // default.
            set._animations.push_back(std::move(*a));
        }
    }
    if (set._animations.empty()) {
        falhar(erro, std::string(origem) + ": no animation with frames");
        return std::nullopt;
    }
    return set;
}

std::shared_ptr<const AnimationSet> AnimationSet::load(const GameFs& fs, std::string_view game_path,
                                                       std::string* erro) {
    std::string motivo;
    const std::optional<Variant> dados = fs.read_json(game_path, &motivo);
    if (!dados) {
        falhar(erro, std::string(game_path) + ": " + motivo);
        return nullptr;
    }
    auto set = from_variant(*dados, game_path, erro);
    if (!set) {
        return nullptr;
    }
    // The set is const once shared, so its holders cannot change it under one another.
    return std::make_shared<const AnimationSet>(std::move(*set));
}

// A linear search in which the first match wins, so a duplicate name added through add_animation
// is never found. The pointer leads into the vector, and adding an animation may invalidate it.
const AnimationSet::Animation* AnimationSet::find(std::string_view name) const {
    for (const Animation& a : _animations) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

std::string AnimationSet::first_animation_name() const {
    return _animations.empty() ? std::string{} : _animations.front().name;
}

int AnimationSet::get_frame_count(std::string_view name) const {
    const Animation* a = find(name);
    return a ? static_cast<int>(a->frames.size()) : 0;
}

// Cell [1, 0] with frames of 48 by 64 gives position (48, 0) and size (48, 64).
Rect2 AnimationSet::frame_region(std::string_view name, int frame) const {
    const Animation* a = find(name);
    if (!a || frame < 0 || frame >= static_cast<int>(a->frames.size())) {
        return {};
    }
    const Vector2i c = a->frames[static_cast<std::size_t>(frame)];
    return {{static_cast<double>(c.x * _frame_size.x), static_cast<double>(c.y * _frame_size.y)},
            {static_cast<double>(_frame_size.x), static_cast<double>(_frame_size.y)}};
}

}  // namespace engine
