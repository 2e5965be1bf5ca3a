// Draws and synthesises every picture and sound the game loads, into the
// game data folder of a build. Everything is made procedurally here, so
// nothing binary from elsewhere enters the tree. Files whose bytes did not
// change are left alone, so the build may run this every time.
//
//   quorim_artgen --out <game data folder> --data <data definitions folder> --maps <map scenes folder>
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "engine/os/files.hpp"
#include "tools/artgen/artgen.hpp"

namespace {

// The engine's default font and the faces the interface asks for by name,
// taken from the system's DejaVu fonts (fonts-dejavu-core) at build time.
void copiar_fontes(artgen::Saida& saida) {
    const std::filesystem::path pasta = "/usr/share/fonts/truetype/dejavu";
    const struct {
        const char* origem;
        const char* destino;
    } fontes[] = {
        {"DejaVuSans.ttf", "assets/fonts/DejaVuSans.ttf"},
        {"DejaVuSans-Bold.ttf", "assets/fonts/DejaVuSans-Bold.ttf"},
        {"DejaVuSans.ttf", "assets/fonts/AlegreyaSans-Regular.ttf"},
        {"DejaVuSans-Bold.ttf", "assets/fonts/AlegreyaSans-Bold.ttf"},
        {"DejaVuSerif-Bold.ttf", "assets/fonts/PirataOne-Regular.ttf"},
    };
    for (const auto& f : fontes) {
        if (const auto bytes = engine::files::read(pasta / f.origem)) {
            saida.file(f.destino, *bytes);
        } else {
            std::cerr << "artgen: " << (pasta / f.origem) << " missing (install fonts-dejavu-core)\n";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path saida_dir;
    std::filesystem::path dados;
    std::filesystem::path mapas;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            saida_dir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--data") == 0) {
            dados = argv[i + 1];
        } else if (std::strcmp(argv[i], "--maps") == 0) {
            mapas = argv[i + 1];
        }
    }
    if (saida_dir.empty()) {
        std::cerr << "usage: quorim_artgen --out <game data folder> [--data <data folder>] [--maps <map scenes folder>]\n";
        return 2;
    }
    artgen::Saida saida(saida_dir);
    const engine::PixelBuffer atlas = artgen::gerar_tiles(saida);
    artgen::gerar_minimapas(saida, atlas, mapas);
    artgen::gerar_corpos(saida);
    artgen::gerar_itens(saida, dados);
    artgen::gerar_interface(saida);
    artgen::gerar_efeitos(saida);
    artgen::gerar_sons(saida);
    copiar_fontes(saida);
    std::cout << "artgen: " << saida.written() << " written, " << saida.unchanged() << " unchanged";
    if (saida.failed() > 0) {
        std::cout << ", " << saida.failed() << " failed\n";
        return 1;
    }
    std::cout << "\n";
    return 0;
}
