/*
 * Shared helpers that let props work in cells of their parent while the grid and the object layer
 * use their own. A cell goes to its centre point in the parent, then to a global point, then to a
 * world cell, and for painting on to the layer's cell. Painting, solidity and the lever's slab
 * test all rely on that one conversion.
 */
#include "src/world/props/pecas_do_mapa.hpp"

#include <cmath>

#include "engine/core/text_format.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/area_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "engine/world2d/static_body_2d.hpp"
#include "engine/world2d/tile_data.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set.hpp"
#include "engine/world2d/tile_set_atlas_source.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/rota.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/ui_locale.hpp"

using Celula = PecasDoMapa::Celula;

namespace {

engine::Vector2 centro_no_pai(Celula c) {
    return {(c.x + 0.5) * PecasDoMapa::LADO, (c.y + 0.5) * PecasDoMapa::LADO};
}

// A parent that is not a Node2D has no transform to apply, so the point is returned unchanged.
engine::Vector2 no_global(const engine::Node& prop, engine::Vector2 no_pai) {
    const auto* pai = dynamic_cast<const engine::Node2D*>(prop.get_parent());
    return pai ? pai->to_global(no_pai) : no_pai;
}

}  // namespace

Celula PecasDoMapa::casa_de(const engine::Node2D& prop) {
    const engine::Vector2 p = prop.get_position();
    // floor, not a plain cast: a position just left of the origin belongs to cell -1, where
    // truncation would give 0.
    return {static_cast<int>(std::floor(p.x / LADO)), static_cast<int>(std::floor(p.y / LADO))};
}

engine::Vector2 PecasDoMapa::centro_local(const engine::Node2D& prop, Celula c) {
    return prop.to_local(no_global(prop, centro_no_pai(c)));
}

Celula PecasDoMapa::no_mundo(const engine::Node& prop, Celula c) {
    // Converts the centre and not the corner, so a small rounding error cannot tip the result into
    // a neighbouring cell.
    return Grid::celula_de(no_global(prop, centro_no_pai(c)));
}

engine::TileMapLayer* PecasDoMapa::camada(const engine::Node& prop) {
    engine::Node* pai = prop.get_parent();
    return pai ? pai->get_node_as<engine::TileMapLayer>(CAMADA) : nullptr;
}

void PecasDoMapa::pintar(const engine::Node& prop, Celula c, Celula peca) {
    engine::TileMapLayer* objetos = camada(prop);
    // NENHUMA leaves the cell as it was here, while pintar_aberta erases it.
    if (!objetos || peca == NENHUMA) {
        return;
    }
    objetos->set_cell(Grid::casa_na_camada(*objetos, no_mundo(prop, c)), FONTE, peca);
}

void PecasDoMapa::pintar_aberta(const engine::Node& prop, Celula c, Celula peca) {
    engine::TileMapLayer* objetos = camada(prop);
    if (!objetos) {
        return;
    }
    const engine::Vector2i casa = Grid::casa_na_camada(*objetos, no_mundo(prop, c));
    if (peca == NENHUMA) {
        objetos->erase_cell(casa);
        return;
    }
    int alternativa = 0;
    const engine::TileSet* tiles = objetos->get_tile_set();
    const engine::TileSetAtlasSource* fonte = tiles ? tiles->get_source(FONTE) : nullptr;
    // The alternative is used only if it exists and its "role" equals TRANSICAO; otherwise the
    // base tile, alternative 0, is painted. Existence is checked first because the tile data is
    // dereferenced right after.
    if (fonte && fonte->has_alternative_tile(peca, ALTERNATIVA_DE_TRANSICAO)) {
        const engine::Variant& papel =
            fonte->get_tile_data(peca, ALTERNATIVA_DE_TRANSICAO)->get_custom_data("role");
        if (engine::as_text(papel).value_or("") == TRANSICAO) {
            alternativa = ALTERNATIVA_DE_TRANSICAO;
        }
    }
    objetos->set_cell(casa, FONTE, peca, alternativa);
}

void PecasDoMapa::solido(engine::Node& prop, Celula c, bool ativo) {
    Grid::definir_solido(Grid::mapa_de(&prop), no_mundo(prop, c), &prop, ativo);
}

void PecasDoMapa::esquecer_rotas(engine::Node& prop) {
    Rota::esquecer(Grid::mapa_de(&prop));
}

// Mask 0 means the block looks for nothing itself; others collide with it through the WORLD layer.
// The caller owns the result and must add it to the tree.
std::unique_ptr<engine::StaticBody2D> PecasDoMapa::bloco(std::string_view nome) {
    auto corpo = std::make_unique<engine::StaticBody2D>(nome);
    corpo->set_collision_layer(Const::WORLD);
    corpo->set_collision_mask(0);
    corpo->add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({LADO, LADO})));
    return corpo;
}

std::unique_ptr<engine::Area2D> PecasDoMapa::alcance() {
    auto zona = std::make_unique<engine::Area2D>(ALCANCE);
    zona->set_collision_layer(Const::INTERACTABLE);
    zona->set_collision_mask(0);
    // The area is there to be found on the INTERACTABLE layer, so it does no monitoring of its
    // own.
    zona->set_monitoring(false);
    zona->add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({LADO, LADO})));
    return zona;
}

void PecasDoMapa::avisar(const engine::Node& prop, std::string_view chave, const std::vector<engine::Variant>& args) {
    if (EventBus* bus = EventBus::de(prop)) {
        // Without arguments the text skips formatting, so a literal percent sign in it stays as
        // written.
        bus->aviso_pedido.emit(args.empty() ? UiLocale::source(chave)
                                            : engine::format_printf(UiLocale::source(chave), args));
    }
}
