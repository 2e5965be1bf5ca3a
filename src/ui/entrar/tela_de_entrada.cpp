// The login screen's phases, requests and refusals; its frame is in
// tela_de_entrada_quadro.cpp.
#include "src/ui/entrar/tela_de_entrada.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/utf8.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/os.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/rede/cliente/entrada.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/rede/nome_de_personagem.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/entrar/login_activity.hpp"
#include "src/ui/entrar/login_portrait.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

constexpr std::array<const char*, 3> CLASSES = {"data/classes/knight", "data/classes/archer", "data/classes/mage"};
// Searched in this order by `linha_de_recusa`, and the first one found in the reason wins.
constexpr std::array<const char*, 6> CATEGORIAS = {"invalid_request", "redirect_uri_mismatch", "access_denied",
                                                   "invalid_grant",   "invalid_client",        "temporarily_unavailable"};
constexpr double PRAZO_DO_TEMPORIZADOR = TelaDeEntrada::PRAZO_EXCLUIR;

// Lowers byte by byte. The lambda takes an unsigned char because `std::tolower` is undefined for
// negative values, which bytes above 127 would be where char is signed.
std::string minusculas(std::string_view texto) {
    std::string s(texto);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

TelaDeEntrada::TelaDeEntrada() {
    set_name(NOME);
    set_layer(CAMADA);
}

TelaDeEntrada::~TelaDeEntrada() = default;

// The environment variable comes first, then the command-line argument, then the official server.
// A variable holding only spaces is trimmed to nothing and counts as not set.
std::string TelaDeEntrada::onde(const engine::Os& os) {
    const std::string variavel(engine::utf8::trim(os.env(VARIAVEL_DO_SERVIDOR).value_or("")));
    if (!variavel.empty()) {
        return variavel;
    }
    // Untrimmed: what the user typed after the sign is the host.
    if (std::optional<std::string> argumento = os.user_arg_value(ARGUMENTO_ENTRAR)) {
        return *argumento;
    }
    return Rede::SERVIDOR_OFICIAL;
}

int TelaDeEntrada::porta(const engine::Os& os) {
    return Rede::porta_pedida(os).value_or(Rede::PORTA_PADRAO);
}

// Chooses between the two Google sign-ins in `_google_ready`. Off Android, the variable must be
// exactly "1"; a value such as "true" leaves the other sign-in in use.
bool TelaDeEntrada::login_pelo_site(const engine::Os& os) {
    return os.os_name() == "Android" || os.env(VARIAVEL_DO_SITE).value_or("") == "1";
}

// Builds the log line for a refusal without copying the reason into it: only a known category
// found inside `porque` is written, or "unspecified". The stage is kept but has its separators
// replaced and its length cut. So "a.b" with a reason containing "access_denied" logs stage a_b
// and category=access_denied.
std::string TelaDeEntrada::linha_de_recusa(std::string_view onde, std::string_view porque) {
    std::string etapa(onde);
    for (char& c : etapa) {
        if (c == '.' || c == ':' || c == '@' || c == '/' || c == '"' || c == '%') {
            c = '_';
        }
    }
    etapa = engine::utf8::left(etapa, MAIOR_ETAPA);
    std::string categoria = "unspecified";
    for (const char* conhecida : CATEGORIAS) {
        if (porque.find(conhecida) != std::string_view::npos) {
            categoria = conhecida;
            break;
        }
    }
    return "Login refused at stage: " + etapa + "; category=" + categoria;
}

// Maps the stage of a refusal to the message key shown to the player. The reason is ignored,
// except for "excluir_personagem", where it is itself the text to show. A stage not listed here,
// such as "personagem", gets the last message.
std::string TelaDeEntrada::texto_da_recusa(std::string_view onde, std::string_view porque) {
    if (onde == "google") {
        return "LOGIN_AUTH_ERROR";
    }
    if (onde == "conectar") {
        return "TEXT_THE_SERVER_IS_UNAVAILABLE_TRY_AGAIN_SHORTLY";
    }
    if (onde == "tempo") {
        return "TEXT_THE_REQUEST_TIMED_OUT_TRY_AGAIN";
    }
    if (onde == "criar_personagem") {
        return "TEXT_THIS_NAME_IS_TAKEN_OR_INVALID_CHOOSE_ANOTHER";
    }
    if (onde == "limite_personagens") {
        return "TEXT_CHARACTER_LIMIT_REACHED";
    }
    if (onde == "excluir_online") {
        return "TEXT_CHARACTER_DELETE_ONLINE";
    }
    if (onde == "excluir_guild") {
        return "TEXT_CHARACTER_DELETE_GUILD";
    }
    if (onde == "excluir_personagem") {
        return std::string(porque);
    }
    return "TEXT_UNABLE_TO_LOAD_THIS_CHARACTER";
}

// Two lines: the name, then the class and the level. A record without a name shows "?", and one
// without a level shows level 1. The result is already in the current language, so buttons using
// it turn automatic translation off and `_refresh_language` has to build it again.
std::string TelaDeEntrada::character_caption(const Variant& registro) {
    const std::string nome = engine::read_text(registro, "nome", "?");
    const std::string classe = UiLocale::class_name_for(engine::read_text(registro, "classe", ""));
    const std::string nivel = UiLocale::text("LOGIN_CHARACTER_LEVEL", Variant::array({engine::read_int(registro, "level", 1)}));
    return engine::format_printf("%s\n%s · %s", {nome, classe, nivel});
}

Entrada* TelaDeEntrada::entrada() const {
    return _entrada.get();
}

GoogleOAuth* TelaDeEntrada::oauth() const {
    return _oauth.get();
}

engine::Label* TelaDeEntrada::recado() const {
    return _recado.get();
}

engine::Button* TelaDeEntrada::botao() const {
    return _button.get();
}

engine::ConfirmationDialog* TelaDeEntrada::dialogo() const {
    return _dialog.get();
}

engine::Control* TelaDeEntrada::raiz() const {
    return _root.get();
}

void TelaDeEntrada::_enter_tree() {
    engine::CanvasLayer::_enter_tree();
    set_process(true);
}

void TelaDeEntrada::_ready() {
    engine::SceneTree* tree = get_tree();
    Rede* rede = Rede::de(*this);
    // A transport set before this point is kept. Otherwise one is made around the `Rede` found
    // from this node; `_transporte_proprio` owns it and has to live as long as `_transporte`
    // points at it.
    if (!_transporte && rede) {
        _transporte_proprio = std::make_unique<TransporteDeRede>(*rede);
        _transporte = _transporte_proprio.get();
    }
    if (!_transporte) {
        engine::Log::error("TelaDeEntrada: sem rede para entrar.");
        return;
    }
    _projeto = _implantacao();
    // The wiki's address is the deployment's, like the community pages.
    if (const std::string wiki = engine::as_text(_projeto.get_value("comunidade", "wiki", "")).value_or(""); !wiki.empty()) {
        UiLocale::set_wiki_base(wiki);
    }
    // Ownership of both nodes passes to the tree through `add_child`. `_entrada` and `_oauth` only
    // refer to them, which is why the other methods test `get()` before using them.
    Entrada* entrada = add_child(std::make_unique<Entrada>(*_transporte, tree->os().clock()));
    GoogleOAuth* oauth = add_child(std::make_unique<GoogleOAuth>(tree->os(), _projeto));
    _entrada = entrada;
    _oauth = oauth;

    entrada->escolha_de_personagem.connect([this](const Variant& lista) { _mostrar_personagens(lista); }, this);
    entrada->google_desafio.connect([this](const std::string& nonce) { _google_ready(nonce); }, this);
    entrada->no_mundo.connect([this](const std::string& nome) { _ao_entrar_no_mundo(nome); }, this);
    entrada->recusado.connect([this](const std::string& o, const std::string& p) { _ao_recusar(o, p); }, this);
    // Closes the polling loop of the app sign-in: `app_sondar` sends the verifier through
    // `confirmar_google_app`, and a pending answer comes back here to schedule the next poll.
    entrada->google_pendente.connect([oauth] { oauth->app_reagendar(); }, oauth);

    oauth->autorizado.connect(
        [this](const std::string& code, const std::string& verifier, const std::string& redirect) {
            _dizer("TEXT_VERIFYING_YOUR_GOOGLE_ACCOUNT");
            // Replaces what is left of the browser's deadline, so the verification gets its full
            // time however long the player took to sign in.
            _prazo(PRAZO_VERIFICAR);
            if (Entrada* e = _entrada.get()) {
                e->confirmar_google(code, verifier, redirect);
            }
        },
        this);
    // The player sees the same general message for each Google failure; the reason serves only to
    // pick the category in the log.
    oauth->falhou.connect([this](const std::string& porque) { _ao_recusar("google", porque); }, this);
    oauth->app_iniciado.connect([this](const std::string& code) { _app_iniciado(code); }, this);
    oauth->app_sondar.connect(
        [this](const std::string& verifier) {
            if (Entrada* e = _entrada.get()) {
                e->confirmar_google_app(verifier);
            }
        },
        this);

    _carregar_classes();
    if (Settings* settings = Settings::de(*this)) {
        settings->idioma_mudou.connect([this] { _refresh_language(); }, this);
    }
    // Coming back from the world, the session already has its characters, so the account phase is
    // skipped. The flag and the list are cleared before use, so a later login screen doesn't take
    // this path again with an old list.
    if (rede && rede->voltando_aos_personagens) {
        rede->voltando_aos_personagens = false;
        const Variant lista = rede->personagens_apos_logout;
        rede->personagens_apos_logout = Variant::array();
        _mostrar_personagens(lista);
        return;
    }
    _montar_conta();
}

// Keeps the classes in the order of `CLASSES`, which is also the order of the cards in
// `_criar_tela`. One that fails to load or isn't playable is left out, and so can't be chosen.
void TelaDeEntrada::_carregar_classes() {
    _classes.clear();
    engine::SceneTree* tree = get_tree();
    for (const char* caminho : CLASSES) {
        std::shared_ptr<const CharacterClass> classe =
            Definitions::of(*tree).loader().load_as<CharacterClass>(caminho, NOME);
        if (classe && classe->playable) {
            _classes.push_back(std::move(classe));
        }
    }
}

void TelaDeEntrada::_process(double delta) {
    // The deadline runs only while a request is in progress, so a value left over from a cancelled
    // one does nothing. Zero means no deadline. `_ao_recusar` clears both `_busy` and `_deadline`,
    // so a timeout is reported once.
    if (_busy && _deadline > 0.0) {
        _deadline -= delta;
        if (LoginActivity* a = _activity.get()) {
            a->busy = true;
        }
        if (_deadline <= 0.0) {
            _ao_recusar("tempo", "TEXT_THE_REQUEST_TIMED_OUT_TRY_AGAIN");
        }
    }
    if (engine::TextureRect* marca = _google_icon.get()) {
        marca->set_visible(!_busy);
    }
    if (engine::Label* nota = _first_visit.get()) {
        nota->set_visible(!_busy);
    }
}

void TelaDeEntrada::_prazo(double segundos) {
    _deadline = segundos;
}

// Builds the account phase, the starting point of a login and the place `_ao_trocar_de_conta`
// returns to. Clearing `_busy` here lets the Google button work again.
void TelaDeEntrada::_montar_conta() {
    _phase = CONTA;
    _busy = false;
    _frame("TEXT_01_ACCOUNT", "LOGIN_ENTER_TITLE");
    engine::VBoxContainer* coluna = _coluna.get();
    _label(*coluna, "LOGIN_ENTER_SUBTITLE", 18, MUTED);
    engine::Button* google = _action(*coluna, "LOGIN_GOOGLE_CONTINUE", [this] { _ao_google(); }, true);
    _button = google;
    _first_visit = _label(*coluna, "LOGIN_FIRST_VISIT", 15, MUTED);
    _status(*coluna);
    engine::Button* cancelar = _tertiary(*coluna, "TEXT_CANCEL", [this] { _ao_trocar_de_conta(); });
    cancelar->set_name("CancelButton");
    // Hidden until there is something to cancel: `_ao_google` shows it and a refusal hides it
    // again.
    cancelar->hide();
    _cancel = cancelar;
    _focus_current(google);
}

// Starts the sign-in by connecting to the server. Google is opened only later, in `_google_ready`,
// once the server has sent its challenge.
void TelaDeEntrada::_ao_google() {
    if (_busy) {
        return;
    }
    engine::SceneTree* tree = get_tree();
    // Checked before `_busy` is set, so without a client id no connection is tried and the button
    // stays usable.
    if (!tree || GoogleOAuth::client_id(tree->os(), _projeto).empty()) {
        _dizer("TEXT_GOOGLE_SIGN_IN_IS_NOT_ENABLED_YET_TRY_AGAIN_LATER", RECUSA);
        return;
    }
    _busy = true;
    if (engine::Button* b = _button.get()) {
        b->set_disabled(true);
        b->set_text("TEXT_CONNECTING");
    }
    if (engine::Button* c = _cancel.get()) {
        c->show();
    }
    _prazo(PRAZO_CONECTAR);
    // Tells `_ao_recusar` that a failure from here on is the server's. It is set before
    // `ligar_google`, so that a refusal raised during that call already finds it.
    _waiting_server = true;
    const std::string endereco = onde(tree->os());
    const int numero = porta(tree->os());
    engine::Log::info("Login: connecting to " + endereco + ":" + std::to_string(numero));
    _dizer("TEXT_CONNECTING_TO_THE_WORLD_OF_QUORIM");
    if (Entrada* e = _entrada.get()) {
        e->ligar_google(endereco, numero);
    }
}

void TelaDeEntrada::_google_ready(const std::string& nonce) {
    // A challenge that arrives after the player cancelled, or in another phase, is dropped;
    // otherwise it would open a sign-in nobody is waiting for.
    if (!_busy || _phase != CONTA) {
        return;
    }
    // The server has answered, so a timeout from here on is not treated as a connection failure
    // and doesn't show the server's address.
    _waiting_server = false;
    if (engine::Button* b = _button.get()) {
        b->set_text("TEXT_WAITING_FOR_GOOGLE");
    }
    _prazo(PRAZO_GOOGLE);
    _dizer("TEXT_FINISH_SIGNING_IN_IN_YOUR_BROWSER_THEN_RETURN_TO_THE_GAME");
    if (engine::Button* c = _cancel.get()) {
        c->show();
    }
    GoogleOAuth* oauth = _oauth.get();
    if (!oauth) {
        return;
    }
    // Only the second sign-in uses the challenge received here; the site's one starts without it
    // and reports its code through `app_iniciado`.
    if (login_pelo_site(get_tree()->os())) {
        oauth->iniciar_app();
    } else {
        oauth->iniciar(nonce);
    }
}

void TelaDeEntrada::_app_iniciado(const std::string& code) {
    const std::string idioma = minusculas(UiLocale::locale());
    // Compared on the prefix, so regional forms count too: "pt_BR" becomes "pt_br" and gets
    // "Código", while "en" gets "Code".
    const bool iberico = idioma.starts_with("pt") || idioma.starts_with("es");
    _dizer(UiLocale::text("TEXT_FINISH_SIGNING_IN_IN_YOUR_BROWSER_THEN_RETURN_TO_THE_GAME") + "  ·  " +
           (iberico ? "Código" : "Code") + " " + code);
}

// Serves both the cancel button and the change of account. It stops the sign-in and the deletion,
// forgets the characters and what was typed for a new one, disconnects and starts again at the
// account phase.
void TelaDeEntrada::_ao_trocar_de_conta() {
    // While this is set, `_ao_recusar` returns at once, so a refusal caused by our own
    // disconnection isn't shown as an error on the new screen.
    _switching = true;
    if (GoogleOAuth* oauth = _oauth.get()) {
        oauth->cancelar();
    }
    _parar_exclusao();
    _busy = false;
    _awaiting_character = false;
    if (Entrada* e = _entrada.get()) {
        e->personagens = Variant::array();
    }
    _nick.clear();
    _classe_escolhida.clear();
    if (_transporte) {
        _transporte->desligar();
    }
    _montar_conta();
    _switching = false;
}

// Receives the account's characters after a sign-in, after a return from the world or from the
// creation screen's back button. Depending on the list and on what was being waited for, it enters
// with the character just created, opens the creation screen or shows the list.
void TelaDeEntrada::_mostrar_personagens(const Variant& lista_recebida) {
    if (GoogleOAuth* oauth = _oauth.get()) {
        oauth->cancelar();
    }
    _parar_exclusao();
    // Cleared before anything else is chosen: `_escolher` and `_criar_tela` both return without
    // doing anything while `_busy` is set.
    _busy = false;
    _deadline = 0.0;
    // Anything that isn't an array counts as an account without characters, which leads to the
    // creation screen.
    const Variant lista = lista_recebida.is_array() ? lista_recebida : Variant::array();
    Entrada* entrada = _entrada.get();
    if (entrada) {
        entrada->personagens = lista;
    }
    // A list that arrives after a creation request should hold the new character. It is found by
    // name without regard to case, so "Ana" matches "ANA", and entered without another click. If
    // it isn't there, the list is shown as usual.
    if (_awaiting_character) {
        _awaiting_character = false;
        const std::string procurado = minusculas(_nick);
        for (const Variant& registro : lista) {
            if (minusculas(engine::read_text(registro, "nome", "")) == procurado) {
                _escolher(engine::read_int(registro, "id", -1));
                return;
            }
        }
    }
    if (lista.empty()) {
        _criar_tela();
        return;
    }
    _phase = PERSONAGENS;
    _frame("TEXT_02_CHARACTERS", "TEXT_WELCOME_BACK");
    engine::VBoxContainer* coluna = _coluna.get();
    _label(*coluna, "TEXT_CHOOSE_WHO_WILL_CONTINUE_THIS_JOURNEY", 19, MUTED);
    _character_buttons.clear();
    for (const Variant& registro : lista) {
        // The id and the name are copied into the button handlers, which run long after this loop
        // and its `registro` are gone.
        const int64_t id = engine::read_int(registro, "id", -1);
        const std::string nome = engine::read_text(registro, "nome", "?");
        auto* linha = coluna->add_child(std::make_unique<engine::HBoxContainer>());
        linha->add_theme_constant_override("separation", 6);
        engine::Button* escolher = _action(*linha, character_caption(registro), [this, id] { _escolher(id); });
        escolher->set_name("CharacterButton_" + std::to_string(id));
        escolher->set_auto_translate(false);
        escolher->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        // The whole record stays with the button, so that `_refresh_language` can write the
        // caption again without the list.
        escolher->set_meta("character", registro);
        _character_buttons.emplace_back(escolher);
        _vestir_personagem(*escolher);
        engine::Button* excluir = _action(*linha, "X", [this, id, nome] { _confirmar_exclusao(id, nome); });
        excluir->set_name("DeleteCharacterButton_" + std::to_string(id));
        excluir->set_auto_translate(false);
        excluir->set_custom_minimum_size({48, 48});
        excluir->set_tooltip_text(UiLocale::text("TEXT_DELETE_CHARACTER"));
        excluir->set_accessible_name(UiLocale::text("TEXT_DELETE_CHARACTER"));
        _vestir_destrutivo(*excluir, true);
    }
    engine::Button* criar = _action(*coluna, "TEXT_CREATE_NEW_CHARACTER", [this] { _criar_tela(); });
    criar->set_name("CreateNewCharacterButton");
    // Both conditions are needed: the permission held by `Entrada` and a count below the limit. At
    // the limit the button stays visible but disabled, with a notice that says why.
    const bool pode = entrada && entrada->pode_criar_personagem &&
                      static_cast<int>(lista.size()) < Entrada::MAX_PERSONAGENS_POR_CONTA;
    criar->set_disabled(!pode);
    if (!pode) {
        criar->set_tooltip_text(UiLocale::text("TEXT_CHARACTER_LIMIT_REACHED"));
        _label(*coluna, "TEXT_CHARACTER_LIMIT_REACHED", 16, RECUSA)->set_name("CharacterLimitNotice");
    }
    _status(*coluna);
    _tertiary(*coluna, "TEXT_SWITCH_GOOGLE_ACCOUNT", [this] { _ao_trocar_de_conta(); })
        ->set_name("SwitchAccountButton");
}

// Sends the choice and waits. The answer comes through `no_mundo` or `recusado`, or the deadline
// ends the wait; until then `_busy` ignores further clicks.
void TelaDeEntrada::_escolher(int64_t id) {
    if (_busy) {
        return;
    }
    _busy = true;
    _prazo(PRAZO_ENTRAR);
    _dizer("TEXT_ENTERING_THE_WORLD");
    if (_transporte) {
        _transporte->escolher_o_personagem(id);
    }
}

void TelaDeEntrada::_ao_entrar_no_mundo(const std::string& nome) {
    Entrada* entrada = _entrada.get();
    const Variant registro = entrada ? entrada->achar(nome) : Variant();
    // The name must belong to a character in the list `Entrada` holds, since the class to report
    // is read from that record. An unknown name is a refusal, and the screen stays open.
    if (!registro.is_object() || registro.empty()) {
        _ao_recusar("personagem", "TEXT_UNABLE_TO_LOAD_THIS_CHARACTER");
        return;
    }
    // `queue_free` doesn't remove the screen at once, so a second signal could still arrive. This
    // keeps `entrou` from being emitted twice.
    if (_emitido) {
        return;
    }
    _emitido = true;
    _busy = false;
    _deadline = 0.0;
    entrou.emit(nome, engine::read_text(registro, "classe", "knight"));
    queue_free();
}

void TelaDeEntrada::_confirmar_exclusao(int64_t id, const std::string& nome) {
    if (_busy) {
        return;
    }
    // At most one question is kept: asking about another character discards the previous dialog,
    // whose handler would still delete the previous id.
    if (engine::ConfirmationDialog* velho = _dialog.get()) {
        velho->queue_free();
    }
    auto dialogo = std::make_unique<engine::ConfirmationDialog>("DeleteCharacterDialog");
    _vestir_dialogo(*dialogo);
    dialogo->set_title(UiLocale::text("TEXT_DELETE_CHARACTER"));
    dialogo->set_ok_button_text(UiLocale::text("TEXT_DELETE_CHARACTER"));
    dialogo->set_cancel_button_text(UiLocale::text("TEXT_CANCEL"));
    dialogo->set_text(UiLocale::text("TEXT_CONFIRM_DELETE_CHARACTER", Variant::array({nome})));
    // The text is already translated and contains the character's name, which must not be looked
    // up as a key.
    dialogo->get_label().set_auto_translate(false);
    engine::ConfirmationDialog* d = add_child(std::move(dialogo));
    _dialog = d;
    // Nothing is sent to the server before this signal. Cancelling only frees the dialog and
    // leaves the list as it was.
    d->confirmed.connect([this, id] { _ao_confirmar_exclusao(id); }, this);
    d->canceled.connect([d] { d->queue_free(); }, d);
    d->popup_centered({420, 0});
}

void TelaDeEntrada::_ao_confirmar_exclusao(int64_t id) {
    if (_busy) {
        return;
    }
    _busy = true;
    // This deadline and the timer below have the same length. Whichever ends first goes through
    // `_ao_recusar`, which stops the other by clearing `_deadline` and calling `_parar_exclusao`.
    _prazo(PRAZO_EXCLUIR);
    _dizer("TEXT_DELETING_CHARACTER");
    // The deletion's own timer: it times out this deletion and nothing
    // after it, so it is stopped as soon as the deletion ends.
    auto timer = std::make_unique<engine::Timer>("DeletionTimer");
    timer->set_one_shot(true);
    timer->set_wait_time(PRAZO_DO_TEMPORIZADOR);
    engine::Timer* t = add_child(std::move(timer));
    _timer_de_exclusao = t;
    t->timeout.connect([this] { _ao_fim_da_exclusao(); }, this);
    t->start();
    if (_transporte) {
        _transporte->excluir_o_personagem(id);
    }
}

void TelaDeEntrada::_ao_fim_da_exclusao() {
    // If the deletion has already been answered, the screen is no longer busy and the timeout is
    // not reported; only the timer and the dialog are cleaned up.
    const bool pendente = _busy && _phase == PERSONAGENS;
    _parar_exclusao();
    if (pendente) {
        _ao_recusar("tempo", "TEXT_THE_REQUEST_TIMED_OUT_TRY_AGAIN");
    }
}

// Called whenever a deletion may have ended: on a new list, a refusal, a change of account or its
// own timeout. It can be called with no deletion in progress, as the timer and the dialog are each
// tested first.
void TelaDeEntrada::_parar_exclusao() {
    if (engine::Timer* t = _timer_de_exclusao.get()) {
        // Stopped before being freed, because a node queued for release could otherwise still time
        // out in the meantime.
        t->stop();
        t->queue_free();
    }
    _timer_de_exclusao.reset();
    if (engine::ConfirmationDialog* d = _dialog.get()) {
        d->queue_free();
    }
    _dialog.reset();
}

// Builds both steps of the creation at once, the class cards and the name form, and
// `_selecionar_classe` shows one or the other. `_nick` and `_classe_escolhida` outlive the
// controls, so a player who goes back to the characters and returns finds them filled in.
void TelaDeEntrada::_criar_tela() {
    if (_busy) {
        return;
    }
    _phase = CRIAR;
    _busy = false;
    _frame("LOGIN_STEP_CLASS", "LOGIN_CHOOSE_PATH");
    engine::VBoxContainer* coluna = _coluna.get();
    coluna->add_theme_constant_override("separation", 6);

    auto* fila = coluna->add_child(std::make_unique<engine::HBoxContainer>("ClassRow"));
    fila->add_theme_constant_override("separation", 10);
    _class_row = fila;
    _cards.clear();
    for (const std::shared_ptr<const CharacterClass>& classe : _classes) {
        const std::string id = classe->id;
        engine::Button* carta = _action(*fila, UiLocale::class_name_for(id), [this, id] { _selecionar_classe(id); });
        carta->set_name("ClassCard_" + id);
        carta->set_auto_translate(false);
        carta->set_custom_minimum_size({90, 106});
        carta->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        carta->set_tooltip_text(UiLocale::resource_text(classe.get(), "description", classe->description));
        carta->set_meta("class_definition", id);
        _vestir_carta(*carta);
        auto* arte = carta->add_child(std::make_unique<LoginPortrait>());
        arte->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
        arte->set_size({80, 64});
        arte->set_anchors_preset(engine::Control::LayoutPreset::CENTER_TOP);
        // Measured from the middle of the card's top edge: -40 to 40 is 80 wide and 4 to 68 is 64
        // high, which leaves 38 of the card's minimum height of 106 below the picture.
        arte->set_offset(engine::SIDE_LEFT, -40);
        arte->set_offset(engine::SIDE_RIGHT, 40);
        arte->set_offset(engine::SIDE_TOP, 4);
        arte->set_offset(engine::SIDE_BOTTOM, 68);
        arte->texture = _portrait(*classe);
        _cards[id] = carta;
    }

    auto* escolhida = coluna->add_child(std::make_unique<engine::HBoxContainer>("ChosenRow"));
    escolhida->add_theme_constant_override("separation", 8);
    _chosen = escolhida;
    // The picture scaled to fit: a class portrait is larger than this row.
    auto arte = std::make_unique<engine::TextureRect>("ChosenArt");
    arte->set_expand(true);
    arte->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    arte->set_custom_minimum_size({40, 40});
    arte->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    _chosen_art = escolhida->add_child(std::move(arte));
    engine::Label* legenda = _label(*escolhida, "", 18, BONE);
    legenda->set_name("ChosenLabel");
    legenda->set_auto_translate(false);
    legenda->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    legenda->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    _chosen_label = legenda;
    // The empty id matches no class, which is how the class cards are brought back. The typed name
    // is kept.
    _tertiary(*escolhida, "LOGIN_CHANGE_CLASS", [this] { _selecionar_classe(""); })->set_name("ChangeClassButton");

    auto* secao = coluna->add_child(std::make_unique<engine::VBoxContainer>("NameSection"));
    secao->add_theme_constant_override("separation", 6);
    _name_section = secao;
    _label(*secao, "LOGIN_CHARACTER_NAME", 13, UiKit::GOLD);
    auto* campo = secao->add_child(std::make_unique<engine::LineEdit>("NameField"));
    campo->set_placeholder("TEXT_WHAT_WILL_YOU_BE_KNOWN_AS");
    campo->set_max_length(MAIOR_NOME);
    campo->set_custom_minimum_size({0, 38});
    campo->set_text(_nick);
    _vestir_campo(*campo);
    campo->text_changed.connect(
        [this](const std::string& texto) {
            _nick = texto;
            _update_create();
        },
        this);
    // The Enter key gets here even when the create button is disabled, so `_ao_criar_personagem`
    // checks the class and the name itself.
    campo->text_submitted.connect([this](const std::string&) { _ao_criar_personagem(); }, this);
    _name_field = campo;
    _label(*secao, "TEXT_UNIQUE_NAME_320_LETTERS_NUMBERS_OR_START_WITH_A_LETTER", 14, MUTED);
    engine::Button* criar =
        _action(*secao, "TEXT_CREATE_CHARACTER_AND_PLAY", [this] { _ao_criar_personagem(); });
    criar->set_name("CreateCharacterButton");
    _vestir_destrutivo(*criar, false);
    _button = criar;

    _status(*coluna);
    // Has to come after the name field and the button exist, because it ends in `_update_create`,
    // which sets the state of both. With no class chosen yet it shows the cards.
    _selecionar_classe(_classe_escolhida);
    Entrada* entrada = _entrada.get();
    // Offered only when there is a list to go back to. The handler reads the list when clicked,
    // not the one present now.
    if (entrada && entrada->personagens.is_array() && !entrada->personagens.empty()) {
        _tertiary(*coluna, "LOGIN_BACK_CHARACTERS",
                  [this] {
                      if (Entrada* e = _entrada.get()) {
                          _mostrar_personagens(e->personagens);
                      }
                  })
            ->set_name("BackToCharactersButton");
    }
    _tertiary(*coluna, "TEXT_SWITCH_GOOGLE_ACCOUNT", [this] { _ao_trocar_de_conta(); })
        ->set_name("SwitchAccountButton");
}

// Moves between the two steps by showing and hiding controls already built. An id that matches
// none of the loaded classes means no choice and returns to the cards.
void TelaDeEntrada::_selecionar_classe(const std::string& id) {
    if (_busy) {
        return;
    }
    const CharacterClass* classe = nullptr;
    for (const auto& c : _classes) {
        if (c->id == id) {
            classe = c.get();
        }
    }
    const bool escolhida = classe != nullptr;
    if (auto* fila = _class_row.get()) {
        fila->set_visible(!escolhida);
    }
    if (auto* linha = _chosen.get()) {
        linha->set_visible(escolhida);
    }
    if (auto* secao = _name_section.get()) {
        secao->set_visible(escolhida);
    }
    if (auto* arte = _chosen_art.get()) {
        arte->set_texture(classe ? _portrait(*classe) : std::string());
    }
    if (auto* legenda = _chosen_label.get()) {
        legenda->set_text(classe ? UiLocale::class_name_for(classe->id) : std::string());
    }
    if (auto* titulo = _heading.get()) {
        titulo->set_text(escolhida ? "LOGIN_NAME_TITLE" : "LOGIN_CHOOSE_PATH");
    }
    if (auto* passo = _step_label.get()) {
        passo->set_text(escolhida ? "LOGIN_STEP_CHARACTER" : "LOGIN_STEP_CLASS");
    }
    // Assigned only after the last comparison with `id`, which may be a reference to this same
    // member, as in the call from `_criar_tela`.
    _classe_escolhida = escolhida ? id : std::string();
    if (escolhida) {
        _focus_current(_name_field.get());
    }
    _update_create();
}

void TelaDeEntrada::_update_create() {
    // `_button` is shared between phases: in the account phase it is the Google button, which
    // these rules must not disable.
    if (_phase != CRIAR) {
        return;
    }
    Entrada* entrada = _entrada.get();
    // The button needs all of these at once: no request in progress, permission to create, a
    // chosen class and a valid name. It is computed again at each keystroke, class change, request
    // and refusal.
    const bool pode = !_busy && entrada && entrada->pode_criar_personagem && !_classe_escolhida.empty() &&
                      NomeDePersonagem::valido(_nick);
    if (engine::Button* b = _button.get()) {
        b->set_disabled(!pode);
    }
    if (engine::LineEdit* campo = _name_field.get()) {
        campo->set_editable(!_busy);
    }
}

void TelaDeEntrada::_ao_criar_personagem() {
    if (_busy || _classe_escolhida.empty() || !NomeDePersonagem::valido(_nick)) {
        return;
    }
    // The trimmed name is stored as well as sent, because `_mostrar_personagens` later looks for
    // exactly this name in the new list.
    _nick = std::string(engine::utf8::trim(_nick));
    _busy = true;
    _awaiting_character = true;
    _prazo(PRAZO_CRIAR);
    // Called after `_busy` is set, so it disables the button and locks the name field. A refusal
    // clears `_busy` and calls it again to open them.
    _update_create();
    _dizer("TEXT_RESERVING_YOUR_NAME_AND_CREATING_YOUR_CHARACTER");
    if (_transporte) {
        _transporte->criar_o_personagem(_nick, _classe_escolhida);
    }
}

// Adds the hidden message line of the phase being built and makes it the target of `_dizer`. Each
// phase adds its own, so messages go to the newest one.
engine::Label* TelaDeEntrada::_status(engine::Control& onde) {
    engine::Label* linha = _label(onde, "", 18, MUTED);
    linha->set_name("StatusLine");
    linha->hide();
    _recado = linha;
    return linha;
}

// Shows a message, or hides the line when the text is empty. Without a line the message is
// dropped. The text as received is kept in the control's metadata, so `_refresh_language` can
// render it again in another language.
void TelaDeEntrada::_dizer(const std::string& texto, engine::Color cor) {
    engine::Label* linha = _recado.get();
    if (!linha) {
        return;
    }
    linha->set_visible(!texto.empty());
    linha->set_meta("source_message", texto);
    // Already in the current language: the control must not look it up again.
    linha->set_auto_translate(false);
    linha->set_text(UiLocale::render(texto));
    linha->add_theme_color_override("font_color", cor);
}

// Focus is taken in a deferred call, when the phase has been built. The control may have been
// freed or hidden by then, so only a weak reference is kept and its state is checked first. A null
// target does nothing.
void TelaDeEntrada::_focus_current(engine::Control* alvo) {
    engine::WeakRef<engine::Control> fraco = alvo;
    call_deferred([fraco] {
        engine::Control* c = fraco.get();
        if (c && c->is_inside_tree() && c->is_visible_in_tree()) {
            c->grab_focus();
        }
    });
}

// The common end of failures, whether from the server, from Google or from a deadline. It stops
// what was in progress, clears the waiting state so the player can try again, and shows the reason
// in the current phase without leaving it.
void TelaDeEntrada::_ao_recusar(const std::string& onde_, const std::string& porque) {
    if (_switching) {
        return;
    }
    // Worked out here because `_waiting_server` is cleared further down. A "tempo" refusal counts
    // as a connection failure only if the server hadn't yet sent its challenge.
    const bool tempo_de_conexao = (onde_ == "tempo" || onde_ == "conectar") && _waiting_server;
    engine::Log::warning(linha_de_recusa(onde_, porque));
    std::string texto = texto_da_recusa(onde_, porque);
    _parar_exclusao();
    _busy = false;
    _deadline = 0.0;
    _awaiting_character = false;
    if (GoogleOAuth* oauth = _oauth.get()) {
        oauth->cancelar();
    }
    _waiting_server = false;
    if (tempo_de_conexao) {
        // `desligar` may raise another refusal, which would come back into this method; the flag
        // makes that one return at once and keeps this message on screen.
        _switching = true;
        if (_transporte) {
            _transporte->desligar();
        }
        _switching = false;
        engine::SceneTree* tree = get_tree();
        // Replaces the general message with one that names the address and port tried, which may
        // come from the environment or the command line.
        texto = engine::format_printf(UiLocale::source("LOGIN_SERVER_TIMEOUT"),
                                      {tree ? onde(tree->os()) : std::string(),
                                       tree ? porta(tree->os()) : Rede::PORTA_PADRAO});
    }
    // Only the account phase has these controls to restore. In the others, clearing `_busy` is
    // enough for the character buttons, and `_update_create` reopens the creation form.
    if (_phase == CONTA) {
        if (engine::Button* b = _button.get()) {
            b->set_disabled(false);
            b->set_text("LOGIN_RETRY");
        }
        if (engine::Button* c = _cancel.get()) {
            c->hide();
        }
        if (LoginActivity* a = _activity.get()) {
            a->busy = false;
        }
    }
    _update_create();
    _dizer(texto, RECUSA);
}

// Rewrites the texts that were translated by hand when set, which the controls don't translate
// again themselves. The references may belong to a phase already replaced, so each one is tested
// before use.
void TelaDeEntrada::_refresh_language() {
    if (engine::Label* linha = _recado.get()) {
        linha->set_text(UiLocale::render(engine::as_text(linha->get_meta("source_message")).value_or("")));
    }
    for (const auto& fraco : _character_buttons) {
        if (engine::Button* b = fraco.get()) {
            b->set_text(character_caption(b->get_meta("character")));
        }
    }
    for (const auto& classe : _classes) {
        if (auto it = _cards.find(classe->id); it != _cards.end()) {
            if (engine::Button* carta = it->second.get()) {
                carta->set_text(UiLocale::class_name_for(classe->id));
                carta->set_tooltip_text(UiLocale::resource_text(classe.get(), "description", classe->description));
            }
        }
    }
    for (const auto& fraco : _presentation_cards) {
        if (engine::Button* carta = fraco.get()) {
            carta->set_text(UiLocale::class_name_for(engine::as_text(carta->get_meta("class_id")).value_or("")));
        }
    }
    // The chosen class's label exists only in the creation phase; with no class chosen it stays
    // empty.
    if (_phase == CRIAR) {
        if (engine::Label* legenda = _chosen_label.get()) {
            legenda->set_text(_classe_escolhida.empty() ? std::string() : UiLocale::class_name_for(_classe_escolhida));
        }
    }
    _selecionar_idioma();
}
