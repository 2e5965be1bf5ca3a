#include "engine/render/fonts.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"

namespace engine {

namespace {

constexpr int MAX_SIZE = 512;
constexpr const char* SYSTEM_FONT_NAME = "DejaVuSans.ttf";
constexpr const char* SYSTEM_FONTS = "/usr/share/fonts";

std::filesystem::path achar_fonte_do_sistema() {
    const std::filesystem::path comum = std::filesystem::path(SYSTEM_FONTS) / "truetype/dejavu" / SYSTEM_FONT_NAME;
    std::error_code ec;
    if (std::filesystem::exists(comum, ec)) {
        return comum;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(SYSTEM_FONTS, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == SYSTEM_FONT_NAME) {
            return it->path();
        }
    }
    return {};
}

}  // namespace

Fonts::Fonts(const GameFs& fs) {
    if (auto bytes = fs.read(GAME_FONT)) {
        _bytes = std::move(*bytes);
    } else if (const auto caminho = achar_fonte_do_sistema(); !caminho.empty()) {
        _bytes = files::read(caminho).value_or(std::string{});
    }
    if (_bytes.empty()) {
        Log::warning("Render: no font found (install fonts-dejavu-core); text is not drawn");
        return;
    }
    if (TTF_Init() != 0) {
        Log::warning(std::string("Render: cannot start the font library: ") + TTF_GetError());
        _bytes.clear();
        return;
    }
    _ttf_started = true;
}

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

TTF_Font* Fonts::get(int size, int outline) {
    if (!is_loaded()) {
        return nullptr;
    }
    size = std::clamp(size, 1, MAX_SIZE);
    outline = std::clamp(outline, 0, MAX_SIZE);
    const auto chave = std::make_pair(size, outline);
    if (auto it = _fonts.find(chave); it != _fonts.end()) {
        return it->second;
    }
    // The bytes stay with us for the fonts' lifetime; SDL only reads them.
    SDL_RWops* rw = SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!f) {
        Log::warning(std::string("Render: cannot open the font: ") + TTF_GetError());
    } else {
        TTF_SetFontOutline(f, outline);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    _fonts.emplace(chave, f);
    return f;
}

Vector2i Fonts::measure(std::string_view text, int size) {
    TTF_Font* f = get(size);
    if (!f || text.empty()) {
        return {0, f ? TTF_FontHeight(f) : 0};
    }
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
    return {w, h};
}

int Fonts::ascent(int size) {
    TTF_Font* f = get(size);
    return f ? TTF_FontAscent(f) : 0;
}

}  // namespace engine
