/*
 * Loads the bytes of each face once and opens fonts from them on demand, one for each combination
 * of face, size and outline. The constructor fills the faces from the game files or the system and
 * starts SDL_ttf; `load_face` can later swap one face. Measuring goes through the same cache as
 * `get`, with outline 0. Open fonts keep reading from the stored bytes, so a face's bytes may
 * change only after its fonts are closed.
 */
#include "engine/render/fonts.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"

namespace engine {

namespace {

constexpr int MAX_SIZE = 512;
constexpr const char* FACE_FILES[Fonts::FACES] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                                   "DejaVuSerif-Bold.ttf"};
constexpr const char* GAME_FONTS = "assets/fonts/";
constexpr const char* SYSTEM_FONTS = "/usr/share/fonts";

// Tries the usual DejaVu directory before walking the whole font tree. The error code overloads
// don't throw: a missing directory or a failed step ends the walk, and the caller gets an empty
// path.
std::filesystem::path achar_fonte_do_sistema(const char* nome) {
    const std::filesystem::path comum = std::filesystem::path(SYSTEM_FONTS) / "truetype/dejavu" / nome;
    std::error_code ec;
    if (std::filesystem::exists(comum, ec)) {
        return comum;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(SYSTEM_FONTS, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == nome) {
            return it->path();
        }
    }
    return {};
}

}  // namespace

Fonts::Fonts(const GameFs& fs) : _fs(fs) {
    for (int face = 0; face < FACES; ++face) {
        const char* nome = FACE_FILES[face];
        if (auto bytes = fs.read(std::string(GAME_FONTS) + nome)) {
            _bytes[face] = std::move(*bytes);
        } else if (const auto caminho = achar_fonte_do_sistema(nome); !caminho.empty()) {
            _bytes[face] = files::read(caminho).value_or(std::string{});
        }
    }
    // The regular face decides whether text works at all, since it is the fallback for the others;
    // without it the library isn't even started.
    if (_bytes[0].empty()) {
        Log::warning("Render: no font found (install fonts-dejavu-core); text is not drawn");
        return;
    }
    if (TTF_Init() != 0) {
        Log::warning(std::string("Render: cannot start the font library: ") + TTF_GetError());
        // Emptying the regular face makes `is_loaded` false, so `get` returns null instead of
        // using a library that did not start.
        _bytes[0].clear();
        return;
    }
    _ttf_started = true;
}

bool Fonts::load_face(int face, std::string_view game_path) {
    if (face < 0 || face >= FACES) {
        return false;
    }
    std::string erro;
    std::optional<std::string> bytes = _fs.read(game_path, &erro);
    if (!bytes || bytes->empty()) {
        Log::warning("Render: font " + std::string(game_path) + " not read: " + erro);
        return false;
    }
    // The constructor leaves the library stopped when it finds no regular face, so a face loaded
    // later may have to start it.
    if (!_ttf_started) {
        if (TTF_Init() != 0) {
            Log::warning(std::string("Render: cannot start the font library: ") + TTF_GetError());
            return false;
        }
        _ttf_started = true;
    }
    {
        // A quick open proves the file is a font before the face is given up.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 hands the stream to SDL_ttf, which closes it even when opening fails.
        TTF_Font* prova = rw ? TTF_OpenFontRW(rw, 1, 12) : nullptr;
        if (!prova) {
            Log::warning("Render: font " + std::string(game_path) + " is not a font: " + TTF_GetError());
            return false;
        }
        TTF_CloseFont(prova);
    }
    // Fonts of this face still read from the old bytes, so they are closed before those bytes are
    // replaced. Null entries go too, which lets a size that failed before be tried with the new
    // file.
    for (auto it = _fonts.begin(); it != _fonts.end();) {
        if (std::get<0>(it->first) == face) {
            if (it->second) {
                TTF_CloseFont(it->second);
            }
            it = _fonts.erase(it);
        } else {
            ++it;
        }
    }
    _bytes[face] = std::move(*bytes);
    return true;
}

// Fonts must be closed before TTF_Quit, and the quit runs only if a start succeeded.
Fonts::~Fonts() {
    for (auto& [chave, f] : _fonts) {
        if (f) {
            TTF_CloseFont(f);
        }
    }
    if (_ttf_started) {
        TTF_Quit();
    }
}

TTF_Font* Fonts::get(int size, int outline, int face) {
    if (!is_loaded()) {
        return nullptr;
    }
    size = std::clamp(size, 1, MAX_SIZE);
    outline = std::clamp(outline, 0, MAX_SIZE);
    // The fallback is settled before the key is built, so a missing face shares the regular face's
    // entries: `get(600, 0, 3)` without face 3 looks up face 0, size 512, outline 0.
    if (face < 0 || face >= FACES || _bytes[face].empty()) {
        face = 0;
    }
    const auto chave = std::make_tuple(face, size, outline);
    if (auto it = _fonts.find(chave); it != _fonts.end()) {
        return it->second;
    }
    // The bytes stay with us for the fonts' lifetime; SDL only reads them.
    const std::string& bytes = _bytes[face];
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!f) {
        Log::warning(std::string("Render: cannot open the font: ") + TTF_GetError());
    } else {
        TTF_SetFontOutline(f, outline);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    // A failed open is cached as null, so the same request neither retries nor warns again.
    _fonts.emplace(chave, f);
    return f;
}

Vector2i Fonts::measure(std::string_view text, int size, int face) {
    TTF_Font* f = get(size, 0, face);
    // Empty text still has the font's line height, so an empty line keeps its place in a layout.
    if (!f || text.empty()) {
        return {0, f ? TTF_FontHeight(f) : 0};
    }
    int w = 0;
    int h = 0;
    // SDL_ttf needs a terminated string, which a view does not guarantee, hence the copy.
    TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    return {w, h};
}

int Fonts::ascent(int size, int face) {
    TTF_Font* f = get(size, 0, face);
    return f ? TTF_FontAscent(f) : 0;
}

int Fonts::line_height(int size, int face) {
    TTF_Font* f = get(size, 0, face);
    return f ? TTF_FontHeight(f) : 0;
}

}  // namespace engine
