/*
 * Turns a map's tile layers into a picture with one pixel per cell and draws it around the player,
 * under the markers. `usar_mapa` clears all state, gathers the markers and calls `_fazer_imagem`,
 * which takes a prepared picture, paints one at once, or leaves a `Pintura` that `_process`
 * advances by rows. Each finished picture goes through `_publicar`, which gives it a texture key
 * of its own. `_geracao` rises with each rebuild and ties a painting to the map it was started
 * for. Drawing and clicking both start from `_canto`, so a click lands on the cell seen under the
 * pointer.
 */
#include "src/ui/hud/mini_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/os.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set.hpp"
#include "src/core/grid.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/map_gate.hpp"

namespace {

constexpr engine::Color TRANSPARENTE{0.0f, 0.0f, 0.0f, 0.0f};
// Screen pixels, not cells: the points and the cross keep their size at every zoom.
constexpr double RAIO_DO_PONTO = 3.5;
constexpr double MIOLO_DO_PONTO = 2.0;
constexpr double BRACO_DA_CRUZ = 4.0;
constexpr engine::Color SOMBRA_DA_CRUZ{0.0f, 0.0f, 0.0f, 0.9f};

// The global cell a layer's cell (0, 0) lies on: layers are moved by whole cells.
engine::Vector2i deslocamento_de(const engine::TileMapLayer& layer) {
    return Grid::celula_de(layer.to_global(layer.map_to_local({0, 0})));
}

// The plain average of the sampled pixels, always opaque when there is one. With `AMOSTRA` at 4, a
// 32 by 32 region is read at 8 by 8 points, 64 samples instead of 1024.
engine::Color media_do_tile(const engine::PixelBuffer& atlas, const engine::Rect2i& regiao) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = regiao.position.y; y < regiao.end().y; y += MiniMap::AMOSTRA) {
        for (int x = regiao.position.x; x < regiao.end().x; x += MiniMap::AMOSTRA) {
            const engine::Color c = atlas.get_pixel(x, y);
            // Mostly transparent pixels stay out, so the colour stored behind a sprite's empty
            // parts does not tint the average.
            if (c.a >= 0.5f) {
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        }
    }
    // Nothing opaque was sampled. Besides avoiding a division by zero, the transparent result
    // tells `cor_da_celula` to look at the layer below.
    if (n == 0) {
        return TRANSPARENTE;
    }
    return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f};
}


void pixel(engine::PixelBuffer& imagem, int x, int y, engine::Color c) {
    // Rows follow one another, four bytes per pixel: in a picture 10 wide, (3, 2) starts at byte
    // (2 * 10 + 3) * 4 = 92. The caller keeps x and y inside the picture.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(imagem.width) +
                           static_cast<std::size_t>(x)) * 4;
    auto canal = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    imagem.rgba[i] = canal(c.r);
    imagem.rgba[i + 1] = canal(c.g);
    imagem.rgba[i + 2] = canal(c.b);
    imagem.rgba[i + 3] = canal(c.a);
}

}  // namespace

// A painting in progress: its generation, its map and the rows done so far.
struct MiniMap::Pintura {
    // The value of `_geracao` when the painting began; `_process` compares the two before painting
    // on.
    int64_t geracao = 0;
    engine::WeakRef<engine::Node> mapa;
    engine::Rect2i area;
    std::shared_ptr<engine::PixelBuffer> imagem;
    // The next row to paint, which is also the number of rows done.
    int linha = 0;
};

MiniMap::MiniMap() : engine::Control(NOME) {
    set_custom_minimum_size({LADO, LADO});
    // The picture is placed by its corner and is often larger than this square; unclipped, it
    // would spill over the rest of the HUD.
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::STOP);
    set_tooltip_text(DICA);
}

// Defined here because `Pintura` is complete only in this file, and destroying the `unique_ptr`
// needs the complete type.
MiniMap::~MiniMap() = default;

void MiniMap::_ready() {
    if (Settings* s = Settings::de(*this)) {
        // The names are kept as rendered text, so a change of language has to render them again.
        s->idioma_mudou.connect([this] { _atualizar_nomes(); }, this);
    }
}

std::vector<MiniMap::Camada> MiniMap::camadas_de(const engine::Node* mapa) {
    std::vector<Camada> camadas;
    for (const engine::TileMapLayer* layer : Grid::camadas_de(mapa)) {
        camadas.push_back({layer, deslocamento_de(*layer)});
    }
    // Topmost first lets `cor_da_celula` stop at the first layer that gives a colour.
    std::reverse(camadas.begin(), camadas.end());
    return camadas;
}

void MiniMap::usar_mapa(engine::Node* mapa, engine::Node* jogador) {
    _mapa = mapa;
    _jogador = jogador;
    _imagem.reset();
    _pintura.reset();
    _portoes.clear();
    pontos_de_interesse.clear();
    // The cache is keyed by the atlas's address, which another atlas may take once the old map is
    // freed, so it must not outlive the map.
    _cache.clear();
    zonas = engine::Variant::array();
    _area = {};
    if (!mapa) {
        // `_fazer_imagem` is not reached without a map, so the generation rises here instead.
        ++_geracao;
        queue_redraw();
        return;
    }
    if (const engine::Variant z = mapa->get_meta("zonas"); z.is_array()) {
        zonas = z;
    }
    // Only direct children are looked at; a villager or gate nested deeper gets no marker.
    for (engine::Node* filho : mapa->get_children()) {
        const auto* no2d = dynamic_cast<const engine::Node2D*>(filho);
        if (!no2d) {
            continue;
        }
        if (const auto* npc = dynamic_cast<const Npc*>(filho); npc && npc->data) {
            pontos_de_interesse.push_back({Grid::celula_de(no2d->get_global_position()), npc->display_name()});
        } else if (dynamic_cast<const MapGate*>(filho)) {
            _portoes.push_back(Grid::celula_de(no2d->get_global_position()));
        }
    }
    // Has to come after the loop, since it also renews the names of the points just gathered.
    _atualizar_nomes();
    _fazer_imagem();
    queue_redraw();
}

std::string MiniMap::caminho_pre_pintado(const engine::Node* mapa) {
    const SceneDirector* diretor = mapa ? SceneDirector::de(*mapa) : nullptr;
    // The path belongs to the director's current map, so for any other node it would name the
    // wrong picture.
    if (!diretor || diretor->current_map() != mapa || diretor->current_map_path().empty()) {
        return {};
    }
    std::string nome = diretor->current_map_path();
    std::replace(nome.begin(), nome.end(), '/', '_');
    // Drops the extension: "maps/vila/praca.tscn" ends as "maps_vila_praca" plus ".png". Slashes
    // are underscores by now, so an underscore after the last dot means the dot sits in a folder
    // name, as in "maps.v2/vila", and nothing is cut.
    if (const std::size_t ponto = nome.rfind('.'); ponto != std::string::npos && nome.find('_', ponto) == std::string::npos) {
        nome.erase(ponto);
    }
    return std::string(PASTA_PRE_PINTADOS) + nome + ".png";
}

// Relies on `_geracao` having risen for this rebuild. A generation publishes at most one picture,
// so a key never stands for two.
void MiniMap::_publicar(std::shared_ptr<const engine::PixelBuffer> imagem) {
    _imagem = std::move(imagem);
    // The renderer keeps a texture per key: each picture gets its own.
    _chave = "minimapa/" + std::to_string(get_instance_id()) + "/" + std::to_string(_geracao);
}

std::shared_ptr<const engine::PixelBuffer> MiniMap::pre_pintada(const engine::PixelBuffer* pronta, engine::Rect2i area) {
    if (!pronta || pronta->width != area.size.x || pronta->height != area.size.y) {
        return nullptr;
    }
    // A copy, so the published picture does not depend on how long the source buffer lives or
    // whether it changes.
    return std::make_shared<engine::PixelBuffer>(*pronta);
}

void MiniMap::_fazer_imagem() {
    ++_geracao;
    engine::Node* mapa = _mapa.get();
    engine::Rect2i area;
    bool alguma = false;
    for (const Camada& c : camadas_de(mapa)) {
        const engine::Rect2i usadas = c.layer->get_used_rect();
        if (!usadas.has_area()) {
            continue;
        }
        const engine::Rect2i global{usadas.position + c.deslocamento, usadas.size};
        // The first used layer replaces the empty starting rectangle; merging with that one could
        // stretch the area to cell (0, 0).
        area = alguma ? area.merge(global) : global;
        alguma = true;
    }
    if (!alguma) {
        return;
    }
    // Set before any picture exists, so clicks already find their cells while a large map is still
    // being painted.
    _area = area;
    if (const std::string caminho = caminho_pre_pintado(mapa); !caminho.empty()) {
        // Read through the game files directly: the picture is data the
        // interface only looks at, on a client and in a solo game alike.
        // Asked only when the file is there: a missing picture is no fault.
        engine::SceneTree* tree = get_tree();
        if (tree && tree->game_fs().exists(caminho)) {
            if (auto pronta = pre_pintada(Imagens::de(mapa, caminho), area)) {
                _publicar(std::move(pronta));
                return;
            }
        }
    }
    auto p = std::make_unique<Pintura>();
    p->geracao = _geracao;
    p->mapa = mapa;
    p->area = area;
    p->imagem = std::make_shared<engine::PixelBuffer>(area.size.x, area.size.y);
    // Multiplied in 64 bits so that a huge area cannot overflow. 200 by 200 cells is exactly 40000
    // and is painted now; 201 by 200 is left to `_process`.
    const int64_t celulas = static_cast<int64_t>(area.size.x) * area.size.y;
    if (celulas <= PINTURA_NA_HORA_ATE) {
        _pintar_linhas(*p, true);
        _publicar(std::move(p->imagem));
        return;
    }
    _pintura = std::move(p);
}

bool MiniMap::_pintar_linhas(Pintura& p, bool sem_limite) {
    const engine::Node* mapa = p.mapa.get();
    if (!mapa) {
        return false;
    }
    // Fetched again for every slice instead of being kept in `Pintura`, because a raw layer
    // pointer may not survive from one frame to the next.
    const std::vector<Camada> camadas = camadas_de(mapa);
    const Grid::Vista vista(mapa);
    engine::SceneTree* tree = get_tree();
    engine::Clock* relogio = tree ? &tree->os().clock() : nullptr;
    const int64_t inicio = relogio ? relogio->monotonic_us() : 0;
    while (p.linha < p.area.size.y) {
        const int y = p.linha;
        for (int x = 0; x < p.area.size.x; ++x) {
            const engine::Color c = cor_da_celula(vista, camadas, p.area.position + Celula{x, y}, _cache);
            pixel(*p.imagem, x, y, c.a > 0.0f ? c : COR_VAZIO);
        }
        // Counted before the clock is read, so every call finishes at least one row and a painting
        // ends even if a single row exceeds the budget. Without a tree there is no clock, and all
        // rows are done in one call.
        ++p.linha;
        if (!sem_limite && relogio && relogio->monotonic_us() - inicio >= ORCAMENTO_DE_PINTURA_US) {
            break;
        }
    }
    return p.linha >= p.area.size.y;
}

engine::Color MiniMap::cor_da_celula(const Grid::Vista& vista, const std::vector<Camada>& camadas, Celula celula,
                                     Cache& cache) {
    for (const Camada& camada : camadas) {
        const engine::TileMapLayer* layer = camada.layer;
        // From global to the layer's own cell: on a layer moved three cells right, global (5, 2)
        // is its cell (2, 2).
        const engine::Vector2i casa = celula - camada.deslocamento;
        const int fonte = layer->get_cell_source_id(casa);
        const engine::TileSet* ts = layer->get_tile_set();
        const engine::TileSetAtlasSource* atlas = fonte >= 0 && ts ? ts->get_source(fonte) : nullptr;
        if (!atlas) {
            continue;
        }
        const engine::Vector2i coords = layer->get_cell_atlas_coords(casa);
        // All cells showing the same tile of the same atlas share one average, so the pixels are
        // sampled once per tile rather than once per cell.
        const auto chave = std::make_pair(static_cast<const void*>(atlas), std::make_pair(coords.x, coords.y));
        engine::Color c = TRANSPARENTE;
        if (auto it = cache.find(chave); it != cache.end()) {
            c = it->second;
        } else if (const engine::PixelBuffer* imagem =
                       atlas->get_texture().empty() ? nullptr : Imagens::de(vista.mapa(), atlas->get_texture())) {
            c = media_do_tile(*imagem, atlas->get_tile_texture_region(coords));
            // A transparent average is cached too. A picture that could not be had is not, so a
            // later cell asks for it again.
            cache.emplace(chave, c);
        }
        if (c.a <= 0.0f) {
            continue;
        }
        // Darkened after the cache, which keeps the plain colour: the same tile may lie on a free
        // cell and a blocked one. A channel of 0.5 becomes 0.29.
        if (vista.bloqueada_por_tile(celula)) {
            const auto k = static_cast<float>(ESCURECER_BLOQUEADA);
            c = {c.r * k, c.g * k, c.b * k, c.a};
        }
        return c;
    }
    return TRANSPARENTE;
}

void MiniMap::_process(double delta) {
    (void)delta;
    if (_pintura) {
        Pintura& p = *_pintura;
        if (p.geracao != _geracao || !p.mapa.get()) {
            _pintura.reset();
        } else if (_pintar_linhas(p, false)) {
            // The picture is moved out, so the painting must be dropped right after and never
            // continued.
            _publicar(std::move(p.imagem));
            _pintura.reset();
            queue_redraw();
        }
    }
    if (_jogador.get()) {
        queue_redraw();  // the view follows the player without listening to it
    }
}

void MiniMap::_atualizar_nomes() {
    const engine::Node* mapa = _mapa.get();
    if (!mapa) {
        return;
    }
    const auto* gm = dynamic_cast<const GameMap*>(mapa);
    nome_do_mapa = UiLocale::render(gm ? gm->get_display_name() : mapa->get_name());
    // A point keeps no pointer to its villager and finds it again by cell. If nobody with data
    // stands there now, the old name stays; if two share the cell, the first child names it.
    for (Ponto& p : pontos_de_interesse) {
        for (engine::Node* filho : mapa->get_children()) {
            const auto* npc = dynamic_cast<const Npc*>(filho);
            if (npc && npc->data && Grid::celula_de(npc->get_global_position()) == p.celula) {
                p.nome = npc->display_name();
                break;
            }
        }
    }
    queue_redraw();
}

// Empty when there is no player, when it has been freed, or when it has no place in the 2D world.
std::optional<MiniMap::Celula> MiniMap::_celula_do_jogador() const {
    const auto* corpo = dynamic_cast<const engine::Node2D*>(_jogador.get());
    if (!corpo) {
        return std::nullopt;
    }
    return Grid::celula_de(corpo->get_global_position());
}

std::string MiniMap::regiao_atual() const {
    const std::optional<Celula> c = _celula_do_jogador();
    if (!c || !zonas.is_array()) {
        return nome_do_mapa;
    }
    for (const engine::Variant& z : zonas) {
        const engine::Rect2i r{{static_cast<int>(engine::read_int(z, "x")), static_cast<int>(engine::read_int(z, "y"))},
                               {static_cast<int>(engine::read_int(z, "w")), static_cast<int>(engine::read_int(z, "h"))}};
        if (r.has_point(*c)) {
            return UiLocale::render(engine::read_text(z, "nome"));
        }
    }
    return nome_do_mapa;
}

double MiniMap::mudar_zoom(double passos) {
    // At the limit the clamp gives the old value back: from 8, one step up asks for 9, stays at 8
    // and redraws nothing.
    const double novo = std::clamp(_zoom + passos * PASSO_DO_ZOOM, ZOOM_MINIMO, ZOOM_MAXIMO);
    if (novo != _zoom) {
        _zoom = novo;
        queue_redraw();
    }
    return _zoom;
}

// Where the picture's top left corner goes so that the centre of the player's cell falls in the
// middle of the square. At 132 wide and zoom 3, a player 10 cells from the area's left edge gives
// 66 - 10.5 * 3 = 34.5. Without a player the area's first cell is centred.
engine::Vector2 MiniMap::_canto() const {
    const Celula c = _celula_do_jogador().value_or(_area.position);
    const engine::Vector2 rel{c.x - _area.position.x + 0.5, c.y - _area.position.y + 0.5};
    return get_size() * 0.5 - rel * _zoom;
}

MiniMap::Celula MiniMap::celula_no_pixel(engine::Vector2 pos) const {
    if (!(get_size().x > 0 && get_size().y > 0) || _zoom <= 0.0) {
        return {};
    }
    const engine::Vector2 d = (pos - _canto()) / _zoom;
    // The inverse of `_canto`: with a corner at 34.5, x = 66 gives 10.5, cell 10. It needs floor,
    // since a cast alone would turn -0.4 into 0 and count a click just outside the map as its
    // first column.
    return _area.position + Celula{static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y))};
}

bool MiniMap::andar_ate_o_pixel(engine::Vector2 pos) {
    auto* corpo = dynamic_cast<Player*>(_jogador.get());
    if (!corpo) {
        return false;
    }
    const Celula c = celula_no_pixel(pos);
    if (!_area.has_point(c)) {
        return false;
    }
    PlayerInput* input = corpo->input();
    return input && input->andar_ate(Grid::centro_de(c));
}

void MiniMap::_gui_input(const engine::InputEvent& event) {
    if (event.type != engine::InputEvent::Type::MOUSE_BUTTON || !event.pressed) {
        return;
    }
    switch (event.button) {
        case engine::MouseButton::WHEEL_UP: mudar_zoom(1); break;
        case engine::MouseButton::WHEEL_DOWN: mudar_zoom(-1); break;
        case engine::MouseButton::LEFT: andar_ate_o_pixel(event.position); break;
        // Other buttons return without accepting the event. A left click is accepted even when it
        // starts no walk.
        default: return;
    }
    accept_event();
}

void MiniMap::desenhar_imagem_em(engine::CanvasItem& onde, const engine::Rect2& destino) const {
    if (_imagem) {
        onde.draw_pixels(_chave, _imagem, destino);
    }
}

void MiniMap::_draw() {
    const engine::Vector2 tamanho = get_size();
    draw_rect({{0, 0}, tamanho}, COR_VAZIO);
    // Until there is both a picture and a player, only the background shows.
    if (!_imagem || !_celula_do_jogador()) {
        return;
    }
    const engine::Vector2 canto = _canto();
    const engine::Vector2 area{static_cast<double>(_area.size.x), static_cast<double>(_area.size.y)};
    desenhar_imagem_em(*this, {canto, area * _zoom});
    auto no_mapa = [&](Celula c) {
        return canto + engine::Vector2{static_cast<double>(c.x - _area.position.x),
                                       static_cast<double>(c.y - _area.position.y)} * _zoom;
    };
    // Later drawings cover earlier ones: gates, then points, then the cross on top.
    for (const Celula& g : _portoes) {
        draw_rect({no_mapa(g), {_zoom, _zoom}}, COR_PORTAO);
    }
    for (const Ponto& p : pontos_de_interesse) {
        const engine::Vector2 centro = no_mapa(p.celula) + engine::Vector2{0.5, 0.5} * _zoom;
        draw_circle(centro, RAIO_DO_PONTO, {0, 0, 0, 1});
        draw_circle(centro, MIOLO_DO_PONTO, COR_DOS_PONTOS);
    }
    const engine::Vector2 meio{std::floor(tamanho.x / 2), std::floor(tamanho.y / 2)};
    // The wide dark pass goes first, so the thin light one leaves a rim that stays visible on
    // bright ground.
    for (const auto& [largura, cor] : {std::pair{2.0, SOMBRA_DA_CRUZ}, std::pair{1.0, COR_JOGADOR}}) {
        draw_line(meio - engine::Vector2{BRACO_DA_CRUZ, 0}, meio + engine::Vector2{BRACO_DA_CRUZ, 0}, cor, largura);
        draw_line(meio - engine::Vector2{0, BRACO_DA_CRUZ}, meio + engine::Vector2{0, BRACO_DA_CRUZ}, cor, largura);
    }
}
