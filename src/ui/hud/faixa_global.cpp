/*
 * Shows one banner for two kinds of event, a skull notice and a plain announcement, in the same
 * panel. `mostrar` picks the style, fills the texts, sets the width and hands over to `_tocar`,
 * which holds, fades and hides the panel and then calls `ao_esconder`. `_anuncio` remembers the
 * kind, because the width limit depends on it and is worked out again on each resize. A new event
 * replaces the one on show; there is no queue here.
 */
#include "src/ui/hud/faixa_global.hpp"

#include <algorithm>

#include "engine/core/tween.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr engine::Color MOLDURA_FUNDO = engine::Color::rgba8(0x21, 0x14, 0x17);
constexpr engine::Color MOLDURA_BORDA = engine::Color::rgba8(0xa8, 0x44, 0x4e);
constexpr double SOMBRA = 8.0;
constexpr double MARGEM = 14.0;
constexpr double ESPACO = 5.0;
constexpr int FONTE_DO_TITULO = 15;
constexpr int FONTE_DA_MENSAGEM = 13;
constexpr double LARGURA_MIN = 220.0;
constexpr double FOLGA = 24.0;

}  // namespace

FaixaGlobal::FaixaGlobal() : engine::Control(NOME) {
    set_anchor(engine::SIDE_LEFT, 0.0);
    set_anchor(engine::SIDE_RIGHT, 1.0);
    set_offset(engine::SIDE_TOP, TOPO);
    set_offset(engine::SIDE_BOTTOM, BASE);
    // The strip spans the parent's whole width, so it and its containers let the mouse through to
    // what lies beneath.
    set_mouse_filter(MouseFilter::IGNORE);
    auto centro = std::make_unique<engine::CenterContainer>();
    centro->set_anchors_preset(LayoutPreset::FULL_RECT);
    centro->set_mouse_filter(MouseFilter::IGNORE);
    auto faixa = std::make_unique<engine::PanelContainer>("Faixa");
    faixa->set_mouse_filter(MouseFilter::IGNORE);
    faixa->set_visible(false);
    auto coluna = std::make_unique<engine::VBoxContainer>();
    coluna->add_theme_constant_override("separation", ESPACO);
    coluna->set_mouse_filter(MouseFilter::IGNORE);
    auto titulo = UiKit::label("", FONTE_DO_TITULO, COR_DA_CAVEIRA);
    titulo->set_autowrap(true);
    _titulo = coluna->add_child(std::move(titulo));
    auto mensagem = std::make_unique<engine::RichLog>("Mensagem");
    mensagem->set_mouse_filter(MouseFilter::IGNORE);
    mensagem->add_theme_font_size_override("font_size", FONTE_DA_MENSAGEM);
    _mensagem = coluna->add_child(std::move(mensagem));
    // An announcement is one run in one colour, centred: a label that is
    // never translated shows it exactly as typed.
    auto texto = UiKit::label("", FONTE_DA_MENSAGEM, COR_DO_ANUNCIO);
    texto->set_auto_translate(false);
    texto->set_autowrap(true);
    texto->set_visible(false);
    _texto = coluna->add_child(std::move(texto));
    faixa->add_child(std::move(coluna));
    // Set only now, near the end of building; until then `_ajustar_largura` finds null and
    // returns.
    _faixa = centro->add_child(std::move(faixa));
    add_child(std::move(centro));
}

void FaixaGlobal::_ready() { _ajustar_largura(); }

// Cuts the sentence into runs that together give back its full text, in order. For "Bia has it"
// with "Bia" highlighted, the runs are "Bia" in its own colour and " has it" in the common one.
std::vector<engine::RichLog::Run> FaixaGlobal::compor(const std::string& frase, const std::vector<Destaque>& destaques,
                                                      engine::Color comum) {
    struct Trecho {
        std::size_t inicio;
        std::size_t fim;
        engine::Color cor;
    };
    std::vector<Trecho> trechos;
    for (const Destaque& d : destaques) {
        // An empty text would be found at position 0 and add a run with nothing in it.
        if (d.texto.empty()) {
            continue;
        }
        // Only the first occurrence is coloured. A highlight that the sentence does not contain is
        // left out.
        if (const std::size_t em = frase.find(d.texto); em != std::string::npos) {
            trechos.push_back({em, em + d.texto.size(), d.cor});
        }
    }
    // The loop below moves only forwards, so the pieces must be in order of position. Being
    // stable, the sort lets the highlight listed first win when two start together.
    std::stable_sort(trechos.begin(), trechos.end(), [](const Trecho& a, const Trecho& b) { return a.inicio < b.inicio; });
    std::vector<engine::RichLog::Run> runs;
    std::size_t cursor = 0;
    for (const Trecho& t : trechos) {
        // Where pieces overlap, the earlier one keeps the shared part: with 0–5 and 3–8, the
        // second colours only 5–8.
        const std::size_t inicio = std::max(cursor, t.inicio);
        if (inicio > cursor) {
            runs.push_back({frase.substr(cursor, inicio - cursor), comum, false});
        }
        cursor = inicio;
        // The piece lies wholly inside what is already written.
        if (t.fim <= inicio) {
            continue;
        }
        runs.push_back({frase.substr(inicio, t.fim - inicio), t.cor, true});
        cursor = t.fim;
    }
    if (cursor < frase.size()) {
        runs.push_back({frase.substr(cursor), comum, false});
    }
    return runs;
}

double FaixaGlobal::largura_minima(double limite, double largura_da_tela) {
    // With a limit of 400, a width of 300 gives 276, a width of 200 gives the floor of 220, and
    // 1000 gives 400. The limit is applied last, so it wins over the floor.
    return std::min(limite, std::max(LARGURA_MIN, largura_da_tela - FOLGA));
}

// Returns false for any other category and leaves the banner as it was. `duracao` may be null and
// is written only for an announcement.
bool FaixaGlobal::mostrar(const engine::Variant& evento, double* duracao) {
    const std::string categoria = engine::read_text(evento, "categoria");
    if (categoria == CAVEIRA_NEGRA) {
        // Has to be set before `_ajustar_largura`, which chooses the limit by it.
        _anuncio = false;
        _faixa->add_theme_stylebox_override("panel", [] {
            engine::StyleBox s = UiKit::panel_style(MOLDURA_FUNDO, MOLDURA_BORDA, 1, SOMBRA, UiKit::RADIUS_SLOT);
            s.set_content_margin_all(MARGEM);
            return s;
        }());
        _titulo->add_theme_color_override("font_color", UiKit::TEXT);
        _titulo->set_text(UiLocale::text("PK_BLACK_GLOBAL_TITLE"));
        const std::string nome = engine::read_text(evento, "player");
        const std::string frase = UiLocale::text("PK_BLACK_GLOBAL_MESSAGE", engine::Variant{{"player", nome}});
        // The log is reused, so the previous notice must go first.
        _mensagem->clear();
        // The highlights are searched for in the finished sentence, so a translation is free to
        // put the name and the skull in any order.
        _mensagem->add_paragraph(compor(frase, {{nome, COR_DO_NOME}, {UiLocale::text("PK_BLACK_SKULL_NAME"), COR_DA_CAVEIRA}},
                                        UiKit::TEXT));
        _mensagem->set_visible(true);
        _texto->set_visible(false);
        _ajustar_largura();
        _tocar(CAVEIRA_FICA, CAVEIRA_SOME);
        return true;
    }
    if (categoria != ANUNCIO) {
        return false;
    }
    _anuncio = true;
    // The panel is shared, so the frame a skull notice may have left is replaced by an empty box.
    _faixa->add_theme_stylebox_override("panel", engine::StyleBox::make_empty());
    _titulo->add_theme_color_override("font_color", COR_DO_ANUNCIO);
    _titulo->set_text(UiLocale::text("GLOBAL_ANNOUNCEMENT_TITLE"));
    _mensagem->set_visible(false);
    _texto->set_text(engine::read_text(evento, "text"));
    // Each branch shows one of the two message children and hides the other.
    _texto->set_visible(true);
    const double segundos = engine::read_real(evento, "duration", DURACAO_PADRAO);
    if (duracao) {
        *duracao = segundos;
    }
    _ajustar_largura();
    _tocar(segundos, ANUNCIO_SOME);
    return true;
}

bool FaixaGlobal::mostrando() const { return _faixa->is_visible(); }

void FaixaGlobal::_tocar(double fica, double some) {
    // The old sequence would otherwise go on to fade and hide the new message before its time.
    if (_tween) {
        _tween->kill();
    }
    // A fade cut short may have left the panel partly transparent.
    _faixa->set_opacity(1.0f);
    _faixa->set_visible(true);
    _tween = create_tween();
    // The steps run one after another: hold for `fica`, fade to 0 over `some`, then hide.
    _tween->tween_interval(fica);
    _tween->tween_property<double>(
        _faixa, [this] { return static_cast<double>(_faixa->get_opacity()); },
        [this](double a) { _faixa->set_opacity(static_cast<float>(a)); }, 0.0, some);
    _tween->tween_callback(
        [this] {
            // Hidden before the hook runs, so `mostrando` is already false inside it.
            _faixa->set_visible(false);
            if (ao_esconder) {
                ao_esconder();
            }
        },
        this);
}

void FaixaGlobal::_on_resized() { _ajustar_largura(); }

void FaixaGlobal::_ajustar_largura() {
    if (!_faixa) {
        return;  // still being built
    }
    // An announcement keeps its wider rule through a resize too.
    const double limite = _anuncio ? LARGURA_DO_ANUNCIO : LARGURA_DA_CAVEIRA;
    _faixa->set_custom_minimum_size({largura_minima(limite, get_size().x), 0.0});
}
