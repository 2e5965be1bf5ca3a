/*
 * Draws one line of speech as stacked text labels that follow a body and fade out. A call to
 * `mostrar` finds or creates the bubble under the player, and `_definir` resets its text, life and
 * labels. From then on `_process` moves it, counts the life down and queues the node for deletion
 * at zero.
 */
#include "src/ui/hud/fala_personagem.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/core/utf8.hpp"
#include "engine/render/label2d.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/text_measure.hpp"
#include "src/core/grid.hpp"
#include "src/entities/player/player.hpp"

namespace {

constexpr double VIDA_BASE = 3.0;
constexpr double VIDA_POR_CARACTERE = 0.045;
constexpr double VIDA_MINIMA = 4.0;
constexpr double VIDA_MAXIMA = 10.0;

engine::TextMeasure& medida(const engine::Node& no) {
    engine::SceneTree* tree = no.get_tree();
    if (auto* gui = tree ? dynamic_cast<engine::Gui*>(tree->get_first_node_in_group(engine::Gui::GROUP)) : nullptr) {
        return gui->text_measure();
    }
    // Stateless, so one shared instance serves every headless bubble.
    static engine::ApproxTextMeasure aproximada;
    return aproximada;
}

}  // namespace

FalaPersonagem::FalaPersonagem() : engine::Node2D(NOME) {
    // Top level means the parent's transform is not inherited, which is why `_seguir` has to copy
    // the body's position every frame.
    set_top_level(true);
    set_z_index(ORDEM);
    set_z_as_relative(false);
    set_unlit(true);  // or the night's light map would darken what is said
}

double FalaPersonagem::vida_de(std::size_t caracteres) {
    // Between the limits the time grows with length: 40 code points give 3 + 1.8 = 4.8 s. Up to 22
    // the floor of 4 s holds, and from 156 on the ceiling of 10 s does.
    return std::clamp(VIDA_BASE + VIDA_POR_CARACTERE * static_cast<double>(caracteres), VIDA_MINIMA, VIDA_MAXIMA);
}

void FalaPersonagem::mostrar(Player& corpo, const std::string& texto) {
    auto* fala = dynamic_cast<FalaPersonagem*>(corpo.get_node_or_null(NOME));
    if (!fala || fala->is_queued_for_deletion()) {
        if (fala) {
            fala->set_name("FalaQueSai");  // the leaving bubble gives up the name
        }
        fala = corpo.add_child(std::make_unique<FalaPersonagem>());
    }
    fala->_definir(texto);
}

std::vector<std::string> FalaPersonagem::linhas() const {
    return engine::wrap_text(_texto, LARGURA, medida(*this), engine::FontFace::SANS, FONTE);
}

void FalaPersonagem::_definir(const std::string& texto) {
    _texto = texto;
    _vida = vida_de(engine::utf8::length(texto));
    set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
    for (engine::Label2D* r : _rotulos) {
        r->queue_free();
    }
    _rotulos.clear();
    // Lines stack up from the box's bottom edge, centred on the body.
    const std::vector<std::string> partes = linhas();
    const double passo = medida(*this).line_height(engine::FontFace::SANS, FONTE);
    // The first line starts high enough for the last to land on -ACIMA: three lines with a step of
    // 15 sit at -87, -72 and -57.
    double base = -ACIMA - static_cast<double>(partes.size() - 1) * passo;
    for (const std::string& parte : partes) {
        auto* r = add_child(std::make_unique<engine::Label2D>("Linha"));
        r->set_text(parte);
        r->set_font_size(FONTE);
        r->set_color({1.0f, 1.0f, 1.0f, 1.0f});
        r->set_outline(CONTORNO);
        r->set_align(engine::Label2D::Align::CENTER);
        r->set_position({0.0, base});
        base += passo;
        _rotulos.push_back(r);
    }
    _seguir();
}

void FalaPersonagem::_seguir() {
    if (const engine::Node* corpo = get_parent()) {
        set_global_position(Grid::posicao_visual_de(corpo));
    }
}

void FalaPersonagem::_process(double delta) {
    _seguir();
    _vida -= delta;
    // Opacity is the remaining life cut to 0..1, so the bubble stays solid until its last second
    // and then fades linearly.
    set_modulate({1.0f, 1.0f, 1.0f, static_cast<float>(std::clamp(_vida, 0.0, 1.0))});
    if (_vida <= 0.0) {
        queue_free();
    }
}
