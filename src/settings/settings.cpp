/*
 * Holds the player's options, reads them from a config file, applies them to the audio server, the
 * window and the input map, and writes them back. Startup runs in iniciar: system defaults first,
 * then the file over them, then language, sound and video. Key bindings live in two maps, the
 * player's own choices and the defaults taken from the input map before it is changed; an action
 * without a choice falls back to its default. Most setters apply and save at once, but volume and
 * full screen are only applied, so salvar must follow for them to last.
 */
#include "src/settings/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/input/input_map.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr double IGUAL = 0.00001;  // two volumes this close are the same
// Prefixes of a stored binding: "tecla:40" is the key with code 40, "mouse:2" the mouse button
// with code 2.
constexpr const char* TECLA = "tecla:";
constexpr const char* MOUSE = "mouse:";

// Compares only the buses listed in BARRAMENTOS. A bus missing from either map makes the sets
// differ.
bool iguais(const std::map<std::string, double>& a, const std::map<std::string, double>& b) {
    for (const char* bus : Settings::BARRAMENTOS) {
        const auto x = a.find(bus);
        const auto y = b.find(bus);
        if (x == a.end() || y == b.end() || std::abs(x->second - y->second) > IGUAL) {
            return false;
        }
    }
    return true;
}

bool configuravel(std::string_view acao) {
    return std::any_of(Settings::ATALHOS_CONFIGURAVEIS.begin(), Settings::ATALHOS_CONFIGURAVEIS.end(),
                       [&](const Settings::Atalho& a) { return acao == a.acao; });
}

bool de_teclado_ou_mouse(const engine::InputEvent& e) {
    return e.type == engine::InputEvent::Type::KEY || e.type == engine::InputEvent::Type::MOUSE_BUTTON;
}

// Expects a binding whose code has been checked: an unreadable one would give an event with code
// 0.
engine::InputEvent evento_de(const std::string& atalho) {
    const int codigo = Settings::codigo_de(atalho);
    if (Settings::tipo_de(atalho) == Settings::Tipo::MOUSE) {
        return engine::InputEvent::mouse_button(static_cast<engine::MouseButton>(codigo));
    }
    return engine::InputEvent::key(codigo);
}

// The same binding text for one binding however it was written ("tecla:040").
std::string normal(const std::string& atalho) {
    return Settings::compor(Settings::tipo_de(atalho), Settings::codigo_de(atalho));
}

}  // namespace

Settings::Settings() : engine::Node(NOME) {}

Settings* Settings::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<Settings>(NOME) : nullptr;
}

void Settings::iniciar(engine::Os& os, Plataforma plataforma) {
    _plataforma = std::move(plataforma);
    // These values are set before carregar runs, so they remain when the file is absent or lacks a
    // usable entry.
    tela_cheia = os.has_feature("mobile");
    UiLocale::install();
    const std::string sistema = os.locale();
    // Keeps the language part alone: "pt_BR" becomes "pt". Without an underscore find returns npos
    // and the whole text is kept.
    _idioma = UiLocale::normalize_locale(sistema.substr(0, sistema.find('_')));
    const std::filesystem::path pasta = os.user_data_dir();
    _arquivo = pasta.empty() ? std::filesystem::path() : pasta / ARQUIVO;
    carregar();
    engine::TranslationServer::set_locale(_idioma);
    aplicar();
}

engine::InputMap* Settings::_mapa() const {
    engine::InputHub* hub = engine::InputHub::of(*this);
    return hub ? &hub->map() : nullptr;
}

// A missing or unreadable file returns early and leaves the present values and the input map's own
// bindings in force.
void Settings::carregar() {
    if (_arquivo.empty() || !engine::files::exists(_arquivo)) {
        return;
    }
    engine::ConfigFile lido;
    std::string erro;
    if (!lido.load(_arquivo, &erro)) {
        engine::Log::warning("Settings: " + _arquivo.string() + ": " + erro);
        return;
    }
    // Replaced only after a full load, so a file that fails to parse leaves the earlier
    // configuration whole.
    _cfg = std::move(lido);
    _carregar_audio();
    const engine::Variant salvo = _cfg.get_value("ui", "idioma");
    if (salvo.is_string()) {
        const std::string s = salvo.get<std::string>();
        // A stored language without a table falls back to English, not to the system's language.
        _idioma = engine::TranslationServer::has_table(s) ? s : "en";
    }
    const engine::Variant janelas = _cfg.get_value("ui", "hud_windows");
    hud_windows = janelas.is_object() ? janelas : engine::Variant::object();
    const engine::Variant partes = _cfg.get_value("ui", "hud_layout");
    hud_layout = partes.is_object() ? partes : engine::Variant::object();
    _carregar_video();
    // The defaults must be known before the keys are read, because each stored key is checked
    // against the defaults of other actions.
    _capturar_padroes();
    _carregar_teclas();
    aplicar_atalhos();
}

// Also decides what salvar does with the audio section. Volumes that differ from both built-in
// sets are the player's and get written; a stored copy of either set is removed, so the file does
// not pin a default. Without an audio section both flags stay false and salvar leaves audio alone.
void Settings::_carregar_audio() {
    const bool existe = _cfg.has_section("audio");
    for (const char* bus : BARRAMENTOS) {
        // Not a finite number counts as absent: it could never be played.
        const std::optional<double> v = engine::as_real(_cfg.get_value("audio", bus));
        if (v && std::isfinite(*v)) {
            volumes[bus] = std::clamp(*v, 0.0, 1.0);
        }
    }
    const bool padrao = iguais(volumes, VOLUMES_PADRAO);
    const bool anterior = iguais(volumes, VOLUMES_ANTERIORES);
    // A stored set equal to VOLUMES_ANTERIORES counts as untouched and takes the values of
    // VOLUMES_PADRAO.
    if (existe && anterior) {
        volumes = VOLUMES_PADRAO;
    }
    _audio_persistir = existe && !padrao && !anterior;
    _audio_remover_padrao_gravado = existe && !_audio_persistir;
}

void Settings::_carregar_video() {
    // Only a real boolean replaces the field; a number or a text leaves the value it already has.
    const auto booleano = [this](const char* chave, bool& campo) {
        const engine::Variant v = _cfg.get_value("video", chave);
        if (v.is_boolean()) {
            campo = v.get<bool>();
        }
    };
    booleano("vsync", vsync);
    booleano("tela_cheia", tela_cheia);
    booleano("reduzir_efeitos", reduzir_efeitos);
    booleano("joystick", joystick);

    const engine::Variant fps = _cfg.get_value("video", "limite_fps");
    // Zero stands unless the file holds one of the listed limits: a number outside LIMITES_DE_FPS
    // is dropped, not rounded to the nearest.
    limite_fps = 0;
    if (fps.is_number_integer()) {
        const int64_t n = fps.get<int64_t>();
        if (std::find(LIMITES_DE_FPS.begin(), LIMITES_DE_FPS.end(), n) != LIMITES_DE_FPS.end()) {
            limite_fps = static_cast<int>(n);
        }
    }
    const engine::Variant tamanho = _cfg.get_value("video", "resolucao");
    resolucao = {};
    if (tamanho.is_array() && tamanho.size() == 2 && tamanho[0].is_number_integer() &&
        tamanho[1].is_number_integer()) {
        const int64_t w = tamanho[0].get<int64_t>();
        const int64_t h = tamanho[1].get<int64_t>();
        // Checked as 64-bit values before the casts, so a huge number cannot wrap into a plausible
        // size. The upper bound is 65536 on each side; one bad side rejects the pair and leaves
        // the zero size.
        if (w >= MENOR_RESOLUCAO.x && h >= MENOR_RESOLUCAO.y && w <= 1 << 16 && h <= 1 << 16) {
            resolucao = {static_cast<int>(w), static_cast<int>(h)};
        }
    }
}

// Reads the actions in table order, and the check of each one relies on the earlier ones being in
// `atalhos` already. A bare integer is taken as a key code, so 65 becomes "tecla:65"; text without
// a colon is ignored.
void Settings::_carregar_teclas() {
    atalhos.clear();
    for (const Atalho& a : ATALHOS_CONFIGURAVEIS) {
        const engine::Variant v = _cfg.get_value("teclas", a.acao);
        std::string atalho;
        if (v.is_string() && v.get<std::string>().find(':') != std::string::npos) {
            atalho = v.get<std::string>();
        } else if (v.is_number_integer() && v.get<int64_t>() > 0 && v.get<int64_t>() <= INT32_MAX) {
            atalho = compor(Tipo::TECLA, static_cast<int>(v.get<int64_t>()));
        }
        // A stored binding passes the checks a new one passes; one that
        // fails leaves the default, so a hand-edited file cannot bind two
        // actions to one key or take a key the game keeps.
        if (!atalho.empty() && _atalho_valido_do_arquivo(a.acao, atalho)) {
            atalhos[a.acao] = normal(atalho);
        }
    }
}

// Tells whether a binding from the file may stand beside those of the other actions. If the file
// gives two actions key 40, the first passes, because the second has an entry of its own, and the
// second is then refused against the first. Two actions that trade default keys both pass.
bool Settings::_atalho_valido_do_arquivo(const std::string& acao, const std::string& atalho) const {
    if (codigo_de(atalho) == 0) {
        return false;
    }
    const std::string texto = normal(atalho);
    // True while the loop is still before `acao` in the table, which is the part already loaded.
    bool anterior = true;
    for (const Atalho& a : ATALHOS_CONFIGURAVEIS) {
        if (acao == a.acao) {
            anterior = false;
            continue;
        }
        // An earlier action holds what it loaded, or its default; a later
        // one its default unless the file gives it a binding of its own.
        std::string dele;
        if (anterior) {
            const auto it = atalhos.find(a.acao);
            dele = it != atalhos.end() ? it->second : "";
        }
        const engine::Variant guardado = _cfg.get_value("teclas", a.acao);
        const bool tem_o_seu = guardado.is_number_integer() || (guardado.is_string() && !guardado.get<std::string>().empty());
        // A later action with its own entry leaves `dele` empty, which matches no binding; the
        // clash, if there is one, is found when that action's turn comes.
        if (dele.empty() && (anterior || !tem_o_seu)) {
            const auto p = _padroes.find(a.acao);
            dele = p != _padroes.end() ? p->second : "";
        }
        if (dele == texto) {
            return false;
        }
    }
    return _reservada(texto).empty();
}

void Settings::_capturar_padroes() {
    // Runs once, and only when an input map exists; until then the flag stays false and a later
    // call tries again. A second capture would take the player's own bindings for defaults.
    if (_padroes_capturados || !_mapa()) {
        return;
    }
    _padroes_capturados = true;
    for (const Atalho& a : ATALHOS_CONFIGURAVEIS) {
        const std::string atalho = _primeiro_atalho_do_mapa(a.acao);
        if (!atalho.empty()) {
            _padroes[a.acao] = atalho;
        }
    }
}

// Gives the first keyboard or mouse event in the map's order and skips gamepad and touch ones.
// Empty when the action has neither.
std::string Settings::_primeiro_atalho_do_mapa(std::string_view acao) const {
    engine::InputMap* mapa = _mapa();
    if (!mapa) {
        return "";
    }
    for (const engine::InputEvent& e : mapa->action_get_events(acao)) {
        if (e.type == engine::InputEvent::Type::KEY) {
            return compor(Tipo::TECLA, e.scancode);
        }
        if (e.type == engine::InputEvent::Type::MOUSE_BUTTON) {
            return compor(Tipo::MOUSE, static_cast<int>(e.button));
        }
    }
    return "";
}

// Reads the file again before writing, then sets its own keys over that copy. False means nothing
// was written, either for want of a user folder or because the write failed; the values in memory
// hold either way.
bool Settings::salvar() {
    if (_arquivo.empty()) {
        return false;
    }
    // Whatever another hand wrote to the file since it was read survives.
    engine::ConfigFile atual;
    if (engine::files::exists(_arquivo) && atual.load(_arquivo)) {
        _cfg = std::move(atual);
    }
    // With neither flag set the section is not touched, so volumes that were never changed follow
    // the built-in defaults.
    if (_audio_persistir) {
        for (const char* bus : BARRAMENTOS) {
            _cfg.set_value("audio", bus, volumes[bus]);
        }
    } else if (_audio_remover_padrao_gravado) {
        for (const char* bus : BARRAMENTOS) {
            _cfg.erase_section_key("audio", bus);
        }
        // The section goes only when empty, since it may hold keys other than the bus volumes.
        // Left behind empty, it would still count as existing on the next load.
        if (_cfg.has_section("audio") && _cfg.section_keys("audio").empty()) {
            _cfg.erase_section("audio");
        }
    }
    _cfg.set_value("ui", "idioma", _idioma);
    _cfg.set_value("ui", "hud_windows", hud_windows);
    _cfg.set_value("ui", "hud_layout", hud_layout);
    _cfg.set_value("video", "vsync", vsync);
    _cfg.set_value("video", "limite_fps", limite_fps);
    _cfg.set_value("video", "resolucao", engine::Variant::array({resolucao.x, resolucao.y}));
    _cfg.set_value("video", "tela_cheia", tela_cheia);
    _cfg.set_value("video", "reduzir_efeitos", reduzir_efeitos);
    _cfg.set_value("video", "joystick", joystick);
    for (const Atalho& a : ATALHOS_CONFIGURAVEIS) {
        const auto it = atalhos.find(a.acao);
        // An empty text marks an action without a choice of its own; the loader skips it and the
        // default applies.
        _cfg.set_value("teclas", a.acao, it != atalhos.end() ? it->second : "");
    }
    std::string erro;
    if (!_cfg.save(_arquivo, &erro)) {
        engine::Log::warning("Settings: nao consegui escrever em " + _arquivo.string() + ": " + erro);
        return false;
    }
    return true;
}

void Settings::aplicar() {
    aplicar_audio();
    aplicar_video();
}

// Does nothing outside a tree or without an audio server; the volumes stay stored for a later
// call.
void Settings::aplicar_audio() {
    engine::SceneTree* tree = get_tree();
    auto* audio = tree ? tree->get_singleton_as<engine::AudioServer>(engine::AudioServer::NAME) : nullptr;
    if (!audio) {
        return;
    }
    for (const char* bus : BARRAMENTOS) {
        const int indice = audio->get_bus_index(bus);
        if (indice < 0) {
            continue;
        }
        const double v = volumes[bus];
        if (v <= SILENCIO) {
            audio->set_bus_mute(indice, true);  // the gain stays for when it is unmuted
            continue;
        }
        audio->set_bus_mute(indice, false);
        // Turns the linear volume into decibels: 1.0 gives 0 dB and 0.5 about -6 dB. The logarithm
        // of 0 is minus infinity, which is why silence is handled by muting above.
        audio->set_bus_volume_db(indice, 20.0 * std::log10(v));
    }
}

void Settings::aplicar_video() {
    const Video& v = _plataforma.video;
    if (!v.tela_cheia) {
        return;  // no display
    }
    // The window mode is set before the size, which applies only to a window. A zero size means
    // none was chosen and leaves the window as it is.
    v.tela_cheia(tela_cheia);
    if (!tela_cheia && resolucao != engine::Vector2i{} && v.tamanho) {
        v.tamanho(resolucao);
    }
    if (v.vsync) {
        v.vsync(vsync);
    }
    if (v.limite_fps) {
        v.limite_fps(limite_fps);
    }
}

// An unknown bus or a value that is not finite is ignored. Others are clamped, so 1.7 becomes 1.0.
void Settings::definir_volume(const std::string& barramento, double valor) {
    const auto it = volumes.find(barramento);
    if (it == volumes.end() || !std::isfinite(valor)) {
        return;
    }
    valor = std::clamp(valor, 0.0, 1.0);
    if (std::abs(valor - it->second) > IGUAL) {
        it->second = valor;
        // From here on the volumes are the player's: salvar writes them even if they come to equal
        // the defaults again.
        _audio_persistir = true;
        _audio_remover_padrao_gravado = false;
    }
    aplicar_audio();
}

void Settings::definir_tela_cheia(bool ligada) {
    tela_cheia = ligada;
    aplicar();
}

void Settings::definir_joystick(bool ligado) {
    if (ligado == joystick) {
        return;
    }
    joystick = ligado;
    // Listeners run before the file is written, and only on a real change because of the return
    // above.
    joystick_mudou.emit(ligado);
    salvar();
}

bool Settings::definir_idioma(const std::string& idioma) {
    if (!engine::TranslationServer::has_table(idioma)) {
        return false;
    }
    if (idioma == _idioma) {
        return true;
    }
    _idioma = idioma;
    // The locale changes before the signal, so listeners that fetch their texts again get the new
    // language.
    engine::TranslationServer::set_locale(idioma);
    salvar();
    idioma_mudou.emit();
    return true;
}

// Replaces the whole entry of that window, with the position rounded to whole units: 10.6 is
// stored as 11. Each call writes the file.
void Settings::save_hud_window(const std::string& id, engine::Vector2 position_, bool minimized) {
    if (!hud_windows.is_object()) {
        hud_windows = engine::Variant::object();
    }
    hud_windows[id] = engine::Variant{
        {"position", engine::Variant::array({std::round(position_.x), std::round(position_.y)})},
        {"minimized", minimized}};
    salvar();
}

void Settings::reset_hud_windows() {
    hud_windows = engine::Variant::object();
    salvar();
}

std::string Settings::compor(Tipo tipo, int codigo) {
    return std::string(tipo == Tipo::MOUSE ? MOUSE : TECLA) + std::to_string(codigo);
}

// Any prefix other than "mouse:" counts as a key.
Settings::Tipo Settings::tipo_de(std::string_view atalho) {
    return atalho.starts_with(MOUSE) ? Tipo::MOUSE : Tipo::TECLA;
}

// Reads the number between the first colon and the next one, if there is one: "tecla:40" and
// "tecla:40:1" both give 40. Zero means no usable code, which is the result for "tecla:4x", a
// negative number or one too large for an int.
int Settings::codigo_de(std::string_view atalho) {
    const std::size_t dois_pontos = atalho.find(':');
    if (dois_pontos == std::string_view::npos) {
        return 0;
    }
    std::string_view resto = atalho.substr(dois_pontos + 1);
    resto = resto.substr(0, resto.find(':'));
    int codigo = 0;
    const auto [fim, erro] = std::from_chars(resto.data(), resto.data() + resto.size(), codigo);
    // Only a whole positive number names a key or a button.
    if (erro != std::errc() || fim != resto.data() + resto.size() || codigo < 0) {
        return 0;
    }
    return codigo;
}

// The player's choice first, else whatever the input map holds now, which is the default as long
// as nothing replaced it.
std::string Settings::atalho_de(std::string_view acao) const {
    const auto it = atalhos.find(std::string(acao));
    if (it != atalhos.end()) {
        return it->second;
    }
    return _primeiro_atalho_do_mapa(acao);
}

// Gives the reason a new binding is refused, in the player's language, or an empty text when it
// may be set. The tests go from the action to the form of the binding, then to clashes with other
// actions, then to reserved keys.
std::string Settings::_recusa(const std::string& acao, const std::string& atalho) const {
    if (!configuravel(acao)) {
        return UiLocale::text("TEXT_THIS_BINDING_CANNOT_BE_CHANGED");
    }
    if (codigo_de(atalho) == 0) {
        return UiLocale::text("TEXT_INVALID_BINDING");
    }
    // Bindings are compared in normal form, or "tecla:040" would slip past an action that holds
    // "tecla:40".
    const std::string texto = normal(atalho);
    for (const Atalho& a : ATALHOS_CONFIGURAVEIS) {
        if (acao != a.acao && atalho_de(a.acao) == texto) {
            return UiLocale::text("TEXT_S_IS_ALREADY_USED_BY_S",
                                  engine::Variant::array({nome_do_atalho(texto),
                                                          engine::TranslationServer::translate(a.nome)}));
        }
    }
    return _reservada(texto);
}

// Looks through the events of the actions in ACOES_INTOCAVEIS for the same key or button. The
// types must match first, so key 1 and mouse button 1 are not confused. Without an input map
// nothing counts as reserved.
std::string Settings::_reservada(const std::string& texto) const {
    if (engine::InputMap* mapa = _mapa()) {
        const engine::InputEvent procurado = evento_de(texto);
        for (const char* reservada : ACOES_INTOCAVEIS) {
            for (const engine::InputEvent& e : mapa->action_get_events(reservada)) {
                const bool mesma = e.type == procurado.type &&
                                   (e.type == engine::InputEvent::Type::KEY ? e.scancode == procurado.scancode
                                                                            : e.button == procurado.button);
                if (mesma) {
                    return UiLocale::text("TEXT_S_IS_RESERVED_FOR_THE_GAME",
                                          engine::Variant::array({nome_do_atalho(texto)}));
                }
            }
        }
    }
    return "";
}

// Returns the refusal, or an empty text once the binding is in force. A failed write does not undo
// it: the binding then lasts for this run.
std::string Settings::definir_atalho(const std::string& acao, const std::string& atalho) {
    if (std::string recusa = _recusa(acao, atalho); !recusa.empty()) {
        return recusa;
    }
    atalhos[acao] = normal(atalho);
    aplicar_atalhos();
    salvar();
    return "";
}

// An empty name restores every action. Dropping the choice is enough, because aplicar_atalhos then
// falls back to the captured default.
void Settings::restaurar_atalho(const std::string& acao) {
    if (acao.empty()) {
        atalhos.clear();
    } else {
        atalhos.erase(acao);
    }
    aplicar_atalhos();
    salvar();
}

void Settings::aplicar_atalhos() {
    // Must come before the map is changed below, while it still holds the defaults.
    _capturar_padroes();
    engine::InputMap* mapa = _mapa();
    if (!mapa) {
        return;
    }
    for (const Atalho& a : ATALHOS_CONFIGURAVEIS) {
        if (!mapa->has_action(a.acao)) {
            continue;
        }
        const auto dele = atalhos.find(a.acao);
        const auto padrao = _padroes.find(a.acao);
        const std::string alvo = dele != atalhos.end()    ? dele->second
                                 : padrao != _padroes.end() ? padrao->second
                                                            : "";
        // With neither a choice nor a default the action keeps the events it has, instead of being
        // left without a key.
        if (alvo.empty()) {
            continue;
        }
        // Gamepad and touch bindings stay; the keyboard-or-mouse one is replaced.
        for (const engine::InputEvent& e : mapa->action_get_events(a.acao)) {
            if (de_teclado_ou_mouse(e)) {
                mapa->action_erase_event(a.acao, e);
            }
        }
        // Added after the old ones are erased, so the former key no longer triggers the action.
        mapa->action_add_event(a.acao, evento_de(alvo));
    }
}

std::string Settings::nome_do_atalho(std::string_view atalho) const {
    const int codigo = codigo_de(atalho);
    if (codigo == 0) {
        return "-";
    }
    if (tipo_de(atalho) == Tipo::MOUSE) {
        static constexpr std::array<const char*, 5> BOTOES = {"TEXT_LEFT_MOUSE", "TEXT_RIGHT_MOUSE",
                                                              "TEXT_MIDDLE_MOUSE", "TEXT_SCROLL_UP",
                                                              "TEXT_SCROLL_DOWN"};
        if (codigo <= static_cast<int>(BOTOES.size())) {
            // Button codes start at 1 and the table at 0, so code 1 reads the first name. Code 7
            // is past the table and shows as "Mouse 7".
            return UiLocale::text(BOTOES[static_cast<std::size_t>(codigo - 1)]);
        }
        return engine::format_printf("Mouse %d", {codigo});
    }
    // The platform may supply no key names, or none for this key; the bare code is shown then.
    const std::string nome = _plataforma.nome_da_tecla ? _plataforma.nome_da_tecla(codigo) : "";
    return nome.empty() ? std::to_string(codigo) : nome;
}
