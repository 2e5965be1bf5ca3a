/*
 * Decodes pictures into tightly packed RGBA buffers, saves such buffers as PNG, and answers how
 * opaque a picture or sprite is at a point. The store reads a picture on first request and keeps
 * the outcome by game path. Alpha queries go through that same cache: a sprite's local point
 * becomes a picture pixel, which is then looked up.
 */
#include "engine/render/image_store.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/sprite_base.hpp"

namespace engine {

namespace {

// Always returns false, so a bool function can report and fail in one statement; a null `erro`
// drops the reason.
bool falhar(std::string* erro, std::string motivo) {
    if (erro) {
        *erro = std::move(motivo);
    }
    return false;
}

}  // namespace

std::optional<PixelBuffer> decode_image(std::string_view bytes, std::string* erro) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream whether or not decoding succeeds.
    SDL_Surface* lida = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!lida) {
        falhar(erro, IMG_GetError());
        return std::nullopt;
    }
    // One conversion gives every format the same byte order, R, G, B, A, so the copy below needs
    // no cases.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(lida, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(lida);
    if (!rgba) {
        falhar(erro, SDL_GetError());
        return std::nullopt;
    }
    PixelBuffer p(rgba->w, rgba->h);
    const std::size_t linha = static_cast<std::size_t>(rgba->w) * 4;
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because a surface's pitch may include padding, while the
    // buffer's rows are exactly width times 4 bytes: 12 for a width of 3.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(p.rgba.data() + static_cast<std::size_t>(y) * linha,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, linha);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return p;
}

bool save_png(const PixelBuffer& image, const std::filesystem::path& path, std::string* erro) {
    if (image.width <= 0 || image.height <= 0) {
        return falhar(erro, "empty picture");
    }
    // SDL only reads the pixels here; the cast drops const for its C interface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return falhar(erro, SDL_GetError());
    }
    const int r = IMG_SavePNG(s, path.string().c_str());
    // The surface only borrows the pixels, so freeing it leaves `image` intact.
    SDL_FreeSurface(s);
    if (r != 0) {
        return falhar(erro, IMG_GetError());
    }
    return true;
}

ImageStore::ImageStore(const GameFs& fs) : _fs(fs) {}

const PixelBuffer* ImageStore::get(std::string_view game_path) {
    // An entry without a picture records an earlier failure and returns null at once.
    if (auto it = _images.find(game_path); it != _images.end()) {
        return it->second ? &*it->second : nullptr;
    }
    std::string motivo;
    std::optional<PixelBuffer> imagem;
    if (const std::optional<std::string> bytes = _fs.read(game_path, &motivo)) {
        imagem = decode_image(*bytes, &motivo);
    }
    if (!imagem) {
        Log::warning("Render: cannot read picture \"" + std::string(game_path) + "\": " + motivo);
    }
    // Failures are stored as well, so an unreadable picture is not read and warned about on each
    // call. The returned pointer refers to the cached entry, which the store owns.
    auto [it, novo] = _images.emplace(std::string(game_path), std::move(imagem));
    return it->second ? &*it->second : nullptr;
}

// An unreadable picture counts as fully transparent.
double ImageStore::alpha_at(std::string_view game_path, int x, int y) {
    const PixelBuffer* p = get(game_path);
    return p ? p->alpha_at(x, y) : 0.0;
}

double ImageStore::sprite_alpha_at(const SpriteBase& sprite, Vector2 local) {
    const Rect2 desenho = sprite.get_rect();
    const Rect2 regiao = sprite.shown_region();
    if (!desenho.has_point(local) || !regiao.has_area()) {
        return 0.0;
    }
    // The point becomes an offset from the drawn rectangle's corner, mirrored where the sprite is
    // flipped. With the rectangle at x -8, 16 wide, a flipped sprite's local x of -8 gives 16 - 0
    // = 16, which clamps to 15 in a region 16 wide; if that region starts at x 32, pixel 47 is
    // read. Offsets are not scaled, so one local unit is one picture pixel.
    double u = local.x - desenho.position.x;
    double v = local.y - desenho.position.y;
    if (sprite.is_flipped_h()) {
        u = desenho.size.x - u;
    }
    if (sprite.is_flipped_v()) {
        v = desenho.size.y - v;
    }
    // Rounded down, a point on the far edge after mirroring lands one past
    // the frame; it stays inside by clamping to the last pixel.
    const int x = std::min(static_cast<int>(std::floor(u)), static_cast<int>(regiao.size.x) - 1);
    const int y = std::min(static_cast<int>(std::floor(v)), static_cast<int>(regiao.size.y) - 1);
    return alpha_at(sprite.shown_texture(), static_cast<int>(regiao.position.x) + x,
                    static_cast<int>(regiao.position.y) + y);
}

}  // namespace engine
