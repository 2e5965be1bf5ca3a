/*
 * Builds a plate in local coordinates whose origin is the top of the text, and each frame sets it
 * at the owner's drawn position plus a height. _medir derives that height from the art and the
 * text metrics, _dispor lines up tag, name and level, _colocar_skull hangs the icon below them and
 * _draw paints the bar. The level label exists only after definir_jogador, and the code takes its
 * absence to mean a plain, single-label plate. Text setters do nothing before the name label is
 * made on entering the tree.
 */
#include "src/entities/components/name_plate.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/text_measure.hpp"
#include "src/combat/pvp_icons.hpp"
#include "src/core/grid.hpp"

using engine::Color;
using engine::Label2D;
using engine::Vector2;

namespace {

constexpr Color PRETO{0.0f, 0.0f, 0.0f, 1.0f};
constexpr double FOLGA_DO_SKULL = 2.0;
constexpr double BORDA_DA_BARRA = 1.0;

}  // namespace

NamePlate::NamePlate(std::string_view name) : engine::Node2D(name) {
    set_top_level(true);
    set_z_index(ORDEM);
    set_z_as_relative(false);
}

Color NamePlate::cor_da_vida(double fracao) {
    // The limits are exclusive: exactly 0.6 already takes the middle colour and exactly 0.3 the
    // last one.
    if (fracao > 0.6) {
        return {0.35f, 0.78f, 0.3f};
    }
    if (fracao > 0.3) {
        return {0.9f, 0.75f, 0.2f};
    }
    return {0.85f, 0.22f, 0.18f};
}

void NamePlate::_enter_tree() {
    // Following the body serves only a picture: a tree nobody draws has none.
    set_process(get_tree()->is_drawn());
    // The label survives leaving the tree, so entering again only measures anew.
    if (!_rotulo.get()) {
        _rotulo = _novo_rotulo("Nome", cor);
        _rotulo->set_align(Label2D::Align::CENTER);
    }
    _medir();
}

Label2D* NamePlate::_novo_rotulo(std::string_view nome, Color c) {
    auto* l = add_child(std::make_unique<Label2D>(nome));
    l->set_font_size(tamanho);
    l->set_color(c);
    l->set_outline(CONTORNO, PRETO);
    // The baseline one ascent down, so the text's top is the plate's origin.
    l->set_position({0.0, std::round(_medida().ascent(engine::FontFace::SANS, tamanho))});
    return l;
}

engine::TextMeasure& NamePlate::_medida() const {
    engine::SceneTree* tree = get_tree();
    if (auto* gui = tree ? dynamic_cast<engine::Gui*>(tree->get_first_node_in_group(engine::Gui::GROUP)) : nullptr) {
        return gui->text_measure();
    }
    // Stateless, so one shared instance serves every headless plate.
    static engine::ApproxTextMeasure aproximada;
    return aproximada;
}

double NamePlate::_largura(const Label2D* l) const {
    return l ? _medida().width(l->get_text(), engine::FontFace::SANS, l->get_font_size()) : 0.0;
}

void NamePlate::definir(const std::string& texto) {
    if (Label2D* r = _rotulo.get()) {
        r->set_text(texto);
        // A lone name is centred on x = 0, which undoes the left alignment and shift that _dispor
        // gives it.
        r->set_align(Label2D::Align::CENTER);
        r->set_position({0.0, r->get_position().y});
    }
}

void NamePlate::definir_jogador(const std::string& nome, int64_t nivel, const std::string& guild_tag) {
    Label2D* r = _rotulo.get();
    if (!r) {
        return;
    }
    if (!_level.get()) {
        _level = _novo_rotulo("Nivel", r->get_color());
        _tag = _novo_rotulo("Tag", COR_DA_TAG);
    }
    r->set_text(nome);
    _level->set_text("Lv " + std::to_string(nivel));
    _tag->set_text(guild_tag);
    // Visibility has to be settled before _dispor, which gives a hidden tag neither width nor gap.
    _tag->set_visible(!guild_tag.empty());
    _dispor();
}

void NamePlate::_dispor() {
    Label2D* r = _rotulo.get();
    Label2D* n = _level.get();
    Label2D* t = _tag.get();
    if (!r || !n || !t) {
        return;
    }
    const double tag = t->is_visible() ? _largura(t) : 0.0;
    const double folga = t->is_visible() ? FOLGA_DA_TAG : 0.0;
    const double nome = _largura(r);
    const double total = tag + folga + nome + FOLGA_DO_NIVEL + _largura(n);
    // With a tag of 20, a name of 40 and a level of 25, the total is 20 + 5 + 40 + 6 + 25 = 96.
    // The tag then starts at -48, the name at -23 and the level at 23.
    const double esquerda = -std::round(total / 2.0);
    const double y = r->get_position().y;
    for (Label2D* l : {r, n, t}) {
        l->set_align(Label2D::Align::LEFT);
    }
    t->set_position({esquerda, y});
    r->set_position({esquerda + tag + folga, y});
    n->set_position({esquerda + tag + folga + nome + FOLGA_DO_NIVEL, y});
    _colocar_skull();
}

void NamePlate::definir_vida(int64_t atual, int64_t maximo) {
    if (!mostrar_vida) {
        return;
    }
    // A maximum of zero or less counts as 1, which avoids a division by zero, and the clamp keeps
    // the bar inside its box: 30 of 120 gives 0.25, 150 of 120 gives 1.
    _fracao = std::clamp(static_cast<double>(atual) / static_cast<double>(std::max<int64_t>(1, maximo)), 0.0, 1.0);
    _tem_vida = true;
    queue_redraw();
}

void NamePlate::definir_skull(int kind) {
    // The kind starts at 0, so asking for 0 on a new plate creates no sprite.
    if (kind == _skull_kind) {
        return;
    }
    _skull_kind = kind;
    if (!_skull.get()) {
        auto* s = add_child(std::make_unique<engine::Sprite2D>("Skull"));
        s->set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
        _skull = s;
    }
    PvpIcons::aplicar(*_skull.get(), kind);
    _colocar_skull();
}

void NamePlate::_colocar_skull() {
    if (_skull.id() == 0) {
        return;  // never made: nothing to look up
    }
    engine::Sprite2D* s = _skull.get();
    Label2D* n = _level.get();
    if (!s || !n || !s->is_visible()) {
        return;
    }
    // Under the bar when there is one, else under the level's line.
    const double embaixo = mostrar_vida ? fundo()
                                        : n->get_position().y -
                                              _medida().ascent(engine::FontFace::SANS, n->get_font_size()) +
                                              _medida().line_height(engine::FontFace::SANS, n->get_font_size());
    const double centro_y = embaixo + FOLGA_DO_SKULL + PvpIcons::SKULL_SIZE.y / 2.0;
    const double centro_x = n->get_position().x + _largura(n) / 2.0;
    s->set_position({std::round(centro_x), std::round(centro_y)});
}

void NamePlate::estilo(Color nova_cor, int novo_tamanho) {
    cor = nova_cor;
    tamanho = novo_tamanho;
    const double y = std::round(_medida().ascent(engine::FontFace::SANS, tamanho));
    for (Label2D* l : {_rotulo.get(), _level.get()}) {
        if (l) {
            l->set_color(cor);
            l->set_font_size(tamanho);
            l->set_position({l->get_position().x, y});
        }
    }
    // The tag keeps its own colour and takes only the size and the baseline.
    if (Label2D* t = _tag.get()) {
        t->set_font_size(tamanho);
        t->set_position({t->get_position().x, y});
    }
    // A new font size changes every width, so the line is laid out again; _medir follows because
    // fundo depends on the size too.
    if (_level.get()) {
        _dispor();
    }
    _medir();
    queue_redraw();
}

void NamePlate::medir_por(engine::SpriteBase* sprite) {
    _arte = sprite;
    _medir();
}

double NamePlate::topo_da_barra() const {
    return _medida().line_height(engine::FontFace::SANS, tamanho) + CONTORNO + FOLGA_DA_BARRA;
}

double NamePlate::fundo() const {
    if (mostrar_vida) {
        // With a line height of 14, the bar starts at 14 + 5 + 2 = 21 and the plate ends at 21 + 4
        // + 1 = 26; without a bar it ends at 19.
        return topo_da_barra() + BARRA_ALTURA + BORDA_DA_BARRA;
    }
    return _medida().line_height(engine::FontFace::SANS, tamanho) + CONTORNO;
}

void NamePlate::_medir() {
    // Set first, so the early returns below leave the default height. Changes to elevacao or
    // mostrar_vida reach the height only when this runs again, through estilo, medir_por or
    // entering the tree.
    _altura = ALTURA_PADRAO - elevacao;
    engine::SpriteBase* arte = _arte.get();
    if (!arte) {
        return;
    }
    double h = 0.0;
    if (auto* a = dynamic_cast<engine::AnimatedSprite2D*>(arte)) {
        const auto& set = a->get_sprite_frames();
        // One fixed frame is measured, so the plate does not bob as the animation plays.
        h = set ? set->frame_region(set->first_animation_name(), 0).size.y : 0.0;
    } else if (auto* s = dynamic_cast<engine::Sprite2D*>(arte)) {
        h = s->is_region_enabled() ? s->get_region_rect().size.y : s->get_texture_size().y;
    }
    if (h <= 0.0) {
        return;
    }
    const double escala = arte->get_scale().y;
    const double meia = arte->is_centered() ? h * std::abs(escala) / 2.0 : 0.0;
    const double topo = arte->get_offset().y * escala - meia;
    // Y grows downwards. A centred frame 64 high, at scale 1 with offset -10, has its top at -42;
    // a plate 26 deep with a gap of 10 then sits at -78.
    _altura = topo - FOLGA - fundo() - elevacao;
}

void NamePlate::_process(double) {
    engine::Node* dono = get_parent();
    if (!dono) {
        return;
    }
    // Uses the drawn position instead of the logical one, which jumps a whole cell at the start of
    // a step.
    set_global_position(Grid::posicao_visual_de(dono) + Vector2{0.0, _altura});
    _colocar_skull();
}

void NamePlate::_draw() {
    if (!mostrar_vida || !_tem_vida) {
        return;
    }
    const engine::Rect2 caixa{{-BARRA_LARGURA / 2.0, topo_da_barra()}, {BARRA_LARGURA, BARRA_ALTURA}};
    const Vector2 borda{BORDA_DA_BARRA, BORDA_DA_BARRA};
    // The dark backing reaches one unit past the box on each side, 40 by 6 behind 38 by 4, and so
    // shows as a border.
    draw_rect({caixa.position - borda, caixa.size + borda * 2.0}, {0.0f, 0.0f, 0.0f, 0.85f});
    draw_rect(caixa, {0.16f, 0.05f, 0.05f, 0.9f});
    if (_fracao > 0.0) {
        draw_rect({caixa.position, {BARRA_LARGURA * _fracao, BARRA_ALTURA}}, cor_da_vida(_fracao));
    }
}
