/*
 * Builds the chat box and moves lines through it both ways. Incoming lines reach `adicionar` from
 * the network signals, join the shared history, count as unread where they are out of sight, and
 * `_redesenhar` rebuilds captions and log from that state. A submitted line is read for "/pm",
 * then sent with the channel and recipient that the selected tab implies; it is not put in the
 * history here. Tabs are known by their index, which ties `_abas`, `_nao_lidas` and `_selecionada`
 * together, and no tab is ever removed or moved.
 */
#include "src/ui/hud/caixa_de_conversa.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/utf8.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_log.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Color;
using engine::Control;

namespace {

// The trailing space counts: "/pm" alone or "/pmx" does not match and goes on as ordinary chat.
constexpr std::string_view PM = "/pm ";
constexpr std::string_view BRANCOS = " \t\r\n\f\v";
constexpr int FONTE_DA_ABA = 11;
constexpr Color COR_LOCAL{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color COR_GLOBAL = Color::rgba8(0x79, 0xe5, 0x95);
constexpr Color COR_GUILD = Color::rgba8(0xee, 0x91, 0xcb);
constexpr Color COR_PRIVADO = Color::rgba8(0x69, 0xb9, 0xff);
constexpr Color FUNDO_DO_LOG{0.0f, 0.0f, 0.0f, 0.45f};  // coloured lines stay readable over any ground

struct Fixa {
    const char* chave;
    const char* titulo;
};
// The all tab must stay first: `adicionar` takes index 0 for it, and the box opens on that index.
constexpr Fixa FIXAS[] = {
    {CaixaDeConversa::TODAS, "TEXT_ALL_368"},
    {"local", "TEXT_LOCAL_CHAT"},
    {"global", "TEXT_GLOBAL_CHAT"},
    {"guild", "GUILD_CHAT"},
};

bool branco(char c) { return BRANCOS.find(c) != std::string_view::npos; }

std::string aparado(std::string_view s) { return std::string(engine::utf8::trim(s)); }

}  // namespace

CaixaDeConversa::CaixaDeConversa() : engine::BoxContainer(true, "CaixaDeConversa") {
    set_custom_minimum_size({LARGURA, 0.0});
    add_theme_constant_override("separation", UiKit::SPACE_XS);

    auto rolagem_das_abas = std::make_unique<engine::ScrollContainer>("Abas");
    rolagem_das_abas->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::AUTO);
    rolagem_das_abas->set_vertical_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    rolagem_das_abas->set_custom_minimum_size({LARGURA, ALTURA_DA_LINHA});
    // The parent owns each child; the member keeps only the plain pointer that `add_child`
    // returns.
    _linha_de_abas = rolagem_das_abas->add_child(std::make_unique<engine::HBoxContainer>("Linha"));
    _linha_de_abas->add_theme_constant_override("separation", 2);
    add_child(std::move(rolagem_das_abas));

    auto rolagem = std::make_unique<engine::ScrollContainer>("Rolagem");
    rolagem->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    rolagem->set_follow_end(true);
    rolagem->set_custom_minimum_size({LARGURA, ALTURA_DO_LOG});
    rolagem->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto log = std::make_unique<engine::RichLog>("Log");
    log->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    log->add_theme_font_size_override("font_size", FONTE_DO_LOG);
    log->set_auto_translate(false);
    _log = rolagem->add_child(std::move(log));
    _rolagem = add_child(std::move(rolagem));

    auto campo = std::make_unique<engine::LineEdit>("Campo");
    campo->set_custom_minimum_size({0.0, ALTURA_DA_LINHA});
    campo->set_max_length(LIMITE_DO_CAMPO);
    campo->set_auto_translate(false);
    campo->add_theme_font_size_override("font_size", FONTE_DO_LOG);
    campo->text_submitted.connect([this](const std::string& t) { _on_campo_text_submitted(t); }, this);
    _campo = add_child(std::move(campo));

    // The tabs come last because `_nova_aba` puts buttons in `_linha_de_abas`, and `selecionar`
    // writes to both `_campo` and `_log`.
    for (const Fixa& f : FIXAS) {
        _nova_aba(f.chave, f.titulo, false);
    }
    selecionar(0);
}

// Takes the line apart from the left by shortening one view. For `/pm "Ana" oi`, removing the
// command leaves ` "Ana" oi`, removing one blank and the quote leaves `Ana" oi`, the closing quote
// is found at 3, and the result is name "Ana", message "oi". With no message after the quote the
// result is still valid and `mensagem` is empty.
std::optional<CaixaDeConversa::Pm> CaixaDeConversa::ler_pm(std::string_view linha) {
    const std::string forma = aparado(linha);
    // `s` only points into `forma`, so the trimmed copy needs a name that lives to the end of the
    // function.
    std::string_view s = forma;
    if (!s.starts_with("/pm")) {
        return std::nullopt;
    }
    s.remove_prefix(3);
    // When nothing but blanks follows, the search gives `npos`; `min` turns that into the size,
    // which the next test rejects. Zero blanks is rejected too, so `/pm"Ana"` does not fit.
    const std::size_t brancos = std::min(s.find_first_not_of(BRANCOS), s.size());
    if (brancos == 0 || brancos == s.size() || s[brancos] != '"') {
        return std::nullopt;
    }
    s.remove_prefix(brancos + 1);
    // A line break ends the search as well as a quote, so a name cannot run over two lines. A
    // result of 0 means empty quotes.
    const std::size_t fim = s.find_first_of("\"\r\n");
    if (fim == 0 || fim == std::string_view::npos || s[fim] != '"') {
        return std::nullopt;
    }
    Pm pm{std::string(s.substr(0, fim)), {}};
    s.remove_prefix(fim + 1);
    // The message must stand apart from the closing quote.
    if (!s.empty() && !branco(s.front())) {
        return std::nullopt;
    }
    pm.mensagem = aparado(s);
    return pm;
}

std::string CaixaDeConversa::minusculas(std::string_view texto) {
    // Through upper case first, so "Ágata" and "ágata" key one conversation.
    std::string r = engine::utf8::to_upper(texto);
    // Only the bytes A to Z are lowered. The bytes of a multi-byte letter lie outside that range
    // and stay upper case, so "ágata" gives "Ágata": a key to compare, not a text to show.
    std::transform(r.begin(), r.end(), r.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return r;
}

// Without a `Rede` or a `Settings` the matching signals are just not connected, and the box still
// works by direct calls.
void CaixaDeConversa::_ready() {
    if (Rede* rede = Rede::de(*this)) {
        rede->mensagem_chat.connect(
            [this](const std::string& canal, const std::string& quem, const std::string& texto,
                   const std::string& destino) { adicionar(canal, quem, texto, destino); },
            this);
        rede->alguem_falou.connect([this](const std::string& quem, const std::string& texto) { mostrar(quem, texto); },
                                   this);
        rede->privado_pedido.connect([this](const std::string& nome) { abrir_privado(nome); }, this);
    }
    if (Settings* s = Settings::de(*this)) {
        // Captions and placeholder are stored already translated; selecting the same tab again
        // writes them all anew.
        s->idioma_mudou.connect([this] { selecionar(_selecionada); }, this);
    }
}

void CaixaDeConversa::_draw() {
    // `_rolagem` is a direct child, so its position is already in this box's own coordinates.
    draw_rect({_rolagem->get_position(), _rolagem->get_size()}, FUNDO_DO_LOG);
}

void CaixaDeConversa::mostrar(const std::string& quem, const std::string& texto) { adicionar("local", quem, texto, ""); }

bool CaixaDeConversa::escrevendo() const { return _campo->has_focus(); }

void CaixaDeConversa::abrir() { _campo->grab_focus(); }

void CaixaDeConversa::fechar() {
    _campo->set_text("");
    _campo->release_focus();
}

// Adds the tab without selecting it. A private button starts blank, and its caption appears with
// the next `_redesenhar`.
std::size_t CaixaDeConversa::_nova_aba(std::string chave, std::string titulo, bool privada) {
    auto b = UiKit::tab_button(privada ? "" : titulo, false);
    b->set_name(privada ? "Privada" : "Aba");
    b->set_toggle_mode(true);
    // Typing is judged by the field's focus, so a tab button must not be able to take it.
    b->set_focus_mode(Control::FocusMode::NONE);
    b->set_auto_translate(false);  // captions are written whole, with their counts
    b->add_theme_font_size_override("font_size", FONTE_DA_ABA);
    const std::size_t i = _abas.size();
    // The index is captured by value and stays right because tabs are only ever appended.
    b->pressed.connect([this, i] { selecionar(i); }, this);
    _abas.push_back({std::move(chave), std::move(titulo), privada, _linha_de_abas->add_child(std::move(b))});
    // Grows together with `_abas`; `_redesenhar` reads both at the same index without a check.
    _nao_lidas.push_back(0);
    return i;
}

// Comparing `privada` as well keeps a player called "global" apart from the global channel's tab.
std::optional<std::size_t> CaixaDeConversa::aba_de(std::string_view chave, bool privada) const {
    for (std::size_t i = 0; i < _abas.size(); ++i) {
        if (_abas[i].privada == privada && _abas[i].chave == chave) {
            return i;
        }
    }
    return std::nullopt;
}

int CaixaDeConversa::nao_lidas(std::size_t aba) const { return aba < _nao_lidas.size() ? _nao_lidas[aba] : 0; }

std::string CaixaDeConversa::canal() const {
    const Aba& a = _abas[_selecionada];
    if (a.privada) {
        return "privado";
    }
    // The all tab is no channel of its own: what is typed there goes out as local.
    return a.chave == TODAS ? "local" : a.chave;
}

std::string CaixaDeConversa::destino() const {
    const Aba& a = _abas[_selecionada];
    // The title is given, not the key, because the key has lost the name's own capitals.
    return a.privada ? a.titulo : "";
}

// An index out of range changes nothing. Only the chosen tab's count is cleared.
void CaixaDeConversa::selecionar(std::size_t aba) {
    if (aba >= _abas.size()) {
        return;
    }
    _selecionada = aba;
    _nao_lidas[aba] = 0;
    const Aba& a = _abas[aba];
    if (a.privada) {
        _campo->set_placeholder(UiLocale::text("TEXT_TO_S_ENTER_TO_CHAT", engine::Variant::array({a.titulo})));
    } else {
        // "Global" and "Local" are inserted as they stand, in every language.
        const std::string nome = a.chave == "guild" ? UiLocale::text("GUILD_CHAT")
                                 : a.chave == "global" ? "Global"
                                                       : "Local";
        _campo->set_placeholder(UiLocale::text("TEXT_S_ENTER_TO_CHAT_PM_NAME", engine::Variant::array({nome})));
    }
    _redesenhar();
}

void CaixaDeConversa::abrir_privado(const std::string& nome) {
    const std::string titulo = aparado(nome);
    if (titulo.empty()) {
        return;
    }
    const std::string chave = minusculas(titulo);
    const auto existente = aba_de(chave, true);
    // The lookup is by lower-cased key, so asking for "ANA" after "Ana" returns to the first tab,
    // which keeps its first spelling.
    selecionar(existente ? *existente : _nova_aba(chave, titulo, true));
    abrir();
}

// Empty when there is no local player; `adicionar` then takes no line for an echo.
std::string CaixaDeConversa::_nome_local() const {
    const GameState* estado = GameState::de(*this);
    const auto* p = estado ? dynamic_cast<const Player*>(estado->local_player()) : nullptr;
    return p ? p->display_name() : "";
}

void CaixaDeConversa::adicionar(const std::string& canal, const std::string& quem, const std::string& texto,
                                const std::string& destino) {
    // The key starts as the channel; a private line gets the other party's key below.
    Linha l{canal, canal, quem, texto, destino};
    std::optional<std::size_t> aba;
    if (canal == "privado") {
        const std::string eu = _nome_local();
        const bool meu_eco = !eu.empty() && minusculas(quem) == minusculas(eu);
        // Both directions must land in one conversation. If Ana plays and writes to Bia, the echo
        // has `quem` Ana and `destino` Bia, so the other party is Bia; when Bia answers, `quem` is
        // Bia and the key is "bia" again.
        const std::string outro = aparado(meu_eco ? destino : quem);
        l.chave = minusculas(outro);
        aba = aba_de(l.chave, true);
        if (!aba && !outro.empty()) {
            // The new tab is not selected, so an incoming private message never changes where the
            // player's next line goes.
            aba = _nova_aba(l.chave, outro, true);
        }
    } else {
        // A channel with no tab gives no index: its line is counted nowhere but still enters the
        // history, where the all tab shows it.
        aba = aba_de(canal, false);
    }
    // While the all tab is selected every line is in sight: nothing is unread.
    if (aba && _selecionada != 0 && *aba != _selecionada) {
        ++_nao_lidas[*aba];
    }
    _historico.push_back(std::move(l));
    // Drops the oldest lines of all channels together, so a busy channel can push out a quiet
    // one's. Unread counts are not lowered by this.
    while (_historico.size() > QUANTAS) {
        _historico.pop_front();
    }
    _redesenhar();
}

bool CaixaDeConversa::_pertence(const Linha& l, const Aba& a) const {
    if (a.privada) {
        return l.canal == "privado" && l.chave == a.chave;
    }
    // The all tab takes private lines too; the other fixed tabs match by channel.
    return a.chave == TODAS || (l.canal != "privado" && l.canal == a.chave);
}

// Rebuilds everything from the stored state on each call, so a change to tabs, counts or history
// needs no more than this afterwards.
void CaixaDeConversa::_redesenhar() {
    for (std::size_t i = 0; i < _abas.size(); ++i) {
        const Aba& a = _abas[i];
        std::string legenda = a.privada ? a.titulo : UiLocale::text(a.titulo);
        // Two unread lines from Bia give the caption "Bia (2)".
        if (_nao_lidas[i] > 0) {
            legenda += " (" + std::to_string(_nao_lidas[i]) + ")";
        }
        a.botao->set_text(std::move(legenda));
        // Set without a signal, so it cannot come back through `pressed` into `selecionar`. It
        // also presses the selected tab again when a click on it has toggled it off.
        a.botao->set_pressed_no_signal(i == _selecionada);
    }
    std::vector<std::vector<engine::RichLog::Run>> linhas;
    const Aba& aba = _abas[_selecionada];
    const std::string guilda = UiLocale::text("GUILD_CHAT");
    for (const Linha& l : _historico) {
        if (!_pertence(l, aba)) {
            continue;
        }
        std::string prefixo = l.quem;
        Color cor = COR_LOCAL;
        if (l.canal == "global") {
            cor = COR_GLOBAL;
        } else if (l.canal == "guild") {
            prefixo = "[" + guilda + "] " + l.quem;
            cor = COR_GUILD;
        } else if (l.canal == "privado") {
            prefixo = l.quem + " \xE2\x86\x92 " + l.destino;  // →
            cor = COR_PRIVADO;
        }
        // Prefix and text form a single run, so the whole line has the channel's colour, as in
        // "Ana → Bia: oi".
        linhas.push_back({{prefixo + ": " + l.texto, cor, false}});
    }
    _log->set_paragraphs(std::move(linhas));
}

void CaixaDeConversa::_on_campo_text_submitted(const std::string& texto) {
    // A copy, because a "/pm" line is replaced by its message before sending.
    std::string linha = texto;
    if (linha.starts_with(PM)) {
        const std::optional<Pm> pm = ler_pm(linha);
        // The field is left as it is, so a mistyped command can be corrected in place.
        if (!pm) {
            if (EventBus* bus = EventBus::de(*this)) {
                bus->aviso_pedido.emit(USO_DO_PM);
            }
            return;
        }
        // `canal` and `destino` read the selected tab, so the change of tab has to come before the
        // send below.
        abrir_privado(pm->nome);
        _campo->set_text("");
        // A name alone only opens the conversation. Returning here skips `fechar`, so the field
        // keeps the focus for the message.
        if (pm->mensagem.empty()) {
            return;
        }
        linha = pm->mensagem;
    }
    // Enter on an empty or blank line is the way out of typing.
    if (aparado(linha).empty()) {
        fechar();
        return;
    }
    const GameState* estado = GameState::de(*this);
    if (auto* p = estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr; p && p->pedidos()) {
        // The trimmed copy served only for the test above; an ordinary line is sent with its
        // blanks.
        p->pedidos()->enviar_chat(canal(), linha, destino());
    }
    fechar();
}
