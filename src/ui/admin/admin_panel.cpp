/*
 * Builds the administration window and turns its inputs into requests. The frame is built once,
 * while `show_page` empties and refills the page column and `_values`, the list that ties each
 * request key to its control. A button calls `submit`, which merges the target, the page's inputs
 * and the button's own entries, stores the result in `_last_request` and sends it through the
 * client. Answers return through `open`, which replaces the catalog, or `response`, which prints
 * them or asks for confirmation; confirming sends `_last_request` again.
 */
#include "src/ui/admin/admin_panel.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/core/utf8.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/flow_container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/core/acoes.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/admin/admin_client.hpp"

using engine::Variant;

namespace {

// The window fills the screen but this margin, up to a size that keeps the
// pages readable on a large screen.
constexpr double MARGEM_DA_TELA = 16.0;
constexpr double LARGURA_MAXIMA = 1040.0;
constexpr double ALTURA_MAXIMA = 680.0;
constexpr double LARGURA_DO_ROTULO = 250.0;
constexpr double LARGURA_DO_DIALOGO = 420.0;
constexpr double BOTAO_DO_MENU = 28.0;
constexpr int TAMANHO_DO_TITULO = 18;
constexpr int TAMANHO_DO_ROTULO = 14;
constexpr double BORDA_DA_JANELA = 2.0;
constexpr double SOMBRA_DA_JANELA = 6.0;

// Keys an answer carries for the machinery, not for the administrator.
constexpr std::array<std::string_view, 3> FORA_DA_IMPRESSAO = {"o_que", "command_request", "ok"};

// The order of both lists is part of the request: `submit` sends the index of the selected entry,
// not its text. Choosing RED sends 3, so inserting or moving an entry changes what the later ones
// mean.
const std::vector<std::string> SKILLS = {"Melee", "Distance", "Magic", "Defense"};
const std::vector<std::string> SKULLS = {"NONE", "WHITE", "YELLOW", "RED", "BLACK", "GREEN"};
// Each entry serves both as button text and as the "mode" value that is sent, so it cannot be
// reworded for display alone.
constexpr std::array<const char*, 3> MODOS = {"set", "add", "remove"};
constexpr std::array<int64_t, 3> PASSOS = {1, 10, 100};

// "entity_id" → "Entity Id".
std::string titulo_da_chave(std::string_view chave) {
    std::string out(chave);
    bool inicio = true;
    for (char& c : out) {
        if (c == '_') {
            c = ' ';
        }
        // The cast keeps bytes above 127 from reaching toupper and tolower as negative values,
        // which is undefined. The conversion goes byte by byte and so only suits plain ASCII keys.
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(inicio ? std::toupper(u) : std::tolower(u));
        inicio = c == ' ';
    }
    return out;
}

std::string em_maiusculas(std::string_view texto) { return engine::utf8::to_upper(texto); }

// Takes `no` out of its parent at once and frees it at the end of the frame.
void soltar(engine::Node& no) {
    // Read before the removal, since a detached node no longer has a tree to ask.
    engine::SceneTree* tree = no.get_tree();
    engine::Node* pai = no.get_parent();
    if (!pai) {
        return;
    }
    std::unique_ptr<engine::Node> solto = pai->remove_child(&no);
    // The tree takes ownership until the end of the frame. Without a tree, `solto` still owns the
    // node and frees it when this function returns.
    if (tree) {
        tree->free_at_end_of_frame(std::move(solto));
    }
}

}  // namespace

AdminPanel::AdminPanel(AdminClient& client) : PanelContainer(NOME), _client(&client) {
    // The controls are built here, before the panel enters a tree, so `open` and `show_page` can
    // fill them from the start. The input connection and the dialog need the tree and wait for
    // `_enter_tree`.
    add_to_group(GRUPO_QUE_BLOQUEIA);
    _montar();
}

// --- printing

std::string AdminPanel::pretty(const Variant& value) {
    // Each field becomes a titled line, and values are printed by recursion, so the skipped keys
    // are skipped at every depth. {"level": 3, "online": true} gives "Level: 3" and "Online: Sim"
    // on two lines. A nested object starts on the line of its own title.
    if (value.is_object()) {
        std::string out;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (std::find(FORA_DA_IMPRESSAO.begin(), FORA_DA_IMPRESSAO.end(), it.key()) != FORA_DA_IMPRESSAO.end()) {
                continue;
            }
            if (!out.empty()) {
                out += '\n';
            }
            out += titulo_da_chave(it.key()) + ": " + pretty(it.value());
        }
        return out;
    }
    if (value.is_array()) {
        std::string out;
        bool primeiro = true;
        for (const Variant& elemento : value) {
            // The separator goes between elements only, so a list of one prints like the element
            // alone and an empty list prints nothing.
            if (!primeiro) {
                out += '\n';
                out += LINHA_DE_ARRAY;
                out += '\n';
            }
            primeiro = false;
            out += pretty(elemento);
        }
        return out;
    }
    // The type is tested before the conversion, so a number such as 1 never prints as "Sim" and a
    // text is never read as a truth value.
    if (const std::optional<bool> b = value.is_boolean() ? engine::as_bool(value) : std::nullopt) {
        return *b ? "Sim" : "Não";
    }
    if (const std::optional<std::string> t = value.is_string() ? engine::as_text(value) : std::nullopt) {
        return *t;
    }
    // The key's title is still printed by the caller, followed by nothing, instead of the word
    // null.
    if (value.is_null()) {
        return {};
    }
    return value.dump();
}

std::optional<int64_t> AdminPanel::inteiro(std::string_view texto) {
    std::string_view t = engine::utf8::trim(texto);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        // std::from_chars takes a minus but no plus, so one plus is removed by hand. Without this
        // test "+-5" would then be read as -5. "+5" gives 5, "-5" gives -5, and "++5" fails in the
        // parser.
        if (!t.empty() && t.front() == '-') {
            return std::nullopt;
        }
    }
    int64_t n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size()) {
        return std::nullopt;  // not a number, trailing text, or beyond 64 bits
    }
    return n;
}

// --- the window

namespace {

// A control made by the kit, which translates what it shows: these texts
// are the panel's own Portuguese or the server's, shown as they are.
template <class T>
T* sem_traducao(T* c) {
    c->set_auto_translate(false);
    return c;
}

}  // namespace

// Runs once, from the constructor. Later code reaches the title, target field, page column and
// output through the references kept here. Only the content of `_pagina` is replaced afterwards,
// so the target name and the last output survive a change of page.
void AdminPanel::_montar() {
    set_theme(UiKit::game_theme());
    engine::StyleBox estilo = UiKit::panel_style(UiKit::PANEL, UiKit::GOLD, BORDA_DA_JANELA, SOMBRA_DA_JANELA);
    estilo.set_content_margin_all(UiKit::SPACE_MD);
    add_theme_stylebox_override("panel", estilo);

    auto* raiz = add_child(std::make_unique<engine::VBoxContainer>("Raiz"));
    raiz->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto* topo = raiz->add_child(std::make_unique<engine::HBoxContainer>("Topo"));
    auto* titulo = sem_traducao(topo->add_child(UiKit::label(TITULO, TAMANHO_DO_TITULO, UiKit::GOLD, false)));
    titulo->set_name("Titulo");
    titulo->add_theme_font_override("font", UiKit::BOLD);
    titulo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    titulo->set_vertical_alignment(engine::Label::VAlign::CENTER);
    _titulo = titulo;
    topo->add_child(UiKit::botao_fechar([this] { hide(); }));
    raiz->add_child(UiKit::rule());

    auto* corpo = raiz->add_child(std::make_unique<engine::HBoxContainer>("Corpo"));
    corpo->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    corpo->add_theme_constant_override("separation", UiKit::SPACE_MD);
    auto* menu = corpo->add_child(std::make_unique<engine::VBoxContainer>("Menu"));
    menu->add_theme_constant_override("separation", UiKit::SPACE_XS);
    // Each button keeps `p` as a view, so the texts in `PAGINAS` must outlive the panel. The same
    // text is the button's label and the name `_montar_pagina` compares against.
    for (std::string_view p : PAGINAS) {
        auto* b = sem_traducao(menu->add_child(UiKit::action_button(std::string(p), [this, p] { show_page(p); },
                                                                   false, BOTAO_DO_MENU)));
        b->set_name(std::string("Menu ") + std::string(p));
    }
    auto* coluna = corpo->add_child(std::make_unique<engine::VBoxContainer>("Coluna"));
    coluna->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto* alvo = coluna->add_child(std::make_unique<engine::LineEdit>("Alvo"));
    alvo->set_placeholder(DICA_DO_ALVO);
    alvo->set_max_length(TETO_DO_CAMPO);
    _alvo = alvo;
    auto* rolo = coluna->add_child(std::make_unique<engine::ScrollContainer>("RoloDaPagina"));
    rolo->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // The page and the output below it both expand and share the spare height 3 to 2: of 500 free
    // pixels, 300 go to the page and 200 to the output.
    rolo->set_stretch_ratio(3);
    // With no sideways scrolling the content is held to the available width, which lets the notes
    // wrap.
    rolo->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    auto* pagina = rolo->add_child(std::make_unique<engine::VBoxContainer>("Pagina"));
    pagina->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    pagina->add_theme_constant_override("separation", UiKit::SPACE_XS);
    _pagina = pagina;
    auto* quadro = coluna->add_child(std::make_unique<engine::PanelContainer>("QuadroDaSaida"));
    engine::StyleBox fundo_da_saida = UiKit::panel_style(UiKit::PANEL_DARK, UiKit::BORDER, 1.0, 0.0);
    fundo_da_saida.set_content_margin_all(UiKit::SPACE_SM);
    quadro->add_theme_stylebox_override("panel", fundo_da_saida);
    quadro->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    quadro->set_stretch_ratio(2);
    auto* rolo_da_saida = quadro->add_child(std::make_unique<engine::ScrollContainer>("RoloDaSaida"));
    rolo_da_saida->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    auto* saida = sem_traducao(rolo_da_saida->add_child(UiKit::label("", TAMANHO_DO_ROTULO, UiKit::TEXT, false)));
    saida->set_name("Saida");
    saida->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    saida->set_autowrap(true);
    _saida = saida;
}

void AdminPanel::_enter_tree() {
    PanelContainer::_enter_tree();
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        _hub = hub;
        // Listening at the INPUT stage lets Escape close the window before a focused field can use
        // the key.
        _conexao = hub->router().connect(
            engine::InputRouter::Stage::INPUT, [this](const engine::InputEvent& e) { _on_cancel(e); }, this);
    }
    // `_exit_tree` frees the dialog and clears the reference, so a panel that enters a tree again
    // makes a new one here. Without a parent there is no place for it, and `response` then shows
    // no question.
    if (!_dialogo.get() && get_parent()) {
        // Beside the window, not inside it: a container would lay it out,
        // and the interface lifts it to the top when it pops up.
        auto* d = get_parent()->add_child(std::make_unique<engine::ConfirmationDialog>("ConfirmarOperacao"));
        d->set_theme(UiKit::game_theme());
        engine::StyleBox moldura = UiKit::panel_style(UiKit::PANEL, UiKit::GOLD, BORDA_DA_JANELA, SOMBRA_DA_JANELA);
        moldura.set_content_margin_all(UiKit::SPACE_LG);
        d->add_theme_stylebox_override("panel", moldura);
        d->set_title(TITULO_DO_DIALOGO);
        d->set_exclusive(true);
        d->set_modal_shade(true);
        d->get_label().set_auto_translate(false);
        d->get_label().set_autowrap(true);
        d->set_ok_button_text("Confirmar");
        d->set_cancel_button_text("Cancelar");
        d->confirmed.connect([this] { _confirmar(); }, this);
        _dialogo = d;
    }
    // Turns on `_process`, which watches for a change of screen size; the first layout is done
    // right below and does not wait for it.
    set_process(true);
    _refit();
}

void AdminPanel::_exit_tree() {
    // The hub is held weakly and may already be gone when the tree is torn down, in which case
    // there is nothing to disconnect.
    if (engine::InputHub* hub = _hub.get()) {
        hub->router().disconnect(_conexao);
    }
    _hub.reset();
    _conexao = 0;
    // The dialog lives on the interface's top layer once shown: it goes with the window.
    if (engine::ConfirmationDialog* d = _dialogo.get()) {
        d->hide_popup();
        d->queue_free();
    }
    _dialogo.reset();
    PanelContainer::_exit_tree();
}

void AdminPanel::_process(double) {
    // The size is compared with the one of the last layout, so the offsets are set again only
    // after a real change.
    if (engine::Gui* gui = get_gui(); gui && gui->get_viewport_size() != _tela) {
        _refit();
    }
}

void AdminPanel::_refit() {
    engine::Gui* gui = get_gui();
    if (!gui) {
        return;
    }
    _tela = gui->get_viewport_size();
    // On a 1920 by 1080 screen the limits apply and the window is 1040 by 680. On 800 by 600 the
    // margins decide: 800 - 32 = 768 by 600 - 32 = 568.
    const double w = std::min(LARGURA_MAXIMA, _tela.x - 2 * MARGEM_DA_TELA);
    const double h = std::min(ALTURA_MAXIMA, _tela.y - 2 * MARGEM_DA_TELA);
    set_anchors_preset(LayoutPreset::CENTER);
    // Offsets count from the centre anchor, so each side gets half the size: a width of 1040 gives
    // -520 and 520.
    set_offset(engine::SIDE_LEFT, -w / 2);
    set_offset(engine::SIDE_RIGHT, w / 2);
    set_offset(engine::SIDE_TOP, -h / 2);
    set_offset(engine::SIDE_BOTTOM, h / 2);
}

void AdminPanel::_on_cancel(const engine::InputEvent& e) {
    engine::InputHub* hub = _hub.get();
    // A hidden window leaves the key alone, so Escape keeps its other uses while the panel is
    // closed.
    if (!hub || !is_visible() || !hub->input().is_action_event_pressed(e, Acoes::UI_CANCEL)) {
        return;
    }
    if (engine::ConfirmationDialog* d = _dialogo.get(); d && d->is_open()) {
        return;  // the dialog's own Escape declines it first
    }
    hide();
    // Without this the same key press would go on and could close or open something else as well.
    hub->router().set_input_as_handled();
}

// --- what the window shows

void AdminPanel::open(const Variant& data) {
    // Must be stored before `show_page`: the dashboard text, the item and monster searches and the
    // region list are all read from the catalog while a page is built or searched.
    _catalog = data;
    const std::string role = engine::read_text(data, "role");
    if (engine::Label* t = _titulo.get()) {
        t->set_text(std::string(TITULO) + " · " + role);
    }
    show();
    // "Atualizar" also sends an open request, so a refresh comes through here and rebuilds the
    // page with the new catalog.
    show_page("Dashboard");
}

engine::LineEdit* AdminPanel::target_field() const { return _alvo.get(); }

engine::ConfirmationDialog* AdminPanel::dialog() const { return _dialogo.get(); }

std::string AdminPanel::output_text() const {
    const engine::Label* s = _saida.get();
    return s ? s->get_text() : std::string();
}

void AdminPanel::_mostrar(const std::string& texto) {
    if (engine::Label* s = _saida.get()) {
        s->set_text(texto);
    }
}

engine::Control* AdminPanel::input(std::string_view key) const {
    for (const Entrada& e : _values) {
        // The first entry with the key wins, which is why `show_page` must clear the entries of
        // the previous page. An entry holds either a text field or a choice, and the result is
        // null when its control is gone.
        if (e.chave == key) {
            if (engine::LineEdit* c = e.campo.get()) {
                return c;
            }
            return e.escolha.get();
        }
    }
    return nullptr;
}

engine::Button* AdminPanel::button(std::string_view text) const {
    engine::Button* achado = nullptr;
    const std::function<void(const engine::Node&)> procurar = [&](const engine::Node& no) {
        for (engine::Node* filho : no.get_children()) {
            // Controls waiting to be freed are passed over with all that is below them, so a
            // button of an old page is not returned.
            if (filho->is_queued_for_deletion()) {
                continue;
            }
            auto* b = dynamic_cast<engine::Button*>(filho);
            // An option button shows its current choice as its text and would match by accident,
            // so it is left out. The walk goes depth first and keeps the first match.
            if (b && !dynamic_cast<engine::OptionButton*>(filho) && b->get_text() == text && !achado) {
                achado = b;
            }
            procurar(*filho);
        }
    };
    procurar(*this);
    return achado;
}

void AdminPanel::response(const Variant& data) {
    if (engine::has_field(data, "confirm")) {
        // The server's confirmation value is added to the stored request, which must therefore be
        // the one this answer belongs to. Nothing is resent yet: that waits for the dialog's
        // confirm button, and the early return keeps the question out of the output.
        _last_request["confirm"] = engine::read_text(data, "confirm");
        // A typed command asks from a hidden window too: it shows with its dialog.
        show();
        if (engine::ConfirmationDialog* d = _dialogo.get()) {
            d->set_text(engine::read_text(data, "message"));
            d->popup_centered({LARGURA_DO_DIALOGO, 0});
        }
        return;
    }
    show();
    _mostrar(pretty(data));
    // Only an answer that carries players replaces the result list; after any other answer the
    // earlier list stays on the page.
    if (engine::has_field(data, "players")) {
        _botoes_de_jogadores(engine::read_array(data, "players"));
    }
}

void AdminPanel::_confirmar() {
    if (AdminClient* c = _client.get()) {
        // Repeats the stored request, now with its confirmation value. If the dialog is declined
        // that value stays in `_last_request`, but the next `submit` that sends replaces the
        // request as a whole.
        c->send(Variant(_last_request));
    }
}

void AdminPanel::_botoes_de_jogadores(const Variant& jogadores) {
    // The old list leaves the page before the new one is added, so two searches never show their
    // results together. It is freed later, as one of its buttons may be in use.
    if (engine::VBoxContainer* antigos = _resultados.get()) {
        soltar(*antigos);
    }
    _resultados.reset();
    engine::VBoxContainer* pagina = _pagina.get();
    if (!pagina) {
        return;
    }
    auto* lista = pagina->add_child(std::make_unique<engine::VBoxContainer>("Resultados"));
    _resultados = lista;
    for (const Variant& linha : jogadores) {
        const std::string nome = engine::read_text(linha, "name");
        const std::string rotulo = nome + " · Lv." + std::to_string(engine::read_int(linha, "level", 1)) + " · " +
                                   (engine::read_bool(linha, "online") ? "Online" : "Offline");
        // Name and row are captured by copy, because the answer they come from is gone by the time
        // the button is pressed. Pressing sends nothing: it fills the target field for the next
        // action and prints the row.
        auto* b = sem_traducao(lista->add_child(UiKit::action_button(rotulo, [this, nome, linha] {
            if (engine::LineEdit* alvo = _alvo.get()) {
                alvo->set_text(nome);
            }
            _mostrar(pretty(linha));
        })));
        b->set_alignment(engine::Button::Align::LEFT);
    }
}

// --- the pages

void AdminPanel::show_page(std::string_view page) {
    engine::VBoxContainer* pagina = _pagina.get();
    if (!pagina) {
        return;
    }
    // Out of the page at once (its layout and its names are the new page's),
    // freed at the end of the frame, as a button of it may be the one pressed.
    for (engine::Node* filho : pagina->get_children()) {
        soltar(*filho);
    }
    // These entries belong to the page just removed. Old controls live until the end of the frame,
    // so their references could still resolve, and a leftover "value" would be found by `input`
    // ahead of the new one.
    _values.clear();
    _resultados.reset();
    // The old button row is detached but still alive, so without this the new page's first buttons
    // would be added to it and never be seen.
    _linha_atual.reset();
    _page = std::string(page);
    _montar_pagina(page);
}

void AdminPanel::_titulo_da_pagina(const std::string& texto) {
    auto* t = sem_traducao(_pagina->add_child(UiKit::label(texto, TAMANHO_DO_TITULO, UiKit::GOLD, false)));
    t->set_name("TituloDaPagina");
    t->add_theme_font_override("font", UiKit::BOLD);
}

void AdminPanel::_nota(const std::string& texto) {
    auto* n = sem_traducao(_pagina->add_child(UiKit::label(texto, TAMANHO_DO_ROTULO, UiKit::DIM, false)));
    n->set_name("Nota");
    n->set_autowrap(true);
    n->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Ends the current button row, so buttons added after the note go below it instead of joining
    // the row above.
    _linha_atual.reset();
}

engine::LineEdit* AdminPanel::_campo(const std::string& chave, const std::string& rotulo, const std::string& inicial) {
    auto* linha = _pagina->add_child(std::make_unique<engine::HBoxContainer>("Campo " + chave));
    auto* r = sem_traducao(linha->add_child(UiKit::label(rotulo, TAMANHO_DO_ROTULO, UiKit::TEXT_SECONDARY, false)));
    r->set_vertical_alignment(engine::Label::VAlign::CENTER);
    r->set_custom_minimum_size({LARGURA_DO_ROTULO, 0});
    auto* campo = linha->add_child(std::make_unique<engine::LineEdit>(chave));
    campo->set_max_length(TETO_DO_CAMPO);
    campo->set_text(inicial);
    campo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // The key is the name under which `submit` sends the field. Apart from "query" and "timer", a
    // field that is not empty must hold a whole number or the request is refused.
    _values.push_back({chave, campo, {}, {}});
    _linha_atual.reset();
    return campo;
}

engine::OptionButton* AdminPanel::_escolha(const std::string& chave, const std::string& rotulo,
                                           const std::vector<std::string>& opcoes) {
    auto* linha = _pagina->add_child(std::make_unique<engine::HBoxContainer>("Escolha " + chave));
    auto* r = sem_traducao(linha->add_child(UiKit::label(rotulo, TAMANHO_DO_ROTULO, UiKit::TEXT_SECONDARY, false)));
    r->set_vertical_alignment(engine::Label::VAlign::CENTER);
    r->set_custom_minimum_size({LARGURA_DO_ROTULO, 0});
    auto* escolha = linha->add_child(std::make_unique<engine::OptionButton>(chave));
    escolha->set_auto_translate(false);
    escolha->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    for (const std::string& o : opcoes) {
        escolha->add_item(o);
    }
    // The choice is sent as its position in `opcoes`, so the caller's order has to match what the
    // server expects.
    _values.push_back({chave, {}, escolha, {}});
    _linha_atual.reset();
    return escolha;
}

void AdminPanel::_busca(const std::string& lista) {
    auto* busca = _pagina->add_child(std::make_unique<engine::LineEdit>("Busca"));
    busca->set_placeholder(DICA_DA_BUSCA);
    busca->set_max_length(TETO_DO_CAMPO);
    auto* escolha = _pagina->add_child(std::make_unique<engine::OptionButton>("id"));
    escolha->set_auto_translate(false);
    // The entry has to exist before `_refazer_busca` runs, as that method finds the choice through
    // `_values`. The search field itself gets no entry, so its text is never sent.
    _values.push_back({"id", {}, escolha, {}});
    busca->text_changed.connect([this, lista](const std::string& texto) { _refazer_busca(lista, texto); }, this);
    _refazer_busca(lista, "");
    _linha_atual.reset();
}

void AdminPanel::_refazer_busca(const std::string& lista, const std::string& texto) {
    auto it = std::find_if(_values.begin(), _values.end(), [](const Entrada& e) { return e.chave == "id"; });
    engine::OptionButton* escolha = it == _values.end() ? nullptr : it->escolha.get();
    if (!escolha) {
        return;
    }
    escolha->clear();
    // The ids are emptied together with the choice, since a position in one must always mean the
    // same position in the other.
    it->ids.clear();
    const std::string procurado = em_maiusculas(texto);
    for (const Variant& entrada : engine::read_array(_catalog, lista)) {
        const std::string nome = engine::read_text(entrada, "name");
        const std::string id = engine::read_text(entrada, "id");
        // Name and id are searched as one text with case ignored, so typing part of either finds
        // the entry. An empty search is found at position 0 of any text and lists everything.
        if (em_maiusculas(nome + id).find(procurado) == std::string::npos) {
            continue;
        }
        escolha->add_item(nome);
        // Items that fail the search are in neither list. If A, B and C are filtered down to A and
        // C, choosing the second gives index 1 and `ids[1]` is C, while the catalog's entry 1
        // would be B.
        it->ids.push_back(id);
    }
}

engine::Node* AdminPanel::_linha_de_botoes() {
    // Buttons share one wrapping row until a field, a choice, a search or a note resets the
    // reference; the next button then starts a new row below.
    if (engine::Node* linha = _linha_atual.get()) {
        return linha;
    }
    auto* linha = _pagina->add_child(std::make_unique<engine::FlowContainer>("Botoes"));
    linha->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    _linha_atual = linha;
    return linha;
}

engine::Button* AdminPanel::_acao(const std::string& texto, std::function<void()> ao_apertar) {
    return sem_traducao(_linha_de_botoes()->add_child(UiKit::action_button(texto, std::move(ao_apertar))));
}

engine::Button* AdminPanel::_botao(const std::string& texto, Variant entradas, bool com_timer) {
    // The entries are copied into the button, but the inputs are read at the press, so the request
    // uses what the fields hold at that moment.
    return _acao(texto, [this, b = Botao{texto, std::move(entradas), com_timer}] {
        Variant base = b.entradas;
        if (b.com_timer) {
            // Read as strictly as every other number: "Aplicar timer" with 0
            // wipes the skull, the kills and the green list, so a typo must
            // never turn into it.
            const engine::LineEdit* campo = dynamic_cast<const engine::LineEdit*>(input("timer"));
            const std::optional<int64_t> n = campo ? inteiro(campo->get_text()) : std::nullopt;
            if (!n) {
                _mostrar(SO_INTEIROS);
                return;
            }
            // `submit` lays these entries over the page's inputs, so the seconds take the place of
            // the skull choice, which has the same key. With YELLOW chosen and 300 in the timer,
            // "value" is sent as 300 and not as 2.
            base["value"] = *n;
        }
        submit(base);
    });
}

void AdminPanel::_montar_pagina(std::string_view page) {
    // `show_page` has already emptied the column, so an unknown name leaves a blank page.
    if (std::find(PAGINAS.begin(), PAGINAS.end(), page) == PAGINAS.end()) {
        return;
    }
    _titulo_da_pagina(std::string(page));
    const auto acao = [](const char* a) { return Variant{{"action", a}}; };
    if (page == "Dashboard") {
        _botao("Atualizar", acao("open"));
        // The dashboard is printed from the stored catalog without a request. The other pages
        // leave the output as it was.
        _mostrar(pretty(engine::read_dict(_catalog, "dashboard")));
    } else if (page == "Players") {
        _campo("query", "Nome / character_id / account_id", "");
        _botao("Pesquisar (máximo 100)", acao("players"));
        _botao("Expulsar personagem selecionado", acao("kick"));
    } else if (page == "Level / XP") {
        _campo("value", "Valor", "1");
        for (const char* a : {"level", "xp"}) {
            for (const char* m : MODOS) {
                _botao(em_maiusculas(a) + " · " + m, {{"action", a}, {"mode", m}});
            }
        }
        // These buttons carry their own value, which replaces the one in the field. The field is
        // still read first, so text that is not a number stops them too.
        for (int64_t passo : PASSOS) {
            _botao("+" + std::to_string(passo) + " Levels", {{"action", "level"}, {"mode", "add"}, {"value", passo}});
            _botao("−" + std::to_string(passo) + " Levels",
                   {{"action", "level"}, {"mode", "remove"}, {"value", passo}});
        }
        _nota("XP = total acumulado. SET LEVEL zera o progresso do level.");
    } else if (page == "HP / Mana") {
        _campo("value", "Valor (HP mínimo 1; Mana mínimo 0)", "1");
        for (const char* f : {"hp", "mana", "both"}) {
            _botao(f, {{"action", "heal"}, {"field", f}});
        }
        for (const char* f : {"hp", "mana", "both"}) {
            _botao(std::string("Restaurar ") + f, {{"action", "heal"}, {"field", f}, {"value", 0}, {"full", true}});
        }
    } else if (page == "Gold") {
        _campo("value", "Valor", "1");
        for (const char* m : MODOS) {
            _botao(std::string("GOLD · ") + m, {{"action", "gold"}, {"mode", m}});
        }
    } else if (page == "Items") {
        _busca("items");
        _campo("value", "Quantidade", "1");
        _botao("Conceder item", acao("give"));
        _botao("Remover da mochila", acao("take"));
    } else if (page == "Skills") {
        _escolha("skill", "Skill", SKILLS);
        _campo("value", "Level (1–100)", "1");
        _campo("points", "Progresso", "0");
        _botao("Aplicar treino", acao("skill"));
        _botao("Resetar treinos", acao("reset_skills"));
    } else if (page == "PvP") {
        _escolha("value", "Skull", SKULLS);
        _campo("seconds", "Duração (segundos)", "300");
        _campo("timer", "PK timer (segundos)", "300");
        _botao("Aplicar Skull", acao("skull"));
        _botao("Aplicar timer", acao("pk_timer"), true);
        _botao("Limpar timer", {{"action", "pk_timer"}, {"value", 0}});
    } else if (page == "Monsters") {
        _busca("monsters");
        _campo("value", "Quantidade (1–100)", "1");
        // An empty field is left out of the request altogether, which is how "vazio = atual"
        // differs from typing 0.
        _campo("x", "Tile X (vazio = atual)", "");
        _campo("y", "Tile Y (vazio = atual)", "");
        _campo("entity", "Entity ID (inspecione primeiro)", "0");
        _campo("radius", "Raio em SQMs (0 = entidade)", "0");
        _botao("Spawn", acao("spawn"));
        // The flag makes `submit` hand the request to the client, which sends it once a tile has
        // been clicked.
        _botao("Escolher tile no mundo e spawnar", {{"action", "spawn"}, {"select_tile", true}});
        _botao("Kill · morte normal / XP / loot", acao("kill"));
        _botao("Remove · sem XP / loot", acao("remove"));
        // The fixed zeros override whatever entity and radius the fields hold, so this button does
        // not depend on them.
        _botao("Remover meus spawns", {{"action", "remove"}, {"spawned", true}, {"entity", 0}, {"radius", 0}});
    } else if (page == "Teleport") {
        _campo("x", "Tile X", "0");
        _campo("y", "Tile Y", "0");
        std::vector<std::string> regioes;
        // No region is skipped, even one without a name: the choice is sent as an index, which
        // must stay the region's position in the catalog's list.
        for (const Variant& r : engine::read_array(_catalog, "regions")) {
            regioes.push_back(engine::read_text(r, "name"));
        }
        _escolha("region", "Região", regioes);
        _botao("Mover personagem para coordenadas", acao("teleport"));
        _botao("Mover para região / cidade", {{"action", "teleport"}, {"use_region", true}});
        _botao("Trazer para mim", {{"action", "teleport"}, {"bring", true}});
        _botao("Ir até o personagem", acao("goto"));
    } else if (page == "World") {
        _campo("value", "Valor", "8");
        for (const char* f : {"hour", "running", "scale"}) {
            _botao(f, {{"action", "world"}, {"field", f}});
        }
    } else if (page == "Developer") {
        _campo("value", "Speed (ex.: 1000; 0 restaura o padrão)", "1000");
        _botao("Aplicar velocidade", acao("speed"));
        _botao("Restaurar speed normal", {{"action", "speed"}, {"value", 0}});
        for (const char* poder : {"god", "invisible", "ignore_aggro"}) {
            _botao(std::string(poder) + " ON", {{"action", poder}, {"value", 1}});
            _botao(std::string(poder) + " OFF", {{"action", poder}, {"value", 0}});
        }
        // Uses `_acao` because there is no request to send yet; the client builds it from the
        // click. The window hides so that the click can land in the world behind it.
        _acao("Inspecionar próximo clique no mundo", [this] {
            if (AdminClient* c = _client.get()) {
                c->inspect_next_click();
            }
            hide();
        });
    } else if (page == "Logs") {
        _botao("Últimas 100 ações desta sessão", acao("logs"));
    }
}

// --- a request

void AdminPanel::submit(const Variant& base) {
    const engine::LineEdit* alvo = _alvo.get();
    // A missing or blank target is sent as an empty text, not left out.
    Variant pedido{{"target", std::string(engine::utf8::trim(alvo ? alvo->get_text() : std::string()))}};
    for (const Entrada& e : _values) {
        if (const engine::OptionButton* escolha = e.escolha.get()) {
            const int i = escolha->get_selected();
            // Nothing is selected, as when a search finds no entry, so the key is left out instead
            // of sending a negative index.
            if (i < 0) {
                continue;
            }
            if (e.chave == "id") {
                if (static_cast<std::size_t>(i) < e.ids.size()) {
                    pedido["id"] = e.ids[static_cast<std::size_t>(i)];
                }
            } else {
                pedido[e.chave] = static_cast<int64_t>(i);
            }
            continue;
        }
        const engine::LineEdit* campo = e.campo.get();
        // An empty field adds no key. The timer is read by its own button in `_botao`, so a typo
        // there does not stop the page's other buttons.
        if (!campo || campo->get_text().empty() || e.chave == "timer") {
            continue;
        }
        // The search text goes out as typed and must skip the number test below, since names are
        // valid here.
        if (e.chave == "query") {
            pedido["query"] = campo->get_text();
            continue;
        }
        const std::optional<int64_t> n = inteiro(campo->get_text());
        // One bad number refuses the whole request. The return comes before `_last_request` is
        // touched, so the earlier request stays as it was and nothing is sent.
        if (!n) {
            _mostrar(SO_INTEIROS);
            return;
        }
        pedido[e.chave] = *n;
    }
    // The button's entries are applied last and win over the inputs: with 1 in the field, "+100
    // Levels" sends a value of 100.
    for (auto it = base.begin(); it != base.end(); ++it) {
        pedido[it.key()] = it.value();
    }
    // The region choice is gathered with the other inputs whichever teleport button was pressed,
    // so it is dropped unless the button asks for it. "use_region", "bring" and "select_tile" only
    // steer this method and are erased before sending.
    if (!engine::read_bool(pedido, "use_region")) {
        pedido.erase("region");
    }
    pedido.erase("use_region");
    if (engine::read_bool(pedido, "bring")) {
        // The coordinate fields of the page are filled by default and would otherwise go along
        // with a request that brings the target here.
        pedido.erase("x");
        pedido.erase("y");
    }
    pedido.erase("bring");
    AdminClient* client = _client.get();
    if (engine::read_bool(pedido, "select_tile")) {
        pedido.erase("select_tile");
        if (client) {
            // The client keeps its own copy and adds the clicked cell. `_last_request` is not set
            // here, since the request is incomplete until then; the client hands over the finished
            // one at the click.
            client->wait_for_tile(pedido);
        }
        hide();
        return;
    }
    // Stored before sending, so that an answer asking for confirmation finds the request it is
    // about.
    _last_request = pedido;
    if (client) {
        client->send(pedido);
    }
}
