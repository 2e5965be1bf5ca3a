/*
 * Plays an outfit's animation set one frame at a time and draws it recoloured. `show_outfit` loads
 * the set and the recolour, `turn` changes the facing and `_process` advances `elapsed`; all three
 * end in `_update_frame`, which picks the texture and region that `_draw` reads. A frame that
 * matches the last one queues no redraw, and -1 in `_last_frame` makes the next one count as new.
 */
#include "src/ui/character/outfit_preview.hpp"

#include <array>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas_layer.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/outfits/outfit_definition.hpp"
#include "src/outfits/outfits.hpp"

namespace {

// Indexed by facing. Entries 1 and 3 share the "side" art; `_draw` flips it for 3.
constexpr std::array<std::string_view, OutfitPreview::DIRECTIONS> SUFIXOS = {"down", "side", "up", "side"};
constexpr int MIRRORED = 3;

}  // namespace

OutfitPreview::OutfitPreview(std::string_view name) : LoginPortrait(name) {}

std::string OutfitPreview::animation_for(const engine::AnimationSet& set, int direction, bool walking,
                                         bool attacking) {
    // The second modulo brings negative facings into range: -1 % 4 is -1 in C++, adding 4 gives 3,
    // and 3 % 4 stays 3.
    const std::string_view sufixo = SUFIXOS[static_cast<std::size_t>(((direction % DIRECTIONS) + DIRECTIONS) % DIRECTIONS)];
    const std::string_view movimento = attacking ? "attack_" : walking ? "walk_" : "idle_";
    std::string nome = std::string(movimento) + std::string(sufixo);
    // The idle name is not looked up here, so the set may lack it too; `_update_frame` then finds
    // no animation and keeps the picture it had.
    if (!set.has_animation(nome)) {
        nome = "idle_" + std::string(sufixo);
    }
    return nome;
}

void OutfitPreview::show_outfit(const engine::Variant& value) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    Outfits& outfits = Definitions::of(*tree).outfits();
    outfits.install();
    const auto definicao = value.is_object() ? outfits.definition(engine::read_text(value, "id")) : nullptr;
    const std::string caminho = definicao ? definicao->frames : std::string();
    // The set is read again only when the outfit changes, not per colour.
    if (caminho != _frames_path) {
        // Stored before the load, so a path that fails is warned about once and not tried again on
        // each colour change.
        _frames_path = caminho;
        std::string erro;
        frames = caminho.empty() ? nullptr : engine::AnimationSet::load(tree->game_fs(), caminho, &erro);
        if (!caminho.empty() && !frames) {
            engine::Log::warning("OutfitPreview: " + erro);
        }
    }
    _recolor = CharacterVisual::recolor_de(outfits.material(value));
    _last_frame = -1;
    queue_redraw();
    _update_frame();
}

void OutfitPreview::turn(int passo) {
    direction = (((direction + passo) % DIRECTIONS) + DIRECTIONS) % DIRECTIONS;
    _last_frame = -1;
    _update_frame();
}

void OutfitPreview::_update_frame() {
    const engine::AnimationSet* set = frames.get();
    if (!set) {
        return;
    }
    const std::string nome = animation_for(*set, direction, walking, attacking);
    const engine::AnimationSet::Animation* a = set->find(nome);
    if (!a || a->frames.empty()) {
        return;
    }
    const auto contagem = static_cast<int64_t>(a->frames.size());
    const double passados = std::floor(elapsed * a->fps);
    // Loops the animation: at 8 fps with 6 frames, 1.3 s gives floor(10.4) = 10, and 10 mod 6 is
    // frame 4. Taking the remainder before the cast keeps a long running time within the integer's
    // range.
    const int64_t quadro = std::isfinite(passados) ? static_cast<int64_t>(std::fmod(passados, static_cast<double>(contagem))) : 0;
    const engine::Rect2 regiao = set->frame_region(nome, static_cast<int>(quadro));
    // `_last_frame` holds a facing, not a frame index. Facings 1 and 3 have the same region, so
    // without this test a direct change of `direction` between them would not redraw.
    if (set->get_texture() == texture && regiao == _region && _last_frame == direction) {
        return;
    }
    texture = set->get_texture();
    _region = regiao;
    _animation = nome;
    _last_frame = direction;
    queue_redraw();
}

bool OutfitPreview::_shown() const {
    if (!is_visible_in_tree()) {
        return false;
    }
    for (const engine::Node* n = get_parent(); n; n = n->get_parent()) {
        if (const auto* camada = dynamic_cast<const engine::CanvasLayer*>(n); camada && !camada->is_visible()) {
            return false;
        }
    }
    return true;
}

void OutfitPreview::_process(double delta) {
    LoginPortrait::_process(delta);
    if (!_shown()) {
        return;
    }
    elapsed += delta;
    _update_frame();
}

void OutfitPreview::_draw() {
    if (texture.empty() || _region.size.x <= 0.0 || _region.size.y <= 0.0) {
        return;
    }
    draw_texture_rect_region_recolored(texture, _retangulo_na_tela(_region.size), _region, _recolor, {},
                                       direction == MIRRORED);
}
