#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

namespace engine {
class Area2D;
class Node;
class Node2D;
class StaticBody2D;
class TileMapLayer;
}  // namespace engine

// What the dungeon props share: their cells in their parent's coordinates,
// their tiles on the parent's "Objects" layer, their solid cells on the grid
// (owned by the prop, so they block every walker, route and line of sight
// and stop counting once the prop is freed), their physical blocks and
// interaction zones, and their notices to the local player.
class PecasDoMapa final {
public:
    using Celula = engine::Vector2i;

    static constexpr const char* CAMADA = "Objects";
    static constexpr Celula NENHUMA{0, 0};  // a tile value meaning "no tile"
    static constexpr int FONTE = 0;
    static constexpr int ALTERNATIVA_DE_TRANSICAO = 1;
    static constexpr const char* TRANSICAO = "TRANSITION";
    static constexpr double LADO = 48.0;
    static constexpr const char* ALCANCE = "Alcance";

    PecasDoMapa() = delete;

    // The prop's own cell: its position in its parent's coordinates over 48, floored.
    static Celula casa_de(const engine::Node2D& prop);
    // The centre of a cell of the prop's parent, in the prop's own coordinates.
    static engine::Vector2 centro_local(const engine::Node2D& prop, Celula c);
    // The world cell of a cell of the prop's parent, through the parent's transform.
    static Celula no_mundo(const engine::Node& prop, Celula c);
    static engine::TileMapLayer* camada(const engine::Node& prop);

    // Paints a tile at a cell of the parent; nothing for NENHUMA or without the layer.
    static void pintar(const engine::Node& prop, Celula c, Celula peca);
    // Paints an open tile: its alternative 1 when that alternative's "role"
    // is "TRANSITION", else the plain tile; NENHUMA erases the cell.
    static void pintar_aberta(const engine::Node& prop, Celula c, Celula peca);
    // Marks or clears a cell of the parent solid on the grid, owned by `prop`.
    static void solido(engine::Node& prop, Celula c, bool ativo);
    // Tells the route search the prop's map changed.
    static void esquecer_rotas(engine::Node& prop);

    // A static 48 × 48 block on the WORLD layer, detecting nothing.
    static std::unique_ptr<engine::StaticBody2D> bloco(std::string_view nome);
    // The interaction zone "Alcance": 48 × 48 on the INTERACTABLE layer,
    // detecting nothing and watching no bodies.
    static std::unique_ptr<engine::Area2D> alcance();

    // A notice for the local player: the key's English source, formatted
    // with `args`, on the event hub when there is one.
    static void avisar(const engine::Node& prop, std::string_view chave, const std::vector<engine::Variant>& args = {});
};
