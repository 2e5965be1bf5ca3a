/*
 * Shows the hour as two labels, a tooltip and a painted disc. `mostrar` writes the texts and asks
 * for a redraw; the disc is painted later through its `draw` signal by `_desenhar_disco`, which
 * reads the hour again from `TimeOfDay`. No hour is stored here, so an hour passed to `mostrar`
 * that differs from the clock's changes the texts but not the disc.
 */
#include "src/ui/hud/day_clock.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr double SOMBRA = 6.0;
constexpr double ESPACO = 8.0;
constexpr int FONTE_DA_FASE = 12;
constexpr int FONTE_DA_HORA = 9;
// A fraction of the day: 0.001 of 24 hours is 0.024 h, about 86 seconds after midnight.
constexpr double SEM_SETOR = 0.001;
constexpr float OPACIDADE_DO_SETOR = 0.85f;
constexpr engine::Color FUNDO_DO_DISCO{0.0f, 0.0f, 0.0f, 0.45f};
constexpr engine::Color ARO{1.0f, 1.0f, 1.0f, 0.35f};

}  // namespace

DayClock::DayClock() : engine::PanelContainer(NOME) {
    set_custom_minimum_size({LADO, ALTURA});
    set_mouse_filter(MouseFilter::STOP);
    add_theme_stylebox_override("panel",
                                UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE, 1, SOMBRA, UiKit::RADIUS_SLOT));
    auto linha = std::make_unique<engine::HBoxContainer>();
    linha->set_alignment(engine::BoxContainer::Alignment::CENTER);
    linha->add_theme_constant_override("separation", ESPACO);
    linha->set_mouse_filter(MouseFilter::IGNORE);
    auto disco = std::make_unique<engine::Control>("Disco");
    // The diameter plus one pixel on each side, 24 in all, which leaves room for the rim's line.
    disco->set_custom_minimum_size({2 * RAIO + 2, 2 * RAIO + 2});
    disco->set_v_size_flags(SIZE_SHRINK_CENTER);
    disco->set_mouse_filter(MouseFilter::IGNORE);
    _disco = linha->add_child(std::move(disco));
    _disco->draw.connect([this] { _desenhar_disco(); }, this);
    auto coluna = std::make_unique<engine::VBoxContainer>();
    coluna->add_theme_constant_override("separation", 0);
    coluna->set_v_size_flags(SIZE_SHRINK_CENTER);
    coluna->set_mouse_filter(MouseFilter::IGNORE);
    _fase = coluna->add_child(UiKit::label("", FONTE_DA_FASE, UiKit::TEXT, false));
    _hora = coluna->add_child(UiKit::label("", FONTE_DA_HORA, UiKit::DIM, false));
    // Digits are no translation key.
    _hora->set_auto_translate(false);
    linha->add_child(std::move(coluna));
    add_child(std::move(linha));
}

void DayClock::_ready() {
    if (TimeOfDay* relogio = TimeOfDay::de(*this)) {
        relogio->hora_mudou.connect([this](double h) { mostrar(h); }, this);
    }
    if (Settings* s = Settings::de(*this)) {
        s->idioma_mudou.connect([this] { mostrar(_hora_atual()); }, this);
    }
    // The signals only report changes, so without this first call the labels would stay blank
    // until the next one.
    mostrar(_hora_atual());
}

double DayClock::_hora_atual() const {
    const TimeOfDay* relogio = TimeOfDay::de(*this);
    // Without a clock in the tree the starting hour is shown.
    return relogio ? relogio->hora() : TimeOfDay::HORA_INICIAL;
}

engine::Color DayClock::cor_de(TimeOfDay::Fase fase) {
    switch (fase) {
        case TimeOfDay::Fase::MANHA: return MANHA;
        case TimeOfDay::Fase::TARDE: return TARDE;
        case TimeOfDay::Fase::NOITE: return NOITE;
    }
    // Reached only by a value outside the enumeration.
    return NOITE;
}

std::string DayClock::texto_da_hora(double h) {
    const int horas = static_cast<int>(std::floor(h));
    // For 13.999 the rest is 0.999 × 60 = 59.94, cut to 59, so the text is "13:59"; rounding would
    // give "13:60".
    const int minutos = static_cast<int>(std::floor((h - horas) * 60.0));
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d:%02d", horas, minutos);
    return texto;
}

int DayClock::passos_do_setor(double h) {
    const double fracao = h / TimeOfDay::HORAS_DO_DIA;
    if (fracao <= SEM_SETOR) {
        return 0;
    }
    // At 6 h the fraction is 0.25 and gives 12 steps. At 1 h it would be about 2, which is raised
    // to 3 so that a thin sector still has a curved edge.
    return std::max(3, static_cast<int>(std::floor(fracao * PASSOS_POR_VOLTA)));
}

void DayClock::mostrar(double h) {
    const TimeOfDay::Fase fase = TimeOfDay::fase_de(h);
    const std::string nome = TimeOfDay::rotulo(fase);
    _fase->set_text(nome);
    _fase->add_theme_color_override("font_color", cor_de(fase));
    const std::string hora = texto_da_hora(h);
    _hora->set_text(hora);
    set_tooltip_text(UiLocale::render(nome) + "   " + hora);
    _disco->queue_redraw();
}

void DayClock::_desenhar_disco() {
    const double h = _hora_atual();
    const engine::Vector2 centro = _disco->get_size() * 0.5;
    _disco->draw_circle(centro, RAIO, FUNDO_DO_DISCO);
    auto no_aro = [&](double fracao) {
        const double angulo = fracao * 2.0 * std::numbers::pi;
        // Screen y grows downwards, so the minus puts fraction 0 at the top. A fraction of 0.25
        // gives (1, 0), which is 3 o'clock, hence clockwise.
        return centro + engine::Vector2{std::sin(angulo), -std::cos(angulo)} * RAIO;
    };
    if (const int passos = passos_do_setor(h); passos > 0) {
        const double fracao = h / TimeOfDay::HORAS_DO_DIA;
        // The centre comes first, then one rim point more than there are steps: 14 points at 6 h.
        std::vector<engine::Vector2> setor{centro};
        for (int i = 0; i <= passos; ++i) {
            setor.push_back(no_aro(fracao * i / passos));
        }
        engine::Color cor = cor_de(TimeOfDay::fase_de(h));
        cor.a = OPACIDADE_DO_SETOR;
        _disco->draw_polygon(setor, cor);
    }
    std::vector<engine::Vector2> aro;
    // The last point falls on the first again, which closes the ring.
    for (int i = 0; i <= SEGMENTOS_DO_ARO; ++i) {
        aro.push_back(no_aro(static_cast<double>(i) / SEGMENTOS_DO_ARO));
    }
    _disco->draw_polyline(aro, ARO, 1.0);
}
