#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"
#include "src/core/const.hpp"

namespace engine {
class TileData;
class TileMapLayer;
}  // namespace engine

// The world's square cells: conversions between points and cells, which map a
// node belongs to, one body per cell, solid objects that block cells, the
// terrain test, walkability and line of sight. A class of static operations
// with process-wide tables keyed by the map root's instance id (0 for none or
// a freed map). Nothing here reports an error: a missing map or node gives a
// neutral answer. Main thread only.
class Grid final {
    struct Ocupacao;
    struct Solidos;
    struct Tabelas;

public:
    using Celula = engine::Vector2i;

    // The terrain, tables and layers of one map, resolved once for a run of
    // many questions (a line walk, a route search). Valid while the map and
    // its layers stay as they are; build a new one after changing them.
    class Vista final {
    public:
        explicit Vista(const engine::Node* mapa);

        const engine::Node* mapa() const { return _mapa; }
        bool bloqueada_por_tile(Celula c) const;
        // The terrain test of the `largura` × `altura` cells from `canto`,
        // row by row into `saida`: 1 blocked, 0 free. Reads each layer in one
        // pass, where its cells lie together, and tests each run of one
        // painted tile once.
        void bloqueadas_por_tile(Celula canto, int largura, int altura, int8_t* saida) const;
        bool bloqueada_por_objeto(Celula c, const engine::Node* exceto = nullptr) const;
        engine::Node* ocupante(Celula c) const;
        bool dentro_do_mapa(Celula c) const;

    private:
        struct Camada {
            const engine::TileMapLayer* layer = nullptr;
            engine::Transform2D para_local;  // world to the layer's frame
            // The tile set's physics layers (below 32) whose bits hold WORLD;
            // none when the layer's collision is off.
            uint32_t fisicas_world = 0;
            // A layer of 48-pixel cells moved by whole cells maps global cells
            // by this offset, without the transform.
            bool direta = false;
            engine::Vector2i deslocamento;
            // Neighbouring cells mostly repeat a tile: the answer for the
            // last one asked is kept.
            mutable const engine::TileData* ultimo = nullptr;
            mutable bool ultimo_bloqueia = false;
        };
        static Camada _resolver(const engine::TileMapLayer& layer);
        static engine::Vector2i _casa(const Camada& c, Celula celula);
        static bool _bloqueia(const Camada& c, const engine::TileData* data);

        const engine::Node* _mapa;
        std::vector<Camada> _camadas;
        Camada _chao{};  // layer null without a ground layer
        const Ocupacao* _ocupacao = nullptr;
        const Solidos* _solidos = nullptr;
    };

    Grid() = delete;

    static constexpr int TILE = Const::TILE_SIZE;

    static constexpr Celula NORTE{0, -1};
    static constexpr Celula SUL{0, 1};
    static constexpr Celula OESTE{-1, 0};
    static constexpr Celula LESTE{1, 0};
    static constexpr Celula NOROESTE{-1, -1};
    static constexpr Celula NORDESTE{1, -1};
    static constexpr Celula SUDOESTE{-1, 1};
    static constexpr Celula SUDESTE{1, 1};
    static constexpr std::array<Celula, 4> CARDEAIS{NORTE, SUL, OESTE, LESTE};
    static constexpr std::array<Celula, 4> DIAGONAIS{NOROESTE, NORDESTE, SUDOESTE, SUDESTE};
    static constexpr std::array<Celula, 8> TODAS{NORTE, SUL, OESTE, LESTE, NOROESTE, NORDESTE, SUDOESTE, SUDESTE};

    // Conversions. Cells are global: negative points fall in negative cells.
    static Celula celula_de(engine::Vector2 ponto);
    static engine::Vector2 centro_de(Celula c);
    static int distancia(Celula a, Celula b);  // Chebyshev
    static Celula passo_cardeal_para(Celula de, Celula para);  // a tie goes to x
    static Celula celula_logica_de(const engine::Node* node);
    static engine::Vector2 posicao_visual_de(const engine::Node* node);

    // Which map a node is on.
    static engine::Node* movimento_de(const engine::Node* node);
    static engine::Node* mapa_ancestral(engine::Node* node);
    static engine::Node* mapa_de(engine::Node* node);
    static bool mesmo_mapa(engine::Node* a, engine::Node* b);
    static engine::ObjectId chave_de(const engine::Node* mapa) { return mapa ? mapa->get_instance_id() : 0; }
    static engine::TileMapLayer* chao_de(const engine::Node* mapa);
    // The layer's own cell under the centre of a global cell.
    static engine::Vector2i casa_na_camada(const engine::TileMapLayer& layer, Celula c);
    static bool dentro_do_mapa(const engine::Node* mapa, Celula c);
    // The map's direct children that are tile layers, in child order.
    static std::vector<engine::TileMapLayer*> camadas_de(const engine::Node* mapa);

    // Occupancy: one body per cell.
    static engine::Node* ocupante(const engine::Node* mapa, Celula c);
    static bool ocupar(const engine::Node* mapa, Celula c, engine::Node* body);
    static void liberar(const engine::Node* mapa, Celula c, const engine::Node* body);
    static void liberar_em(engine::ObjectId chave, Celula c, const engine::Node* body);
    // Drops the map's occupancy, solids and layer cache.
    static void esquecer_tudo(const engine::Node* mapa);

    // Blocking and walkability.
    static bool tile_bloqueia(const engine::TileMapLayer& layer, const engine::TileData* data);
    static bool bloqueada_por_tile(const engine::Node* mapa, Celula c);
    static void definir_solido(const engine::Node* mapa, Celula c, engine::Node* owner, bool ativo);
    static bool bloqueada_por_objeto(const engine::Node* mapa, Celula c, const engine::Node* exceto = nullptr);
    static bool livre(const engine::Node* mapa, Celula c, const engine::Node* quem = nullptr);
    // A stamp of the map's solid objects and terrain: it changes whenever a
    // solid is set or cleared and whenever a change is announced, and never
    // comes back, so a caller that kept one knows whether anything moved.
    static uint64_t versao_dos_solidos(const engine::Node* mapa);
    static void solidos_mudaram(const engine::Node* mapa);

    // Whether the straight line between the two cell centres is clear.
    static bool linha_livre(const engine::Node* mapa, Celula de, Celula para, bool ignorar_destino = false);

private:
    // Process-wide by design: every body of every map shares these tables.
    static Tabelas _tabelas;
};
