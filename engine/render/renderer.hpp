#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/render/fonts.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/render/pixel_rows.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture_cache.hpp"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class CanvasItem;
class CanvasModulate;
class GameFs;
class Node;
class PointLight2D;
class SceneTree;

// Plays the canvas items of a tree through an SDL renderer. One picture:
//   1. screen layers of negative order, then the world (items outside any
//      `CanvasLayer`) seen through the view transform, items in tree order
//      and then by z-index, visibility and modulate inherited down the tree;
//   2. when the world has a `CanvasModulate`: a light map (the tint plus every
//      point light added in) multiplied over the world, then the world's
//      unlit items;
//   3. the other screen layers by order, in screen coordinates.
// The view transform (world to screen) comes from outside, from whatever
// camera the game uses. Colours above 1 (flashes) draw a second, additive
// pass with the excess. Pictures come from the game files by path, decoded
// and uploaded once; texts and outfit recolours come from caches too, so a
// steady scene makes no texture per frame.
// TODO: the light map multiplies over everything drawn so far, so a screen
// layer of negative order under a lit world is tinted too; none of ours sits
// below the world, and fixing it costs a world-sized render target per frame.
class Renderer final {
public:
    struct Stats {
        int items = 0;
        int commands = 0;
        int lights = 0;
        int surface_blends = 0;  // large blended fills done on the window's own pixels
    };

    Renderer(SDL_Renderer* renderer, const GameFs& fs);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return _sdl; }

    void set_view_transform(const Transform2D& view) { _view = view; }
    const Transform2D& get_view_transform() const { return _view; }
    // The world point under a point of the screen (the mouse), in logical pixels.
    Vector2 screen_to_world(Vector2 screen) const { return _view.affine_inverse().xform(screen); }

    void set_clear_color(Color c) { _clear = c; }
    // The size drawn to, in logical pixels when a logical size is set.
    Vector2i get_output_size() const;

    // Clears and draws one picture of the tree; presenting is the window's.
    void draw_tree(SceneTree& tree);
    void draw_root(Node& root);

    // The last picture drawn, read back from the renderer.
    std::optional<PixelBuffer> read_pixels(std::string* erro = nullptr) const;
    bool save_screenshot(const std::filesystem::path& png, std::string* erro = nullptr) const;

    ImageStore& images() { return _images; }
    TextureCache& textures() { return _textures; }
    Fonts& fonts() { return _fonts; }
    TextCache& texts() { return _texts; }
    const Stats& last_stats() const { return _stats; }

private:
    struct Item {
        CanvasItem* item = nullptr;
        int z = 0;
        Color modulate;
    };
    struct Layer {
        int order = 0;
        bool world = false;
        Transform2D transform;
        std::vector<Item> items;
        std::vector<PointLight2D*> lights;
        CanvasModulate* tint = nullptr;
    };

    void _collect(Node& node, std::size_t layer, Color inherited, int parent_z);
    void _draw_layer(const Layer& layer, bool unlit);
    void _draw_lights(const Layer& world);
    void _draw_item(const Item& item, const Transform2D& layer_transform);
    // The exact pixels of each fill command of an item, and which of them are opaque.
    void _find_shapes(const std::vector<DrawCommand>& commands, const Transform2D& base, Color modulate);
    std::optional<PixelRows> _shape_of(const DrawCommand& c, const Transform2D& t) const;
    void _fill_shape(const PixelRows& shape, Color color);
    void _draw_command(const DrawCommand& c, const Transform2D& t, Color modulate);
    void _draw_texture(const DrawCommand& c, const Transform2D& t, Color modulate);
    void _draw_text(const DrawCommand& c, const Transform2D& t, Color modulate);
    void _fill_rect(const Rect2& r, const Transform2D& t, Color color);
    void _line(Vector2 a, Vector2 b, double width, Color color);
    void _polyline(const std::vector<Vector2>& points, const Transform2D& t, double width, Color color, bool closed);
    void _fill_polygon(const std::vector<Vector2>& points, const Transform2D& t, Color color);
    void _fill_rects(const std::vector<SDL_Rect>& rects, Color color);
    // A large blended fill done on the window's pixels; false when it is SDL's to do.
    bool _blend_on_surface(const std::vector<SDL_Rect>& rects, SDL_Color color);
    void _geometry(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, SDL_Texture* texture,
                   Color color);
    void _copy(SDL_Texture* texture, const Rect2& source, const Rect2& dest, bool flip_h, bool flip_v, double angle,
               Color color, bool opaque = false);

    SDL_Renderer* _sdl;
    ImageStore _images;
    TextureCache _textures;
    Fonts _fonts;
    TextCache _texts;
    Transform2D _view;
    Color _clear{0, 0, 0, 1};
    std::vector<Layer> _layers;
    SDL_Texture* _light_map = nullptr;
    Vector2i _light_map_size;
    Rect2 _screen;   // the picture's area, for skipping what falls outside
    Rect2 _visible;  // the screen, or the drawn item's clip within it
    // Of the item being drawn: each command's pixels when a fill has exact
    // ones, the opaque fills among them, and the command being drawn.
    std::vector<std::optional<PixelRows>> _shapes;
    std::vector<std::size_t> _opaque;
    std::size_t _current = 0;
    bool _software = false;  // SDL's software renderer, whose pixels the engine can reach
    Stats _stats;
};

}  // namespace engine
