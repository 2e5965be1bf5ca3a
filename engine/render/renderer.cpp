/*
 * Draws a scene tree through SDL: one walk gathers the canvas items into layers with their final
 * depth and tint, the layers are sorted, and each item's commands are replayed under its layer's
 * transform. A world with a tint takes three steps: its lit items, the light map multiplied over
 * them, then its unlit items. While an item is drawn, `_shapes`, `_opaque`, `_current` and
 * `_visible` describe that item, so the command drawing depends on `_draw_item` having set them.
 * Fills and pictures brighter than 1 are split into a normal and an additive pass.
 */
#include "engine/render/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/canvas_item.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/canvas_modulate.hpp"
#include "engine/render/pixel_rows.hpp"
#include "engine/render/point_light2d.hpp"
#include "engine/render/software_blend.hpp"

namespace engine {

namespace {

// Used both for the off-diagonal terms of an axis-aligned transform and for how near a coordinate
// must be to a whole pixel.
constexpr double AXIS_EPSILON = 1e-9;
constexpr int MAX_LIGHT_PASSES = 4;    // energy above 4 saturates anyway
constexpr int CIRCLE_MIN_SEGMENTS = 12;
constexpr int CIRCLE_MAX_SEGMENTS = 96;
// Light maps are smooth, so they are drawn at a fraction of the picture's
// resolution and stretched over it: far fewer pixels to add and clear.
constexpr int LIGHT_MAP_DIVISOR = 4;

// One way of laying a colour down: the colour as SDL keeps it and the blend.
struct Passe {
    SDL_Color cor;
    SDL_BlendMode modo;
};

// Clamped before the cast, which would otherwise wrap: 1.5 gives 255, and 0.5 gives 127.5, rounded
// to 128.
Uint8 byte_de(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color sdl_cor(Color c) {
    return {byte_de(c.r), byte_de(c.g), byte_de(c.b), byte_de(c.a)};
}

// The colour as a normal blend, and when a channel goes above 1 the excess
// as an additive pass weighted by opacity: SDL clamps colours to 8 bits, so
// this is how an over-bright flash shows.
int passes_de(Color c, Passe (&saida)[2]) {
    // The second entry is written only when 2 is returned, so callers must loop up to the returned
    // count.
    saida[0] = {sdl_cor(c), SDL_BLENDMODE_BLEND};
    if (c.r <= 1.0f && c.g <= 1.0f && c.b <= 1.0f) {
        return 1;
    }
    // The opacity is multiplied into the excess because the additive pass itself runs at full
    // opacity. Red 1.5 at opacity 0.5 leaves an excess of 0.5 * 0.5 = 0.25, so 64 is added on top
    // of the clamped blend.
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const Color excesso{std::max(c.r - 1.0f, 0.0f) * a, std::max(c.g - 1.0f, 0.0f) * a,
                        std::max(c.b - 1.0f, 0.0f) * a, 1.0f};
    saida[1] = {sdl_cor(excesso), SDL_BLENDMODE_ADD};
    return 2;
}

// The blend for a plain colour (no picture): blending at full opacity leaves
// the colour itself (and full opacity on a target that keeps it), and the
// software renderer fills without a blend several times faster.
SDL_BlendMode modo_da_cor(const Passe& p) {
    return p.modo == SDL_BLENDMODE_BLEND && p.cor.a == 255 ? SDL_BLENDMODE_NONE : p.modo;
}

// Not clamped, so a modulate of 2 over a colour of 0.75 keeps its 1.5 until `passes_de` splits it.
Color vezes(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Mirrored and half-turned transforms pass too, since their off-diagonal terms are also zero.
// Callers therefore sort the transformed corners with min and max instead of assuming the first is
// top-left.
bool alinhada(const Transform2D& t) {
    return std::abs(t.x.y) < AXIS_EPSILON && std::abs(t.y.x) < AXIS_EPSILON;
}

SDL_FPoint ponto(Vector2 v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

// The square root of the determinant gives one factor for widths and radii under uneven scaling: a
// scale of (4, 1) gives 2. The absolute value makes mirroring irrelevant.
double escala_media(const Transform2D& t) {
    return std::sqrt(std::abs(t.x.x * t.y.y - t.x.y * t.y.x));
}

// Twice the signed area: positive when the points turn counter-clockwise in y-up.
double area2(const std::vector<Vector2>& p) {
    // `j` trails `i` by one and starts at the last point, so the closing edge is counted. With no
    // points the loop never runs and the result is 0.
    double a = 0.0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        a += (p[j].x * p[i].y) - (p[i].x * p[j].y);
    }
    return a;
}

// The point is inside when the three side tests do not disagree in sign, whichever way the
// triangle winds. A point on an edge gives a zero and counts as inside, so an ear that touches
// another corner is rejected.
bool dentro_do_triangulo(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const auto lado = [](Vector2 u, Vector2 v, Vector2 w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
    const double d1 = lado(p, a, b);
    const double d2 = lado(p, b, c);
    const double d3 = lado(p, c, a);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping, so concave outlines (ring segments, arrows) fill correctly.
std::vector<int> triangular(const std::vector<Vector2>& p) {
    std::vector<int> saida;
    const int n = static_cast<int>(p.size());
    if (n < 3) {
        return saida;
    }
    std::vector<int> resta(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        resta[static_cast<std::size_t>(i)] = i;
    }
    // Multiplying a corner's cross product by this sign makes convex corners positive for either
    // winding.
    const double sentido = area2(p) >= 0 ? 1.0 : -1.0;
    const auto pt = [&](int i) { return p[static_cast<std::size_t>(i)]; };
    // Each round removes a corner or leaves the loop, so n points need at most n - 3 rounds; the
    // counter is a backstop.
    std::size_t guarda = 0;
    while (resta.size() > 3 && guarda++ < p.size() * p.size()) {
        bool cortou = false;
        for (std::size_t i = 0; i < resta.size(); ++i) {
            const int a = resta[(i + resta.size() - 1) % resta.size()];
            const int b = resta[i];
            const int c = resta[(i + 1) % resta.size()];
            const double cruz = (pt(b).x - pt(a).x) * (pt(c).y - pt(a).y) - (pt(b).y - pt(a).y) * (pt(c).x - pt(a).x);
            // A straight corner, with a cross product of 0, is passed over as well: its triangle
            // would have no area.
            if (cruz * sentido <= 0) {
                continue;  // a reflex corner is no ear
            }
            bool vazio = true;
            for (int o : resta) {
                if (o != a && o != b && o != c && dentro_do_triangulo(pt(o), pt(a), pt(b), pt(c))) {
                    vazio = false;
                    break;
                }
            }
            if (!vazio) {
                continue;
            }
            saida.insert(saida.end(), {a, b, c});
            // The positions after `i` have shifted, so the search starts over from the first
            // remaining corner.
            resta.erase(resta.begin() + static_cast<std::ptrdiff_t>(i));
            cortou = true;
            break;
        }
        if (!cortou) {
            break;  // self-crossing outline: fill what is left as a fan
        }
    }
    // Normally only the last triangle is left here. Five points give two ears and this one, nine
    // indices in all, each referring to the original point list.
    for (std::size_t i = 1; i + 1 < resta.size(); ++i) {
        saida.insert(saida.end(), {resta[0], resta[i], resta[i + 1]});
    }
    return saida;
}

// The outline of a circle command in the command's own frame, with as many
// sides as its radius on the screen asks for.
std::vector<Vector2> anel_do_circulo(const DrawCommand& c, const Transform2D& t) {
    // A radius of 10 drawn at scale 2 gets 20 sides, a radius of 3 at scale 1 gets the minimum of
    // 12, and 200 stops at 96. The first point is read unchecked, so callers must rule out an
    // empty list.
    const double raio_na_tela = c.radius * escala_media(t);
    const int n = std::clamp(static_cast<int>(raio_na_tela), CIRCLE_MIN_SEGMENTS, CIRCLE_MAX_SEGMENTS);
    std::vector<Vector2> anel;
    anel.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double ang = 2.0 * std::numbers::pi * k / n;
        anel.push_back({c.points[0].x + c.radius * std::cos(ang), c.points[0].y + c.radius * std::sin(ang)});
    }
    return anel;
}

bool inteiro(double v) {
    return std::abs(v - std::round(v)) < AXIS_EPSILON;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const GameFs& fs)
    : _sdl(renderer), _images(fs), _textures(renderer, _images), _fonts(fs), _texts(renderer, _fonts) {
    SDL_RendererInfo info{};
    // Read once, as the SDL renderer never changes. If the query fails this stays false, and
    // `_blend_on_surface` then leaves every fill to SDL.
    _software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string_view(info.name) == "software";
}

// The SDL renderer passed in is not destroyed here. It must still exist at this point, because
// destroying it takes its textures with it.
Renderer::~Renderer() {
    if (_light_map) {
        SDL_DestroyTexture(_light_map);
    }
}

Vector2i Renderer::get_output_size() const {
    int w = 0;
    int h = 0;
    // SDL reports 0 by 0 when no logical size is set, and the real output size is used instead.
    // The visible rectangle and the light map are both measured in this size.
    SDL_RenderGetLogicalSize(_sdl, &w, &h);
    if (w <= 0 || h <= 0) {
        SDL_GetRendererOutputSize(_sdl, &w, &h);
    }
    return {w, h};
}

void Renderer::draw_tree(SceneTree& tree) {
    // Without a root nothing is cleared or drawn, and the stats of the previous frame remain.
    if (Node* raiz = tree.get_root()) {
        draw_root(*raiz);
    }
}

void Renderer::draw_root(Node& root) {
    _stats = {};
    _layers.clear();
    // The world must be entry 0 before the walk starts: `_collect` begins with that index, so
    // whatever lies outside a canvas layer lands here and is placed by the view.
    _layers.push_back(Layer{0, true, _view, {}, {}, nullptr});
    _collect(root, 0, {}, 0);
    // Sorting waits until the walk has ended, because `_collect` addresses layers by index. The
    // sort is stable, so items of equal depth keep tree order and a child draws over its parent.
    for (Layer& l : _layers) {
        std::stable_sort(l.items.begin(), l.items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    }
    // The world goes before the screen layers of its own order.
    std::stable_sort(_layers.begin(), _layers.end(), [](const Layer& a, const Layer& b) {
        return a.order != b.order ? a.order < b.order : (a.world && !b.world);
    });

    const Vector2i tela = get_output_size();
    // Set before any layer is drawn, since culling and shape building compare against `_visible`.
    _screen = {{0, 0}, {static_cast<double>(tela.x), static_cast<double>(tela.y)}};
    _visible = _screen;
    SDL_SetRenderDrawColor(_sdl, byte_de(_clear.r), byte_de(_clear.g), byte_de(_clear.b), 255);
    SDL_RenderClear(_sdl);
    for (const Layer& l : _layers) {
        _draw_layer(l, false);
        // The light map multiplies everything already on the target, including layers of a lower
        // order. Unlit items therefore have to be drawn after it, as do the layers above the
        // world.
        if (l.world && l.tint) {
            _draw_lights(l);
            _draw_layer(l, true);
        }
    }
    _texts.end_frame();
}

// Walks the tree depth first. The layer index, tint and depth are passed by value, so a change
// made at one node reaches its descendants but not its siblings.
void Renderer::_collect(Node& node, std::size_t layer, Color inherited, int parent_z) {
    if (auto* camada = dynamic_cast<CanvasLayer*>(&node)) {
        // Returning here drops the whole subtree, not just the layer itself.
        if (!camada->is_visible()) {
            return;
        }
        _layers.push_back(Layer{camada->get_layer(), false, camada->get_transform(), {}, {}, nullptr});
        // An index is kept because a later `push_back` may move the layers and leave a reference
        // dangling. Tint and depth start afresh below, so nothing above a canvas layer colours or
        // raises its contents.
        layer = _layers.size() - 1;
        inherited = {};
        parent_z = 0;
    } else if (auto* tinta = dynamic_cast<CanvasModulate*>(&node)) {
        // The first visible one in tree order wins; later ones, and those inside canvas layers,
        // have no effect. Its children are still walked.
        if (tinta->is_visible() && _layers[layer].world && !_layers[layer].tint) {
            _layers[layer].tint = tinta;
        }
    } else if (auto* item = dynamic_cast<CanvasItem*>(&node)) {
        if (!item->is_visible()) {
            return;
        }
        // Under a parent at 2, a relative index of 3 gives 5 and an absolute one gives 3.
        // Descendants then build on that result.
        const int z = item->is_z_relative() ? parent_z + item->get_z_index() : item->get_z_index();
        inherited = vezes(inherited, item->get_modulate());
        parent_z = z;
        // Reached only past the visibility test, so a light under a hidden item casts nothing. The
        // light is also stored as an ordinary item, which lets its own draw commands show.
        if (auto* luz = dynamic_cast<PointLight2D*>(item)) {
            if (luz->is_enabled() && _layers[layer].world) {
                _layers[layer].lights.push_back(luz);
            }
        }
        // The self modulate goes into this item's colour only; `inherited`, which the children
        // receive, is left without it.
        _layers[layer].items.push_back(Item{item, z, vezes(inherited, item->get_self_modulate())});
    }
    // A plain node, neither layer nor canvas item, passes its parent's tint and depth on
    // untouched.
    for (Node* filho : node.get_children()) {
        _collect(*filho, layer, inherited, parent_z);
    }
}

// In a tinted world the two calls split the items between them, each item drawing in the call that
// matches its own flag.
void Renderer::_draw_layer(const Layer& layer, bool unlit) {
    for (const Item& i : layer.items) {
        // Outside the lit world every item draws in the first pass.
        if (layer.world && layer.tint && i.item->is_unlit() != unlit) {
            continue;
        }
        _draw_item(i, layer.transform);
    }
}

void Renderer::_draw_lights(const Layer& world) {
    const Vector2i tela = get_output_size();
    // Rounded up so that the stretched map still reaches the last columns: a width of 1281 gives
    // 321, which covers 1284.
    const Vector2i tamanho{(tela.x + LIGHT_MAP_DIVISOR - 1) / LIGHT_MAP_DIVISOR,
                           (tela.y + LIGHT_MAP_DIVISOR - 1) / LIGHT_MAP_DIVISOR};
    if (tamanho.x <= 0 || tamanho.y <= 0) {
        return;
    }
    // The texture is kept between frames and made again only when the size changes.
    if (!_light_map || _light_map_size != tamanho) {
        if (_light_map) {
            SDL_DestroyTexture(_light_map);
        }
        _light_map = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, tamanho.x, tamanho.y);
        _light_map_size = tamanho;
        // Without a map the world keeps its full brightness for this frame, and creation is tried
        // again on the next.
        if (!_light_map) {
            Log::warning(std::string("Render: cannot make the light map: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureScaleMode(_light_map, SDL_ScaleModeLinear);
    }
    // The caller may be drawing into a target of its own, so the current one is remembered and put
    // back afterwards.
    SDL_Texture* antes = SDL_GetRenderTarget(_sdl);
    SDL_SetRenderTarget(_sdl, _light_map);
    // The tint is the light level where no light reaches; the lights are added on top of it.
    const SDL_Color tinta = sdl_cor(world.tint->get_color());
    SDL_SetRenderDrawColor(_sdl, tinta.r, tinta.g, tinta.b, 255);
    SDL_RenderClear(_sdl);
    for (PointLight2D* luz : world.lights) {
        const TextureCache::Entry& e = _textures.get(luz->get_texture());
        const double energia = luz->get_energy();
        // Written as a negated comparison so that an energy that is not a number is skipped too.
        if (!e.texture || !(energia > 0.0)) {
            continue;
        }
        const Transform2D t = world.transform * luz->get_global_transform();
        // The texture is sized in map pixels: one 256 wide with a texture scale of 2 and no other
        // scaling gets 2 / 4 = 0.5, so 128 on the map and 512 on the screen. The mean scale drops
        // rotation and uneven stretching.
        const double escala = luz->get_texture_scale() * escala_media(t) / LIGHT_MAP_DIVISOR;
        const Vector2 centro = t.origin / static_cast<double>(LIGHT_MAP_DIVISOR);
        const Vector2 meio{e.width * escala / 2.0, e.height * escala / 2.0};
        const Rect2 destino{{centro.x - meio.x, centro.y - meio.y}, {meio.x * 2.0, meio.y * 2.0}};
        const Color c = luz->get_color();
        const double pico = std::max({c.r, c.g, c.b}) * energia;
        // Each pass carries an equal share, so that no channel passes 1 before the limit is
        // reached. A white light of energy 2.5 is drawn 3 times at about 0.83; at energy 6 it is
        // drawn 4 times at 1.5, and `_copy` splits each of those again.
        const int n = std::clamp(static_cast<int>(std::ceil(pico)), 1, MAX_LIGHT_PASSES);
        const auto k = static_cast<float>(energia / n);
        // Set before the copies because `_copy` keeps the texture's own blend for its first pass.
        // With the normal blend, each light would cover the tint instead of adding to it.
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_ADD);
        for (int p = 0; p < n; ++p) {
            _copy(e.texture, {{0, 0}, {static_cast<double>(e.width), static_cast<double>(e.height)}}, destino, false,
                  false, 0.0, {c.r * k, c.g * k, c.b * k, 1.0f});
        }
        // The cached texture may also be drawn as an ordinary picture, which counts on the normal
        // blend.
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        ++_stats.lights;
    }
    // The map cannot be drawn while it is still the target, so the old target returns first. The
    // blend then multiplies: a map value of 128 turns a picture value of 200 into about 100.
    SDL_SetRenderTarget(_sdl, antes);
    SDL_SetTextureBlendMode(_light_map, SDL_BLENDMODE_MOD);
    // Built from the map's size rather than the screen's, so one map pixel spans exactly 4 by 4
    // screen pixels even where the rounding up runs past the edge.
    const SDL_Rect cobre{0, 0, tamanho.x * LIGHT_MAP_DIVISOR, tamanho.y * LIGHT_MAP_DIVISOR};
    SDL_RenderCopy(_sdl, _light_map, nullptr, &cobre);
}

void Renderer::_draw_item(const Item& i, const Transform2D& layer_transform) {
    // Brought up to date before the list is read, because `_shapes`, `_opaque` and `_current` all
    // count along that list.
    i.item->update_draw_commands();
    const auto& comandos = i.item->get_draw_commands();
    if (comandos.empty()) {
        return;
    }
    const std::optional<Rect2> recorte = i.item->get_clip_rect();
    if (recorte) {
        // The clip goes through the layer's transform alone, not the item's, so it is given in the
        // layer's coordinates. Min and abs keep the rectangle upright under a mirrored layer.
        const Vector2 a = layer_transform.xform(recorte->position);
        const Vector2 b = layer_transform.xform(recorte->end());
        const SDL_Rect r{static_cast<int>(std::lround(std::min(a.x, b.x))), static_cast<int>(std::lround(std::min(a.y, b.y))),
                         static_cast<int>(std::lround(std::abs(b.x - a.x))), static_cast<int>(std::lround(std::abs(b.y - a.y)))};
        if (r.w <= 0 || r.h <= 0) {
            return;  // clipped away entirely
        }
        // Set only after the early return above, so no clip is left behind for the next item.
        SDL_RenderSetClipRect(_sdl, &r);
        _visible = {{static_cast<double>(r.x), static_cast<double>(r.y)}, {static_cast<double>(r.w), static_cast<double>(r.h)}};
    }
    ++_stats.items;
    const Transform2D base = layer_transform * i.item->get_global_transform();
    // Needs `_visible` already narrowed to the clip, and must finish before the loop, since
    // drawing one command looks ahead at the shapes of later ones.
    _find_shapes(comandos, base, i.modulate);
    // A member rather than a local, so that `_fill_shape` knows which shapes are still to come.
    for (_current = 0; _current < comandos.size(); ++_current) {
        const DrawCommand& c = comandos[_current];
        _draw_command(c, base * c.transform, i.modulate);
        ++_stats.commands;
    }
    if (recorte) {
        SDL_RenderSetClipRect(_sdl, nullptr);
        _visible = _screen;
    }
}

void Renderer::_find_shapes(const std::vector<DrawCommand>& commands, const Transform2D& base, Color modulate) {
    _shapes.clear();
    // Cleared first and then resized, so every entry starts out as none and nothing remains from
    // the previous item.
    _shapes.resize(commands.size());
    _opaque.clear();
    for (std::size_t k = 0; k < commands.size(); ++k) {
        const DrawCommand& c = commands[k];
        _shapes[k] = _shape_of(c, base * c.transform);
        // Tested on the byte SDL will receive: an opacity of 0.999 rounds to 255 and hides what
        // lies below, while 0.99 gives 252 and does not. The indices go in ascending, which the
        // search in `_fill_shape` relies on.
        if (_shapes[k] && byte_de(vezes(modulate, c.color).a) == 255) {
            _opaque.push_back(k);
        }
    }
}

// None means that the command has no row form, and `_draw_command` then draws it by its kind.
std::optional<PixelRows> Renderer::_shape_of(const DrawCommand& c, const Transform2D& t) const {
    std::vector<Vector2> contorno;
    switch (c.kind) {
    case DrawCommand::Kind::RECT: {
        if (!c.filled) {
            return std::nullopt;
        }
        const Vector2 p = c.rect.position;
        const Vector2 q = c.rect.end();
        if (alinhada(t)) {
            // The renderer fills these as rectangles: only whole pixels say
            // for sure which pixels that is.
            const Vector2 a = t.xform(p);
            const Vector2 b = t.xform(q);
            if (!inteiro(a.x) || !inteiro(a.y) || !inteiro(b.x) || !inteiro(b.y)) {
                return std::nullopt;
            }
            // Held to just outside what shows, so a huge rectangle stays in range of int.
            const auto pixel = [](double v, double de, double ate) {
                return static_cast<int>(std::clamp(std::round(v), std::floor(de) - 1.0, std::ceil(ate) + 1.0));
            };
            const Vector2i de{pixel(std::min(a.x, b.x), _visible.position.x, _visible.end().x),
                              pixel(std::min(a.y, b.y), _visible.position.y, _visible.end().y)};
            const Vector2i ate{pixel(std::max(a.x, b.x), _visible.position.x, _visible.end().x),
                               pixel(std::max(a.y, b.y), _visible.position.y, _visible.end().y)};
            return PixelRows::of_rect({de, ate - de}, _visible);
        }
        // A turned rectangle is treated as a four-cornered outline.
        contorno = {p, {q.x, p.y}, q, {p.x, q.y}};
        break;
    }
    case DrawCommand::Kind::POLYGON:
        contorno = c.points;
        break;
    case DrawCommand::Kind::CIRCLE:
        // The empty test protects the first point, which `anel_do_circulo` reads. The negated
        // comparison also turns away a radius that is not a number.
        if (!c.filled || c.points.empty() || !(c.radius > 0.0)) {
            return std::nullopt;
        }
        contorno = anel_do_circulo(c, t);
        break;
    default:
        return std::nullopt;
    }
    // Rows are counted in screen pixels, so the outline is transformed before it is cut into them.
    for (Vector2& v : contorno) {
        v = t.xform(v);
    }
    // A concave polygon comes back as none and is left to the triangles of `_fill_polygon`.
    return PixelRows::of_convex(contorno, _visible);
}

void Renderer::_fill_shape(const PixelRows& shape, Color color) {
    // The fills this item draws later at full opacity hide what they cover
    // of this one whatever it holds, so those pixels are not blended at all
    // (the inside of a shadow under its box, a border under its fill). A
    // few of the next ones are enough for a style box and keep a long list
    // of fills linear.
    constexpr std::size_t MAX_COVERS = 4;
    std::vector<const PixelRows*> cobrem;
    // The first opaque index above the current one, so a shape never hides itself: with opaque
    // fills 0, 2 and 3, command 2 looks only at 3.
    for (auto k = std::upper_bound(_opaque.begin(), _opaque.end(), _current);
         k != _opaque.end() && cobrem.size() < MAX_COVERS; ++k) {
        // The pointer stays good because `_shapes` is not resized while the item's commands are
        // being drawn.
        cobrem.push_back(&*_shapes[*k]);
    }
    std::vector<Rect2i> pedacos;
    // A 100 by 100 box under a centred 96 by 96 opaque fill is reduced to four strips: top, left,
    // right and bottom.
    shape.to_rects(cobrem, pedacos);
    std::vector<SDL_Rect> faixas;
    faixas.reserve(pedacos.size());
    for (const Rect2i& r : pedacos) {
        faixas.push_back({r.position.x, r.position.y, r.size.x, r.size.y});
    }
    _fill_rects(faixas, color);
}

void Renderer::_draw_command(const DrawCommand& c, const Transform2D& t, Color modulate) {
    const Color cor = vezes(modulate, c.color);
    // Rows take precedence; the switch handles only what `_shape_of` turned down.
    if (_current < _shapes.size() && _shapes[_current]) {
        _fill_shape(*_shapes[_current], cor);
        return;
    }
    switch (c.kind) {
    case DrawCommand::Kind::RECT:
        if (c.filled) {
            _fill_rect(c.rect, t, cor);
        } else {
            const Vector2 a = c.rect.position;
            const Vector2 b = c.rect.end();
            _polyline({a, {b.x, a.y}, b, {a.x, b.y}}, t, c.width, cor, true);
        }
        break;
    case DrawCommand::Kind::LINE:
    case DrawCommand::Kind::POLYLINE:
        _polyline(c.points, t, c.width, cor, false);
        break;
    case DrawCommand::Kind::POLYGON:
        _fill_polygon(c.points, t, cor);
        break;
    case DrawCommand::Kind::CIRCLE: {
        if (c.points.empty() || !(c.radius > 0.0)) {
            break;
        }
        const std::vector<Vector2> anel = anel_do_circulo(c, t);
        if (c.filled) {
            _fill_polygon(anel, t, cor);
        } else {
            _polyline(anel, t, c.width, cor, true);
        }
        break;
    }
    case DrawCommand::Kind::TEXTURE:
        _draw_texture(c, t, cor);
        break;
    case DrawCommand::Kind::TEXT:
        // Receives the bare modulate rather than `cor`, because a text has a fill and an outline
        // colour and multiplies each one itself.
        _draw_text(c, t, modulate);
        break;
    }
}

void Renderer::_draw_texture(const DrawCommand& c, const Transform2D& t, Color cor) {
    // Pixels carried by the command come first, then a recolour, then the plain picture.
    const TextureCache::Entry& e = c.pixels             ? _textures.get_or_put(c.texture, *c.pixels)
                                   : c.recolor.is_active() ? _textures.get_recolored(c.texture, c.recolor)
                                                           : _textures.get(c.texture);
    if (!e.texture) {
        return;
    }
    SDL_SetTextureScaleMode(e.texture, c.linear_filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const Rect2 fonte = c.source.has_area() ? c.source
                                            : Rect2{{0, 0}, {static_cast<double>(e.width), static_cast<double>(e.height)}};
    if (alinhada(t)) {
        // Axis-aligned: a plain copy, which the software renderer blits fast.
        const Vector2 a = t.xform(c.rect.position);
        const Vector2 b = t.xform(c.rect.end());
        // A mirroring transform swaps the corners, which counts as one more flip: together with
        // the command's own flip the two cancel out.
        const bool espelha_h = c.flip_h != (b.x < a.x);
        const bool espelha_v = c.flip_v != (b.y < a.y);
        const Rect2 destino{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
        if (!destino.intersects(_visible)) {
            return;  // off screen (most of a large tile layer) or clipped away
        }
        _copy(e.texture, fonte, destino, espelha_h, espelha_v, 0.0, cor, e.opaque);
        return;
    }
    // Geometry takes texture coordinates from 0 to 1: a source 32 wide at x = 64 in a picture of
    // 256 runs from 0.25 to 0.375.
    const double u0 = fonte.position.x / e.width;
    const double v0 = fonte.position.y / e.height;
    const double u1 = fonte.end().x / e.width;
    const double v1 = fonte.end().y / e.height;
    // Flipping swaps the texture coordinates and leaves the corners where they are.
    const double ua = c.flip_h ? u1 : u0;
    const double ub = c.flip_h ? u0 : u1;
    const double va = c.flip_v ? v1 : v0;
    const double vb = c.flip_v ? v0 : v1;
    const Vector2 p = c.rect.position;
    const Vector2 q = c.rect.end();
    std::vector<SDL_Vertex> v = {
        {ponto(t.xform(p)), {}, {static_cast<float>(ua), static_cast<float>(va)}},
        {ponto(t.xform({q.x, p.y})), {}, {static_cast<float>(ub), static_cast<float>(va)}},
        {ponto(t.xform(q)), {}, {static_cast<float>(ub), static_cast<float>(vb)}},
        {ponto(t.xform({p.x, q.y})), {}, {static_cast<float>(ua), static_cast<float>(vb)}},
    };
    // The corners run round the rectangle, and the two triangles share the diagonal from corner 0
    // to corner 2.
    _geometry(v, {0, 1, 2, 0, 2, 3}, e.texture, cor);
}

void Renderer::_draw_text(const DrawCommand& c, const Transform2D& t, Color modulate) {
    // Text stays upright: the transform places and scales it, the baseline at the point.
    const Vector2 s = t.scale();
    const double sx = std::abs(s.x);
    const double sy = std::abs(s.y);
    // No glyph reaches twice the size above or below its baseline, so the
    // lines of a long log scrolled out of its clip are dropped before their
    // texture is even looked up.
    const double alcance = 2.0 * (c.font_size + c.outline_size) * sy;
    // Size 16 with an outline of 2 at scale 1 reaches 36 pixels each way. Only the height is
    // tested here, as the width is not known until the text has been looked up.
    const double linha = t.xform(c.rect.position).y;
    if (linha + alcance <= _visible.position.y || linha - alcance >= _visible.end().y) {
        return;
    }
    // Drawn in its own colours when they are plain ones, so the copy needs
    // no tint; over-bright colours tint a white text in two passes.
    const Color cor = vezes(modulate, c.color);
    const Color cor_do_contorno = vezes(modulate, c.outline_color);
    // One channel above 1 in either colour makes both parts use white textures, so fill and
    // outline are always tinted the same way.
    const bool pintado = cor.r <= 1.0f && cor.g <= 1.0f && cor.b <= 1.0f && cor_do_contorno.r <= 1.0f &&
                         cor_do_contorno.g <= 1.0f && cor_do_contorno.b <= 1.0f;
    // Opacity is left out of the lookup colour and applied at the copy, so a fading text keeps
    // asking for the same entry.
    const auto rgb = [pintado](Color k) {
        const SDL_Color b = sdl_cor(k);
        return pintado ? (static_cast<uint32_t>(b.r) << 16) | (static_cast<uint32_t>(b.g) << 8) | b.b
                       : TextCache::WHITE;
    };
    const TextCache::Entry* e =
        _texts.get(c.text, c.font_size, c.outline_size, c.font_face, rgb(cor), rgb(cor_do_contorno));
    if (!e) {
        return;
    }
    // The counterpart of `rgb`: a texture already in its own colours gets only the opacity, while
    // a white one gets the whole colour.
    const auto so_opacidade = [pintado](Color k) { return pintado ? Color{1, 1, 1, k.a} : k; };
    const SDL_ScaleMode modo = c.linear_filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_SetTextureScaleMode(e->fill, modo);
    if (e->outline) {
        SDL_SetTextureScaleMode(e->outline, modo);
    }
    // A width of 0 or less means no limit. Longer text is cut at the right, not squeezed, and the
    // alignment below uses the cut width.
    const double maximo = c.rect.size.x;
    const double largura = maximo > 0.0 ? std::min<double>(e->width, maximo) : e->width;
    // An alignment of 0.5 moves a text 80 wide left by 40 at scale 1; 1.0 moves it by its whole
    // width.
    const Vector2 base = t.xform(c.rect.position) - Vector2{largura * sx * c.text_align, 0.0};
    const double topo = base.y - e->ascent * sy;
    // The outline texture is larger by this margin on every side, so it starts that much further
    // up and left for its glyphs to line up with the fill.
    const double o = e->outline_size;
    const Rect2 ocupa{{base.x - o * sx, topo - o * sy}, {(largura + 2 * o) * sx, (e->height + 2 * o) * sy}};
    if (!ocupa.intersects(_visible)) {
        return;
    }
    // Goes down before the fill, which would otherwise be covered by it.
    if (e->outline) {
        const Rect2 fonte{{0, 0}, {largura + 2 * o, static_cast<double>(e->height) + 2 * o}};
        const Rect2 destino{{base.x - o * sx, topo - o * sy}, {fonte.size.x * sx, fonte.size.y * sy}};
        _copy(e->outline, fonte, destino, false, false, 0.0, so_opacidade(cor_do_contorno));
    }
    const Rect2 fonte{{0, 0}, {largura, static_cast<double>(e->height)}};
    _copy(e->fill, fonte, {{base.x, topo}, {largura * sx, e->height * sy}}, false, false, 0.0, so_opacidade(cor));
}

void Renderer::_copy(SDL_Texture* texture, const Rect2& source, const Rect2& dest, bool flip_h, bool flip_v,
                     double angle, Color color, bool opaque) {
    // SDL takes the source in whole pixels, so it is rounded, while the destination keeps its
    // fractions.
    const SDL_Rect fonte{static_cast<int>(std::lround(source.position.x)), static_cast<int>(std::lround(source.position.y)),
                         static_cast<int>(std::lround(source.size.x)), static_cast<int>(std::lround(source.size.y))};
    const SDL_FRect destino{static_cast<float>(dest.position.x), static_cast<float>(dest.position.y),
                            static_cast<float>(dest.size.x), static_cast<float>(dest.size.y)};
    const int flip = (flip_h ? SDL_FLIP_HORIZONTAL : 0) | (flip_v ? SDL_FLIP_VERTICAL : 0);
    SDL_BlendMode modo_original = SDL_BLENDMODE_BLEND;
    // The mode the caller set is respected on the first pass, which is how lights come to be
    // added, and it also decides whether a plain copy is allowed.
    SDL_GetTextureBlendMode(texture, &modo_original);
    Passe passes[2];
    const int n = passes_de(color, passes);
    // An opaque picture blended at full opacity is a plain copy, which the
    // software renderer does several times faster; a turned one is not (its
    // corners come out transparent).
    const bool copia = opaque && angle == 0.0 && modo_original == SDL_BLENDMODE_BLEND && passes[0].cor.a == 255;
    for (int i = 0; i < n; ++i) {
        // Both modulations are set on every pass, so a tint left on the texture by an earlier draw
        // cannot show through.
        SDL_SetTextureColorMod(texture, passes[i].cor.r, passes[i].cor.g, passes[i].cor.b);
        SDL_SetTextureAlphaMod(texture, passes[i].cor.a);
        // The first pass changes the mode only for a plain copy; the second switches to adding the
        // excess brightness.
        if (i > 0 || copia) {
            SDL_SetTextureBlendMode(texture, i == 0 ? SDL_BLENDMODE_NONE : passes[i].modo);
        }
        SDL_RenderCopyExF(_sdl, texture, &fonte, &destino, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    // Put back whenever a pass changed it, since the texture is shared and the next draw reads its
    // mode.
    if (n > 1 || copia) {
        SDL_SetTextureBlendMode(texture, modo_original);
    }
}

// Expects vertices already in screen coordinates and three indices per triangle. Callers leave the
// vertex colours empty, because they are overwritten on each pass.
void Renderer::_geometry(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, SDL_Texture* texture,
                         Color color) {
    Passe passes[2];
    const int n = passes_de(color, passes);
    for (int i = 0; i < n; ++i) {
        for (SDL_Vertex& v : vertices) {
            v.color = passes[i].cor;
        }
        // SDL takes the blend from the texture when there is one, and otherwise from the
        // renderer's draw mode.
        if (texture) {
            SDL_SetTextureBlendMode(texture, passes[i].modo);
        } else {
            SDL_SetRenderDrawBlendMode(_sdl, modo_da_cor(passes[i]));
        }
        SDL_RenderGeometry(_sdl, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::_fill_rect(const Rect2& r, const Transform2D& t, Color color) {
    // Aligned rectangles with whole-pixel corners were already filled as rows, so one that arrives
    // here has a fractional edge and goes to SDL in floats.
    if (alinhada(t)) {
        const Vector2 a = t.xform(r.position);
        const Vector2 b = t.xform(r.end());
        const SDL_FRect ret{static_cast<float>(std::min(a.x, b.x)), static_cast<float>(std::min(a.y, b.y)),
                            static_cast<float>(std::abs(b.x - a.x)), static_cast<float>(std::abs(b.y - a.y))};
        Passe passes[2];
        const int n = passes_de(color, passes);
        for (int i = 0; i < n; ++i) {
            SDL_SetRenderDrawBlendMode(_sdl, modo_da_cor(passes[i]));
            SDL_SetRenderDrawColor(_sdl, passes[i].cor.r, passes[i].cor.g, passes[i].cor.b, passes[i].cor.a);
            SDL_RenderFillRectF(_sdl, &ret);
        }
        return;
    }
    const Vector2 p = r.position;
    const Vector2 q = r.end();
    _fill_polygon({p, {q.x, p.y}, q, {p.x, q.y}}, t, color);
}

void Renderer::_line(Vector2 a, Vector2 b, double width, Color color) {
    const Vector2 d = b - a;
    const double comprimento = d.length();
    // A segment without length has no direction, and dividing by it below would be meaningless.
    if (comprimento <= 0.0) {
        return;
    }
    // Thin lines are held to at least one pixel, whatever the scale.
    const double meia = std::max(width, 1.0) / 2.0;
    // The normal, half the width long: from (0, 0) to (10, 0) with width 4 the quad spans y from
    // -2 to 2.
    const Vector2 n{-d.y / comprimento * meia, d.x / comprimento * meia};
    std::vector<SDL_Vertex> v = {
        {ponto(a + n), {}, {}}, {ponto(b + n), {}, {}}, {ponto(b - n), {}, {}}, {ponto(a - n), {}, {}}};
    _geometry(v, {0, 1, 2, 0, 2, 3}, nullptr, color);
}

void Renderer::_polyline(const std::vector<Vector2>& points, const Transform2D& t, double width, Color color,
                         bool closed) {
    if (points.size() < 2) {
        return;
    }
    // The points are transformed before `_line` sees them, so the width must be brought to screen
    // size here.
    const double largura = width * escala_media(t);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        _line(t.xform(points[i]), t.xform(points[i + 1]), largura, color);
    }
    if (closed) {
        _line(t.xform(points.back()), t.xform(points.front()), largura, color);
    }
}

void Renderer::_fill_polygon(const std::vector<Vector2>& points, const Transform2D& t, Color color) {
    // Convex outlines never get here: `_shape_of` fills them as rows.
    const std::vector<int> indices = triangular(points);
    // Empty when there are fewer than three points.
    if (indices.empty()) {
        return;
    }
    std::vector<SDL_Vertex> v;
    v.reserve(points.size());
    // The triangles were found on the untransformed points. They still hold because the transform
    // is affine and the vertices keep the order of the points.
    for (Vector2 p : points) {
        v.push_back({ponto(t.xform(p)), {}, {}});
    }
    _geometry(v, indices, nullptr, color);
}

// The rectangles must not overlap, or a translucent colour would be laid twice; those from
// `to_rects` never do.
void Renderer::_fill_rects(const std::vector<SDL_Rect>& rects, Color color) {
    if (rects.empty()) {
        return;
    }
    Passe passes[2];
    const int n = passes_de(color, passes);
    for (int i = 0; i < n; ++i) {
        // Only a translucent normal blend tries the surface. A false result means nothing was
        // painted, so SDL fills the same rectangles.
        if (modo_da_cor(passes[i]) == SDL_BLENDMODE_BLEND && _blend_on_surface(rects, passes[i].cor)) {
            continue;
        }
        SDL_SetRenderDrawBlendMode(_sdl, modo_da_cor(passes[i]));
        SDL_SetRenderDrawColor(_sdl, passes[i].cor.r, passes[i].cor.g, passes[i].cor.b, passes[i].cor.a);
        SDL_RenderFillRects(_sdl, rects.data(), static_cast<int>(rects.size()));
    }
}

bool Renderer::_blend_on_surface(const std::vector<SDL_Rect>& rects, SDL_Color color) {
    // Only the software renderer drawing straight into its window, unscaled,
    // leaves pixels the engine can reach and blend exactly as it would; a
    // small fill is left to it, as emptying its queue costs more than it saves.
    constexpr long long MIN_PIXELS = 32 * 1024;
    if (!_software || SDL_GetRenderTarget(_sdl) != nullptr) {
        return false;
    }
    long long area = 0;
    // The total counts, not the largest piece: a 256 by 128 fill is exactly 32768 pixels and just
    // qualifies.
    for (const SDL_Rect& r : rects) {
        area += static_cast<long long>(std::max(r.w, 0)) * std::max(r.h, 0);
    }
    if (area < MIN_PIXELS) {
        return false;
    }
    float sx = 0.0f;
    float sy = 0.0f;
    SDL_RenderGetScale(_sdl, &sx, &sy);
    SDL_Window* janela = SDL_RenderGetWindow(_sdl);
    if (sx != 1.0f || sy != 1.0f || !janela) {
        return false;
    }
    // What was queued goes down first, so the blend lands over it.
    if (SDL_RenderFlush(_sdl) != 0) {
        return false;
    }
    // The surface belongs to the window and must not be freed here.
    SDL_Surface* superficie = SDL_GetWindowSurface(janela);
    if (!superficie) {
        return false;
    }
    // SDL gives rectangles and clip relative to the viewport, while the surface starts at the
    // window's corner. With the viewport at (10, 20), a rectangle at (5, 5) belongs at (15, 25).
    SDL_Rect vista{};
    SDL_RenderGetViewport(_sdl, &vista);
    SDL_Rect corte = vista;
    if (SDL_RenderIsClipEnabled(_sdl)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(_sdl, &c);
        c.x += vista.x;
        c.y += vista.y;
        if (!SDL_IntersectRect(&c, &vista, &corte)) {
            return true;  // nothing of it shows
        }
    }
    // Moved in a copy, as the caller still needs the original list if this falls back to SDL.
    std::vector<SDL_Rect> na_tela(rects);
    for (SDL_Rect& r : na_tela) {
        r.x += vista.x;
        r.y += vista.y;
    }
    if (!blend_fill_rects(superficie, na_tela.data(), static_cast<int>(na_tela.size()), corte, color.r, color.g,
                          color.b, color.a)) {
        return false;
    }
    ++_stats.surface_blends;
    return true;
}

std::optional<PixelBuffer> Renderer::read_pixels(std::string* erro) const {
    int w = 0;
    int h = 0;
    // The real output size, not the logical one, because the pixels are read unscaled.
    if (SDL_GetRendererOutputSize(_sdl, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (erro) {
            *erro = SDL_GetError();
        }
        return std::nullopt;
    }
    PixelBuffer p(w, h);
    // `SDL_PIXELFORMAT_RGBA32` means red, green, blue, alpha in byte order on any platform, as
    // `PixelBuffer` stores them; a row is w * 4 bytes without padding.
    if (SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), w * 4) != 0) {
        if (erro) {
            *erro = SDL_GetError();
        }
        return std::nullopt;
    }
    // Screens have no opacity; keep the picture opaque whatever the target held.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        p.rgba[i] = 255;
    }
    return p;
}

bool Renderer::save_screenshot(const std::filesystem::path& png, std::string* erro) const {
    const std::optional<PixelBuffer> p = read_pixels(erro);
    // A failed read has already filled `erro` when one was given, and the file is then not
    // written.
    return p && save_png(*p, png, erro);
}

}  // namespace engine
