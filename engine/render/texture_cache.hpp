#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/draw_command.hpp"
#include "engine/render/image_store.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// GPU textures of the renderer, made once per game path, and once per
// (picture, recolour) for outfits: the recolour is computed on the CPU from
// the decoded picture and its mask, since the SDL renderer has no shaders.
// Nothing is re-created per frame; `created_count` lets a caller check that.
class TextureCache final {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;  // every pixel at full opacity
    };

    TextureCache(SDL_Renderer* renderer, ImageStore& images);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null texture when the picture cannot be read.
    const Entry& get(std::string_view game_path);
    // The picture recoloured; the plain picture when the recolour is inactive
    // or its mask cannot be read.
    const Entry& get_recolored(std::string_view game_path, const Recolor& recolor);
    // A texture made from pixels in memory, kept under `key` (generated content, text).
    const Entry& put(const std::string& key, const PixelBuffer& pixels);
    // As `put` the first time a key is seen; later the texture made then.
    const Entry& get_or_put(const std::string& key, const PixelBuffer& pixels);

    uint64_t created_count() const { return _created; }
    ImageStore& images() { return _images; }

private:
    Entry _make(const PixelBuffer* pixels);

    SDL_Renderer* _renderer;
    ImageStore& _images;
    std::map<std::string, Entry, std::less<>> _entries;
    uint64_t _created = 0;
};

// An SDL texture of a picture in memory, or null with SDL's reason logged.
SDL_Texture* make_texture(SDL_Renderer* renderer, const PixelBuffer& pixels);

}  // namespace engine
