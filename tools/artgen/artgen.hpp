#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/artgen/canvas.hpp"
#include "tools/artgen/saida.hpp"

namespace artgen {

constexpr int CELL = 48;  // the world's cell, in pixels

// Each part of the game's art, written under the game data folder.
// Returns the world's tile atlas, which the minimaps are drawn from.
engine::PixelBuffer gerar_tiles(Saida& saida);
// The prepared minimap picture of every map under `pasta_de_mapas` (the
// source tree's src/world/maps) that is drawn over the world's atlas.
void gerar_minimapas(Saida& saida, const engine::PixelBuffer& atlas, const std::filesystem::path& pasta_de_mapas);
void gerar_corpos(Saida& saida);
void gerar_itens(Saida& saida, const std::filesystem::path& pasta_de_dados);
void gerar_interface(Saida& saida);
void gerar_efeitos(Saida& saida);
void gerar_sons(Saida& saida);

// The animation set file of a sheet whose rows are named animations of
// `quadros` frames each, laid out by `gerar_corpos` and the effects.
struct LinhaDeAnimacao {
    const char* nome;
    int quadros;
    double fps;
    bool loop;
};
std::string animation_set_json(const std::string& texture, int frame_w, int frame_h,
                               const std::vector<LinhaDeAnimacao>& linhas);

}  // namespace artgen
