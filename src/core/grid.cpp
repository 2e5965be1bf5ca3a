/*
 * Answers questions about a world of square cells: where a point falls, who holds a cell, what
 * blocks it and whether sight passes. The state is one static set of tables keyed by map id:
 * bodies claim cells with `ocupar` and give them back with `liberar`, and blocking objects
 * register through `definir_solido`. `Vista` looks up a map's tables and layers once and then
 * answers for many cells; the one-cell functions build a temporary one. `livre` and `linha_livre`
 * combine these answers for movement and sight.
 */
#include "src/core/grid.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/cell_hash.hpp"
#include "engine/world2d/tile_data.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "src/core/caminhante.hpp"
#include "src/core/movimento.hpp"
#include "src/core/oculto.hpp"
#include "src/core/raiz_do_mapa.hpp"
#include "src/core/selective_solid.hpp"

using engine::Node;
using engine::ObjectId;
using engine::TileData;
using engine::TileMapLayer;
using engine::Vector2;
using engine::Vector2i;
using engine::WeakRef;

// One holder per cell, held weakly: an entry whose body is gone reads as null, and `ocupar` treats
// it as vacant.
struct Grid::Ocupacao {
    std::unordered_map<Celula, WeakRef<Node>, engine::CellHash> celulas;
};

// Several owners may block one cell. Each is keyed by its id, so registering twice counts once and
// the cell opens only when the last owner withdraws.
struct Grid::Solidos {
    std::unordered_map<Celula, std::unordered_map<ObjectId, WeakRef<Node>>, engine::CellHash> celulas;
};

struct Grid::Tabelas {
    struct Camadas {
        WeakRef<Node> mapa;
        int filhos = 0;
        std::vector<WeakRef<TileMapLayer>> lista;
    };

    std::unordered_map<ObjectId, Ocupacao> ocupacao;
    std::unordered_map<ObjectId, Solidos> solidos;
    std::unordered_map<ObjectId, Camadas> camadas;
    std::unordered_map<ObjectId, uint64_t> versoes;
    // Shared by all maps, so a version number is not handed out twice: changes to map A, map B and
    // A again give 1, 2 and 3.
    uint64_t ultima_versao = 0;
};

Grid::Tabelas Grid::_tabelas;

namespace {

// Floors rather than truncates, so half a tile left of the origin is cell -1, not 0. Not-a-number
// becomes 0, and the clamp comes before the cast because converting an out-of-range double to int
// is undefined.
int to_cell(double v) {
    const double c = std::floor(v / Grid::TILE);
    if (!(c == c)) {
        return 0;
    }
    return static_cast<int>(std::clamp(c, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// Conversions.

Grid::Celula Grid::celula_de(Vector2 ponto) {
    return {to_cell(ponto.x), to_cell(ponto.y)};
}

Vector2 Grid::centro_de(Celula c) {
    return {static_cast<double>(c.x) * TILE + TILE / 2.0, static_cast<double>(c.y) * TILE + TILE / 2.0};
}

// The larger of the two axis distances, so a diagonal step counts as one: (0, 0) to (3, -5) is 5.
// The differences are taken in 64 bits because two far int coordinates can overflow, and the
// result is capped at INT_MAX.
int Grid::distancia(Celula a, Celula b) {
    const int64_t dx = std::llabs(static_cast<int64_t>(b.x) - a.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(b.y) - a.y);
    return static_cast<int>(std::min<int64_t>(std::max(dx, dy), INT_MAX));
}

// Moves along the longer axis, and a tie goes horizontal, unlike `Direction::from_vector`: from
// (0, 0), (2, -2) gives (1, 0) and (1, -3) gives (0, -1).
Grid::Celula Grid::passo_cardeal_para(Celula de, Celula para) {
    const int64_t dx = static_cast<int64_t>(para.x) - de.x;
    const int64_t dy = static_cast<int64_t>(para.y) - de.y;
    if (dx == 0 && dy == 0) {
        return {0, 0};
    }
    if (std::llabs(dx) >= std::llabs(dy)) {
        return {dx > 0 ? 1 : -1, 0};
    }
    return {0, dy > 0 ? 1 : -1};
}

// Without a movement component the node's global position decides; a null node or one without a
// position gives (0, 0).
Grid::Celula Grid::celula_logica_de(const Node* node) {
    // The movement's reserved cell, so a body mid-step already holds its destination.
    if (const auto* m = dynamic_cast<const Movimento*>(movimento_de(node))) {
        return m->celula();
    }
    const auto* n2d = dynamic_cast<const engine::Node2D*>(node);
    return n2d ? celula_de(n2d->get_global_position()) : Celula{0, 0};
}

Vector2 Grid::posicao_visual_de(const Node* node) {
    // The movement's slide, so what is drawn and what is clicked agree.
    if (const auto* m = dynamic_cast<const Movimento*>(movimento_de(node))) {
        return m->posicao_visual();
    }
    const auto* n2d = dynamic_cast<const engine::Node2D*>(node);
    return n2d ? n2d->get_global_position() : Vector2{};
}

// Maps.

Node* Grid::movimento_de(const Node* node) {
    // A body's movement component is the child that offers the movement operations.
    if (!node) {
        return nullptr;
    }
    const int filhos = node->get_child_count();
    for (int i = 0; i < filhos; ++i) {
        Node* filho = node->get_child(i);
        if (dynamic_cast<Movimento*>(filho)) {
            return filho;
        }
    }
    return nullptr;
}

Node* Grid::mapa_ancestral(Node* node) {
    for (Node* n = node; n; n = n->get_parent()) {
        // A map root counts before it joins its group on entering the tree.
        if (n->is_in_group(Const::GROUP_MAP) || dynamic_cast<RaizDoMapa*>(n)) {
            return n;
        }
    }
    return nullptr;
}

Node* Grid::mapa_de(Node* node) {
    if (!node) {
        return nullptr;
    }
    // The movement's own map takes precedence over the node's place in the tree; the ancestors are
    // searched only when it has none.
    if (const auto* m = dynamic_cast<const Movimento*>(movimento_de(node))) {
        if (engine::Node* mapa = m->mapa()) {
            return mapa;
        }
    }
    return mapa_ancestral(node);
}

bool Grid::mesmo_mapa(Node* a, Node* b) {
    // Null shares a map with nothing, but two nodes that are both outside a map compare equal.
    return a && b && mapa_de(a) == mapa_de(b);
}

// Tries a direct child "Base", then the ground layer the map root offers, then a direct child
// "Ground". The parent checks keep a layer from elsewhere out.
TileMapLayer* Grid::chao_de(const Node* mapa) {
    if (!mapa) {
        return nullptr;
    }
    if (auto* base = mapa->get_node_as<TileMapLayer>("Base"); base && base->get_parent() == mapa) {
        return base;
    }
    if (const auto* raiz = dynamic_cast<const RaizDoMapa*>(mapa)) {
        if (TileMapLayer* campo = raiz->get_ground_layer()) {
            return campo;
        }
    }
    if (auto* ground = mapa->get_node_as<TileMapLayer>("Ground"); ground && ground->get_parent() == mapa) {
        return ground;
    }
    return nullptr;
}

Vector2i Grid::casa_na_camada(const TileMapLayer& layer, Celula c) {
    return layer.local_to_map(layer.to_local(centro_de(c)));
}

bool Grid::dentro_do_mapa(const Node* mapa, Celula c) {
    return Vista(mapa).dentro_do_mapa(c);
}

std::vector<TileMapLayer*> Grid::camadas_de(const Node* mapa) {
    if (!mapa) {
        return {};
    }
    const ObjectId chave = chave_de(mapa);
    auto it = _tabelas.camadas.find(chave);
    if (it != _tabelas.camadas.end()) {
        const Tabelas::Camadas& r = it->second;
        // The cached list is used only while the map is the same live node with the same number of
        // children and each listed layer is still its child. One failed check discards the entry
        // and rebuilds it below.
        bool valido = r.mapa.get() == mapa && r.filhos == mapa->get_child_count();
        std::vector<TileMapLayer*> lista;
        lista.reserve(r.lista.size());
        for (const WeakRef<TileMapLayer>& w : r.lista) {
            TileMapLayer* l = valido ? w.get() : nullptr;
            if (!l || l->get_parent() != mapa) {
                valido = false;
                break;
            }
            lista.push_back(l);
        }
        if (valido) {
            return lista;
        }
        _tabelas.camadas.erase(it);
    }
    Tabelas::Camadas novo;
    novo.mapa = const_cast<Node*>(mapa);
    novo.filhos = mapa->get_child_count();
    std::vector<TileMapLayer*> lista;
    for (int i = 0; i < mapa->get_child_count(); ++i) {
        if (auto* l = dynamic_cast<TileMapLayer*>(mapa->get_child(i))) {
            lista.push_back(l);
            novo.lista.emplace_back(l);
        }
    }
    _tabelas.camadas[chave] = std::move(novo);
    return lista;
}

// Occupancy.

Node* Grid::ocupante(const Node* mapa, Celula c) {
    return Vista(mapa).ocupante(c);
}

// Succeeds when the cell is vacant or already held by `body`. Cells claimed earlier are not
// released here; that is the caller's part. For an administrator hidden by `Oculto` it returns
// true without recording anything, so success does not mean `ocupante` will find the body.
bool Grid::ocupar(const Node* mapa, Celula c, Node* body) {
    if (!body) {
        return false;
    }
    if (Oculto::por_admin(body)) {
        // Invisible administrators walk through everyone and hold nothing.
        return true;
    }
    WeakRef<Node>& vaga = _tabelas.ocupacao[chave_de(mapa)].celulas[c];
    Node* atual = vaga.get();
    if (atual && atual != body) {
        return false;
    }
    vaga = body;
    return true;
}

void Grid::liberar(const Node* mapa, Celula c, const Node* body) {
    liberar_em(chave_de(mapa), c, body);
}

void Grid::liberar_em(ObjectId chave, Celula c, const Node* body) {
    if (!body) {
        return;
    }
    auto it = _tabelas.ocupacao.find(chave);
    if (it == _tabelas.ocupacao.end()) {
        return;
    }
    auto vaga = it->second.celulas.find(c);
    // Only the recorded holder can release the cell, so a late or repeated release does not evict
    // a body that has since claimed it.
    if (vaga != it->second.celulas.end() && vaga->second.id() == body->get_instance_id()) {
        it->second.celulas.erase(vaga);
    }
}

void Grid::esquecer_tudo(const Node* mapa) {
    const ObjectId chave = chave_de(mapa);
    _tabelas.ocupacao.erase(chave);
    _tabelas.solidos.erase(chave);
    _tabelas.camadas.erase(chave);
    // The version entry is not erased but raised, so whoever remembers an older number sees that
    // the solids changed.
    solidos_mudaram(mapa);
}

// Blocking.

bool Grid::tile_bloqueia(const TileMapLayer& layer, const TileData* data) {
    const engine::TileSet* ts = layer.get_tile_set();
    if (!data || !ts || !layer.is_collision_enabled()) {
        return false;
    }
    // One collision polygon on a physics layer that includes `Const::WORLD` is enough.
    // `Vista::_bloqueia` applies the same rule with a prepared mask, so change both together.
    for (int i = 0; i < ts->get_physics_layers_count(); ++i) {
        if ((ts->get_physics_layer_collision_layer(i) & Const::WORLD) != 0 && data->get_collision_polygons_count(i) > 0) {
            return true;
        }
    }
    return false;
}

bool Grid::bloqueada_por_tile(const Node* mapa, Celula c) {
    return Vista(mapa).bloqueada_por_tile(c);
}

void Grid::definir_solido(const Node* mapa, Celula c, Node* owner, bool ativo) {
    if (!owner) {
        return;
    }
    const ObjectId chave = chave_de(mapa);
    if (ativo) {
        _tabelas.solidos[chave].celulas[c][owner->get_instance_id()] = owner;
        solidos_mudaram(mapa);
        return;
    }
    auto it = _tabelas.solidos.find(chave);
    if (it == _tabelas.solidos.end()) {
        return;
    }
    auto cel = it->second.celulas.find(c);
    if (cel == it->second.celulas.end()) {
        return;
    }
    // Withdrawing raises the version only if the owner was registered here, while activating
    // raises it each time, even when repeated.
    if (cel->second.erase(owner->get_instance_id()) > 0) {
        solidos_mudaram(mapa);
    }
    // Emptied cells are dropped so that a map without solids has an empty table, which `Vista`
    // then skips.
    if (cel->second.empty()) {
        it->second.celulas.erase(cel);
    }
}

uint64_t Grid::versao_dos_solidos(const Node* mapa) {
    auto it = _tabelas.versoes.find(chave_de(mapa));
    return it == _tabelas.versoes.end() ? 0 : it->second;
}

void Grid::solidos_mudaram(const Node* mapa) {
    if (mapa) {
        _tabelas.versoes[chave_de(mapa)] = ++_tabelas.ultima_versao;
    }
}

bool Grid::bloqueada_por_objeto(const Node* mapa, Celula c, const Node* exceto) {
    return Vista(mapa).bloqueada_por_objeto(c, exceto);
}

bool Grid::livre(const Node* mapa, Celula c, const Node* quem) {
    // The walker's own veto comes first and holds even without a map or for a hidden
    // administrator.
    if (const auto* proprio = dynamic_cast<const Caminhante*>(quem); proprio && !proprio->pode_pisar(mapa, c)) {
        return false;
    }
    const Vista v(mapa);
    Node* outro = v.ocupante(c);
    // Hidden administrators pass through bodies, yet tiles and solid objects below still stop
    // them.
    if (outro && outro != quem && !Oculto::por_admin(quem)) {
        return false;
    }
    if (!mapa) {
        return true;
    }
    if (!v.dentro_do_mapa(c)) {
        return false;
    }
    return !v.bloqueada_por_tile(c) && !v.bloqueada_por_objeto(c, quem);
}

// Sight.

bool Grid::linha_livre(const Node* mapa, Celula de, Celula para, bool ignorar_destino) {
    if (!mapa) {
        return true;
    }
    const Vista v(mapa);
    // Bodies do not block sight, only tiles and solid objects. The starting cell is not tested.
    auto oculta = [&v](Celula c) { return v.bloqueada_por_tile(c) || v.bloqueada_por_objeto(c); };
    const int64_t dx = static_cast<int64_t>(para.x) - de.x;
    const int64_t dy = static_cast<int64_t>(para.y) - de.y;
    const int64_t nx = std::llabs(dx);
    const int64_t ny = std::llabs(dy);
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    Celula atual = de;
    int64_t ix = 0;
    int64_t iy = 0;
    while (ix < nx || iy < ny) {
        // Compares where the line next crosses a vertical and a horizontal cell edge, multiplied
        // out to stay in integers; negative means the vertical edge comes first, so step in x.
        // From (0, 0) to (2, 1), d is -1, 1 and -3, visiting (1, 0), (1, 1) and (2, 1).
        const int64_t d = (1 + 2 * ix) * ny - (1 + 2 * iy) * nx;
        if (d == 0) {
            // Exactly through a corner: both cells beside it must be clear.
            if (oculta({atual.x + sx, atual.y}) || oculta({atual.x, atual.y + sy})) {
                return false;
            }
            atual = {atual.x + sx, atual.y + sy};
            ++ix;
            ++iy;
        } else if (d < 0) {
            atual.x += sx;
            ++ix;
        } else {
            atual.y += sy;
            ++iy;
        }
        // Lets a target standing in a blocking cell be seen; the cells before it were already
        // tested.
        if (atual == para && ignorar_destino) {
            return true;
        }
        if (oculta(atual)) {
            return false;
        }
    }
    return true;
}

// Vista.

Grid::Vista::Vista(const Node* mapa) : _mapa(mapa) {
    // The pointers taken here lead into the static tables: `esquecer_tudo` on this map invalidates
    // them, and a table created or first filled later is not noticed. Keep a `Vista` only for a
    // short run of queries. Occupancy is looked up even for a null map.
    const ObjectId chave = chave_de(mapa);
    if (auto it = _tabelas.ocupacao.find(chave); it != _tabelas.ocupacao.end() && !it->second.celulas.empty()) {
        _ocupacao = &it->second;
    }
    if (auto it = _tabelas.solidos.find(chave); it != _tabelas.solidos.end() && !it->second.celulas.empty()) {
        _solidos = &it->second;
    }
    if (!mapa) {
        return;
    }
    for (TileMapLayer* l : camadas_de(mapa)) {
        _camadas.push_back(_resolver(*l));
    }
    if (TileMapLayer* chao = chao_de(mapa)) {
        _chao = _resolver(*chao);
    }
}

Grid::Vista::Camada Grid::Vista::_resolver(const TileMapLayer& layer) {
    Camada c;
    c.layer = &layer;
    c.para_local = layer.get_global_transform().affine_inverse();
    const engine::TileSet* ts = layer.get_tile_set();
    if (ts && layer.is_collision_enabled()) {
        // The mask has 32 bits, hence the limit on physics layers.
        for (int i = 0; i < std::min(ts->get_physics_layers_count(), 32); ++i) {
            if ((ts->get_physics_layer_collision_layer(i) & Const::WORLD) != 0) {
                c.fisicas_world |= 1u << i;
            }
        }
    }
    const Vector2 o = c.para_local.origin;
    // When the layer is neither rotated nor scaled, lies a whole number of tiles away and uses the
    // same tile size, converting a cell is just an addition. A layer placed three tiles to the
    // right has displacement -3, so cell 5 reads its column 2. The 1e9 bound keeps the casts
    // within int.
    const bool inteiro = std::fmod(o.x, TILE) == 0.0 && std::fmod(o.y, TILE) == 0.0 && std::abs(o.x) < 1e9 &&
                         std::abs(o.y) < 1e9;
    if (c.para_local.x == Vector2{1, 0} && c.para_local.y == Vector2{0, 1} && inteiro &&
        layer.get_tile_size() == Vector2i{TILE, TILE}) {
        c.direta = true;
        c.deslocamento = {static_cast<int>(o.x / TILE), static_cast<int>(o.y / TILE)};
    }
    return c;
}

Vector2i Grid::Vista::_casa(const Camada& c, Celula celula) {
    if (c.direta) {
        return {celula.x + c.deslocamento.x, celula.y + c.deslocamento.y};
    }
    return c.layer->local_to_map(c.para_local.xform(centro_de(celula)));
}

bool Grid::Vista::_bloqueia(const Camada& c, const TileData* data) {
    if (!data || c.fisicas_world == 0) {
        return false;
    }
    // Visits only the set bits, since `bits & (bits - 1)` clears the lowest: mask 1010 in binary
    // checks physics layers 1 and 3.
    for (uint32_t bits = c.fisicas_world; bits != 0; bits &= bits - 1) {
        if (data->get_collision_polygons_count(std::countr_zero(bits)) > 0) {
            return true;
        }
    }
    return false;
}

bool Grid::Vista::bloqueada_por_tile(Celula c) const {
    if (!_mapa) {
        return false;
    }
    // Holes, void and everything beyond the painted ground block.
    if (!_chao.layer || !_chao.layer->has_cell(_casa(_chao, c))) {
        return true;
    }
    for (const Camada& camada : _camadas) {
        if (camada.fisicas_world == 0) {
            continue;
        }
        const TileData* data = camada.layer->get_cell_tile_data(_casa(camada, c));
        // Remembers the last tile's answer for each layer, so even this const query writes to the
        // `Vista`.
        if (data != camada.ultimo) {
            camada.ultimo = data;
            camada.ultimo_bloqueia = _bloqueia(camada, data);
        }
        if (camada.ultimo_bloqueia) {
            return true;
        }
    }
    return false;
}

// Fills `saida` row by row with 1 for blocked and 0 for clear; it needs room for largura * altura
// entries. With a width of 4, offset (2, 1) is entry 6. The answers follow `bloqueada_por_tile`:
// no map blocks nothing, a map without ground blocks everything.
void Grid::Vista::bloqueadas_por_tile(Celula canto, int largura, int altura, int8_t* saida) const {
    const std::size_t n = static_cast<std::size_t>(std::max(largura, 0)) * static_cast<std::size_t>(std::max(altura, 0));
    if (!_mapa || !_chao.layer) {
        std::fill(saida, saida + n, static_cast<int8_t>(_mapa ? 1 : 0));
        return;
    }
    auto cada = [&](auto&& fazer) {
        std::size_t i = 0;
        for (int dy = 0; dy < altura; ++dy) {
            for (int dx = 0; dx < largura; ++dx, ++i) {
                fazer(i, Celula{canto.x + dx, canto.y + dy});
            }
        }
    };
    // The ground pass must come first: it writes every entry, and the layers below examine only
    // those still 0.
    cada([&](std::size_t i, Celula c) { saida[i] = _chao.layer->has_cell(_casa(_chao, c)) ? 0 : 1; });
    for (const Camada& camada : _camadas) {
        if (camada.fisicas_world == 0) {
            continue;
        }
        // Neighbouring cells mostly repeat a tile: its answer is kept.
        const TileData* ultimo = nullptr;
        // Agrees with the null `ultimo`: a leading run of cells without a tile must read as clear.
        bool bloqueia = false;
        cada([&](std::size_t i, Celula c) {
            if (saida[i] != 0) {
                return;
            }
            const TileData* data = camada.layer->get_cell_tile_data(_casa(camada, c));
            if (data != ultimo) {
                ultimo = data;
                bloqueia = _bloqueia(camada, data);
            }
            saida[i] = bloqueia ? 1 : 0;
        });
    }
}

bool Grid::Vista::bloqueada_por_objeto(Celula c, const Node* exceto) const {
    if (!_solidos) {
        return false;
    }
    auto it = _solidos->celulas.find(c);
    if (it == _solidos->celulas.end()) {
        return false;
    }
    for (const auto& [id, ref] : it->second) {
        Node* dono = ref.get();
        // Owners that are gone or about to be deleted no longer block, nor does the object being
        // asked about itself. A selective solid decides for `exceto`; one remaining owner is
        // enough to block.
        if (!dono || dono == exceto || dono->is_queued_for_deletion()) {
            continue;
        }
        if (const auto* seletivo = dynamic_cast<const SelectiveSolid*>(dono);
            seletivo && !seletivo->blocks_movement_for(exceto)) {
            continue;
        }
        return true;
    }
    return false;
}

Node* Grid::Vista::ocupante(Celula c) const {
    if (!_ocupacao) {
        return nullptr;
    }
    auto it = _ocupacao->celulas.find(c);
    return it == _ocupacao->celulas.end() ? nullptr : it->second.get();
}

bool Grid::Vista::dentro_do_mapa(Celula c) const {
    // Tests the rectangle around the painted ground, so a hole within it is inside the map
    // although `bloqueada_por_tile` blocks it. Without ground no cell is inside.
    return _chao.layer && _chao.layer->get_used_rect().has_point(_casa(_chao, c));
}
