#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/ui/control.hpp"
#include "src/core/grid.hpp"

namespace engine {
struct PixelBuffer;
class TileMapLayer;
}  // namespace engine

// The HUD's small square map: the current map at a few screen pixels per
// cell, centred on the local player, with its gates, its villagers and a
// cross for the player; a click walks the player to the cell, the wheel
// zooms. It also makes the one picture of the map the game has (one pixel
// per cell, over the union of the cells the tile layers use), which the
// world map draws too, with the regions, gates, points and map name it
// keeps.
//
// A cell's colour is the average colour of the tile on the topmost layer
// that has an opaque one there, darkened when tiles block the cell; the art
// tool's prepared pictures follow the same rule, and one of exactly the
// area's size is used instead of painting. Maps above `PINTURA_NA_HORA_ATE`
// cells are painted a few rows per frame within `ORCAMENTO_DE_PINTURA_US`;
// a newer map, or the map's freeing, abandons that painting, whose picture
// is then never shown. A picture, once made, is never changed: a new map
// makes a new one, so a holder of the old one keeps a whole picture.
class MiniMap final : public engine::Control {
public:
    using Celula = engine::Vector2i;

    static constexpr const char* NOME = "MiniMap";
    static constexpr double LADO = 132.0;
    static constexpr double ZOOM = 3.0;
    static constexpr double ZOOM_MINIMO = 3.0;
    static constexpr double ZOOM_MAXIMO = 8.0;
    static constexpr double PASSO_DO_ZOOM = 1.0;
    static constexpr engine::Color COR_JOGADOR{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color COR_PORTAO{0.96f, 0.8f, 0.25f, 1.0f};
    static constexpr engine::Color COR_VAZIO{0.05f, 0.05f, 0.06f, 1.0f};
    static constexpr engine::Color COR_DOS_PONTOS = engine::Color::rgba8(0x72, 0xd8, 0xc1);
    static constexpr int64_t PINTURA_NA_HORA_ATE = 40000;
    static constexpr int64_t ORCAMENTO_DE_PINTURA_US = 5000;
    static constexpr const char* PASTA_PRE_PINTADOS = "assets/minimap/";
    // The same rule as the art tool's prepared pictures, so both look alike.
    static constexpr double ESCURECER_BLOQUEADA = 0.58;
    static constexpr int AMOSTRA = 4;  // every 4th pixel of a tile, across and down
    static constexpr const char* DICA = "TEXT_CLICK_TO_MOVE_MOUSE_WHEEL_TO_ZOOM";

    struct Ponto {
        Celula celula;
        std::string nome;
    };

    MiniMap();
    ~MiniMap() override;

    // Takes a map (or none) and the local player, and rebuilds everything
    // from the map: regions, points, gates, the name and the picture.
    void usar_mapa(engine::Node* mapa, engine::Node* jogador);
    // The name of the first region under the player, else the map's name.
    std::string regiao_atual() const;
    // The picture, one pixel per cell of `area_do_mapa`; none while there is
    // none yet (no map, no tiles, or a painting under way).
    std::shared_ptr<const engine::PixelBuffer> textura_do_mapa() const { return _imagem; }
    engine::Rect2i area_do_mapa() const { return _area; }
    // Draws the picture, if any, stretched over `destino` of `onde`.
    void desenhar_imagem_em(engine::CanvasItem& onde, const engine::Rect2& destino) const;
    const std::vector<Celula>& portoes() const { return _portoes; }
    double mudar_zoom(double passos);
    double zoom() const { return _zoom; }
    // The cell under a point of the surface; (0, 0) without a surface or zoom.
    Celula celula_no_pixel(engine::Vector2 pos) const;
    // Walks the player to the cell under that point; false when it does not.
    bool andar_ate_o_pixel(engine::Vector2 pos);
    // Where the art tool puts the map's prepared picture; "" when the map is
    // not the one the scene director loaded by path.
    static std::string caminho_pre_pintado(const engine::Node* mapa);
    // A prepared picture, taken only when it has exactly one pixel per cell
    // of `area`; none otherwise. It is read through `Imagens`, so a process
    // without decoded pictures paints instead.
    static std::shared_ptr<const engine::PixelBuffer> pre_pintada(const engine::PixelBuffer* pronta,
                                                                  engine::Rect2i area);
    // Whether a painting is still under way.
    bool pintando() const { return _pintura != nullptr; }
    int64_t geracao() const { return _geracao; }
    engine::Node* mapa() const { return _mapa.get(); }
    engine::Node* jogador() const { return _jogador.get(); }

    // The colour of one cell of the viewed map by the rule above, with the tile
    // colours cached in `cache`; transparent when no layer colours it.
    using Cache = std::map<std::pair<const void*, std::pair<int, int>>, engine::Color>;
    // A layer that paints, with the global cell its cell (0, 0) lies on.
    struct Camada {
        const engine::TileMapLayer* layer = nullptr;
        engine::Vector2i deslocamento;
    };
    // The map's tile layers, the one drawn on top first.
    static std::vector<Camada> camadas_de(const engine::Node* mapa);
    static engine::Color cor_da_celula(const Grid::Vista& vista, const std::vector<Camada>& camadas, Celula celula,
                                       Cache& cache);

    std::vector<Ponto> pontos_de_interesse;
    engine::Variant zonas = engine::Variant::array();
    std::string nome_do_mapa = "TEXT_MAP";

protected:
    void _draw() override;
    void _gui_input(const engine::InputEvent& event) override;

private:
    struct Pintura;

    void _process(double delta) override;
    void _ready() override;
    void _fazer_imagem();
    // Paints rows until the picture is done or the slice's budget is spent;
    // true when done.
    bool _pintar_linhas(Pintura& p, bool sem_limite);
    void _atualizar_nomes();
    engine::Vector2 _canto() const;
    void _publicar(std::shared_ptr<const engine::PixelBuffer> imagem);
    std::optional<Celula> _celula_do_jogador() const;

    engine::WeakRef<engine::Node> _mapa;
    engine::WeakRef<engine::Node> _jogador;
    double _zoom = ZOOM;
    int64_t _geracao = 0;
    engine::Rect2i _area;
    std::shared_ptr<const engine::PixelBuffer> _imagem;
    std::string _chave;
    std::vector<Celula> _portoes;
    Cache _cache;
    std::unique_ptr<Pintura> _pintura;
};
