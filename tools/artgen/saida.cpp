/*
 * Encodes pictures as PNG in memory and writes files under the game data folder only when their
 * bytes differ from what is there. Saida::png encodes and hands over to Saida::file, which
 * compares, writes and counts. Encoding goes through an SDL stream whose callbacks append to a
 * std::string.
 */
#include "tools/artgen/saida.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <iostream>
#include <system_error>

#include "engine/os/files.hpp"

namespace artgen {

namespace {

size_t escrever(SDL_RWops* rw, const void* dados, size_t tamanho, size_t n) {
    auto* s = static_cast<std::string*>(rw->hidden.unknown.data1);
    s->append(static_cast<const char*>(dados), tamanho * n);
    return n;
}

Sint64 tamanho_de(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}

Sint64 buscar(SDL_RWops* rw, Sint64, int) {
    return tamanho_de(rw);  // only ever appended to
}

// Frees only the stream; the string belongs to encode_png.
int fechar(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::string encode_png(const engine::PixelBuffer& p) {
    std::string bytes;
    // The surface borrows the picture's pixels without copying them, so p has to outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height, 32,
                                                        p.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_RWops* rw = SDL_AllocRW();
    if (!s || !rw) {
        return {};
    }
    rw->hidden.unknown.data1 = &bytes;
    rw->write = escrever;
    rw->size = tamanho_de;
    rw->seek = buscar;
    rw->close = fechar;
    // The last argument makes SDL_image close the stream, which runs fechar; closing it here too
    // would free it twice.
    const int r = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    return r == 0 ? bytes : std::string{};
}

bool Saida::png(const std::string& game_path, const engine::PixelBuffer& p) {
    const std::string bytes = encode_png(p);
    if (bytes.empty()) {
        std::cerr << "artgen: cannot encode " << game_path << ": " << IMG_GetError() << "\n";
        ++_failed;
        return false;
    }
    return file(game_path, bytes);
}

bool Saida::file(const std::string& game_path, const std::string& bytes) {
    const std::filesystem::path destino = _raiz / game_path;
    // A file that cannot be read counts as changed and is written.
    if (const auto atual = engine::files::read(destino); atual && *atual == bytes) {
        ++_unchanged;
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(destino.parent_path(), ec);
    std::string erro;
    if (!engine::files::write_atomic(destino, bytes, &erro)) {
        std::cerr << "artgen: cannot write " << destino << ": " << erro << "\n";
        ++_failed;
        return false;
    }
    ++_written;
    return true;
}

}  // namespace artgen
