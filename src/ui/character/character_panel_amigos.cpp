// The social page of the character window: a switch between the account's
// friends list and the guild panel. The list lives on the server; the page
// asks for it, draws what comes back and sends changes, and the server
// answers every change with the whole list again.
#include "src/ui/character/character_panel.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/utf8.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/core/const.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/character/guild_panel.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

constexpr double LARGURA_DO_CAMPO = 200.0;
// A minimum, not a fixed height: the scroll area also expands, so it grows with the page and
// scrolls once the rows outgrow it.
constexpr double ALTURA_DA_LISTA = 224.0;
constexpr double ALTURA_DO_TIRAR = 24.0;
// Wide enough for "Archer · Lv.100", so the rows' names line up.
constexpr double LARGURA_DO_DETALHE = 120.0;
constexpr int FONTE_DA_LINHA = 14;
constexpr int FONTE_DO_DETALHE = 13;
// Both texts are spelled as UTF-8 bytes, so they do not depend on the encoding in which the source
// file is read.
constexpr const char* PONTO = "\xE2\x97\x8F";   // ●
constexpr const char* SEPARADOR = " \xC2\xB7 ";  // blank, middle dot, blank

// The stored name of an entry; nothing when the entry has none.
std::optional<std::string> nome_do_amigo(const Variant& amigo) {
    // A missing field and a value that does not convert to text both end as nothing, which lets
    // the row tell "no name" apart from a name it can show.
    const Variant* nome = engine::field(amigo, "nome");
    return nome ? engine::as_text(*nome) : std::nullopt;
}

}  // namespace

// Builds the text from whichever parts exist: class "Archer" with level 100 gives "Archer ·
// Lv.100", an empty class text gives "Lv.100" without the separator, and an entry with no usable
// level gives the class text alone.
std::string CharacterPanel::detalhe_do_amigo(const Variant& amigo) {
    std::string texto = UiLocale::class_name_for(engine::read_text(amigo, "classe"));
    const Variant* nivel = engine::field(amigo, "level");
    // The test is on whether a number was read, not on its value, so a level of 0 still shows as
    // "Lv.0".
    if (const std::optional<int64_t> n = nivel ? engine::as_int(*nivel) : std::nullopt) {
        if (!texto.empty()) {
            texto += SEPARADOR;
        }
        texto += "Lv." + std::to_string(*n);
    }
    return texto;
}

// Null before the first build and again once the widget is freed, so callers must check it.
engine::VBoxContainer* CharacterPanel::lista_de_amigos() const { return _lista_de_amigos.get(); }

GuildPanel* CharacterPanel::guild_panel() const { return _guild_panel.get(); }

std::unique_ptr<engine::Control> CharacterPanel::_build_amigos() {
    // The list outlives every build, so it is heard once for the window's life.
    if (!_amigos_ouvidos) {
        // The flag is set only when a bus was found, so a build without one leaves the next build
        // to try again. Connecting on every build would draw each reply once per rebuild.
        if (EventBus* bus = EventBus::de(*this)) {
            bus->amigos_chegaram.connect([this](const Variant& lista) { _desenhar_amigos(lista); }, this);
            _amigos_ouvidos = true;
        }
    }
    auto pagina = std::make_unique<engine::VBoxContainer>(ABA_AMIGOS);
    pagina->add_theme_constant_override("separation", UiKit::SPACE_SM);

    auto troca = std::make_unique<engine::HBoxContainer>("TrocaSocial");
    troca->add_theme_constant_override("separation", 0);
    for (const bool guilda : {false, true}) {
        // The button that matches the kept choice starts active, so a rebuild comes back to the
        // view that was open.
        auto botao = UiKit::tab_button(guilda ? "GUILD_TITLE" : "GUILD_FRIENDS", guilda == _guild_selected);
        botao->set_name(guilda ? "VerGuilda" : "VerAmigos");
        botao->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        // A press only flips the choice and the visibility. It sends no request; both views keep
        // what they last drew.
        botao->pressed.connect(
            [this, guilda] {
                _guild_selected = guilda;
                _adapt_friends_guild_layout();
            },
            this);
        (guilda ? _ver_guilda : _ver_amigos) = troca->add_child(std::move(botao));
    }
    _troca_social = pagina->add_child(std::move(troca));

    auto corpo = std::make_unique<engine::VBoxContainer>("CorpoSocial");
    corpo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    corpo->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // This can fire while the page is still being put together. `_corpo_social` is therefore
    // assigned last, after the switch, the column and the guild panel, because the layout method
    // takes it as the sign that those exist.
    corpo->resized.connect([this] { _adapt_friends_guild_layout(); }, this);
    _coluna_de_amigos = corpo->add_child(_build_coluna_de_amigos());
    _guild_panel = corpo->add_child(std::make_unique<GuildPanel>());
    _corpo_social = pagina->add_child(std::move(corpo));

    // The page still belongs to this function's local pointer here and has no place in the window
    // yet, so the layout is applied once the current call is over.
    call_deferred([this] { _adapt_friends_guild_layout(); });
    // Null means no list has come yet, and the box stays blank. An empty list is not null and
    // draws the line that says so. This has to come after the column is built, since drawing needs
    // the list box.
    if (!_friends.is_null()) {
        _desenhar_amigos(Variant(_friends));  // the last list, at once in the new language
    }
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_coluna_de_amigos() {
    auto coluna = std::make_unique<engine::VBoxContainer>("ColunaDeAmigos");
    coluna->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    coluna->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    coluna->add_child(UiKit::section("GUILD_FRIENDS"));

    auto linha = std::make_unique<engine::HBoxContainer>("NovoAmigo");
    auto campo = std::make_unique<engine::LineEdit>("NomeDoAmigo");
    campo->set_placeholder("TEXT_CHARACTER_NAME");
    campo->set_custom_minimum_size({LARGURA_DO_CAMPO, 0.0});
    campo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Enter and the add button take the same path. The submitted text is ignored because the
    // method reads the field itself.
    campo->text_submitted.connect([this](const std::string&) { _acrescentar_amigo(); }, this);
    _campo_do_amigo = linha->add_child(std::move(campo));
    auto juntar = UiKit::action_button("TEXT_ADD", [this] { _acrescentar_amigo(); }, true);
    juntar->set_name("JuntarAmigo");
    linha->add_child(std::move(juntar));
    coluna->add_child(std::move(linha));
    coluna->add_child(UiKit::rule());

    auto rolagem = std::make_unique<engine::ScrollContainer>("RolagemDeAmigos");
    // With no sideways scrolling the rows are held to the width of the area, so the expanding name
    // button takes up the slack.
    rolagem->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    rolagem->set_vertical_scroll_mode(engine::ScrollContainer::ScrollMode::AUTO);
    rolagem->set_custom_minimum_size({0.0, ALTURA_DA_LISTA});
    rolagem->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    auto lista = std::make_unique<engine::VBoxContainer>("ListaDeAmigos");
    lista->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    lista->add_theme_constant_override("separation", UiKit::SPACE_XS);
    _lista_de_amigos = rolagem->add_child(std::move(lista));
    coluna->add_child(std::move(rolagem));
    return coluna;
}

// Sends two independent requests: without a player or its door the friends request is skipped, yet
// the guild panel still asks for its state. The reply comes later through the bus to
// `_desenhar_amigos`; until then the last list stays in view.
void CharacterPanel::_ao_mostrar_amigos() {
    if (Player* p = _player.get(); p && p->pedidos()) {
        p->pedidos()->pedir_social(Variant{{"o_que", "amigos"}});
    }
    if (GuildPanel* guilda = _guild_panel.get()) {
        guilda->request_state();
    }
    call_deferred([this] { _adapt_friends_guild_layout(); });
}

void CharacterPanel::_adapt_friends_guild_layout() {
    // Deferred calls and the resize signal may arrive when the page is gone. The switch, its
    // buttons and the friends column are plain pointers into that same page, so the weak reference
    // to the body guards them all.
    if (!_corpo_social.get()) {
        return;
    }
    // Only the switch decides: no width shows the two views side by side.
    _troca_social->set_visible(true);
    // Column and panel always get opposite values, so exactly one of the two views shows.
    _coluna_de_amigos->set_visible(!_guild_selected);
    if (GuildPanel* guilda = _guild_panel.get()) {
        guilda->set_visible(_guild_selected);
    }
    _estilizar_aba(*_ver_amigos, !_guild_selected);
    _estilizar_aba(*_ver_guilda, _guild_selected);
}

void CharacterPanel::_acrescentar_amigo() {
    engine::LineEdit* campo = _campo_do_amigo;
    Player* p = _player.get();
    // Leaving here, before the field is cleared, keeps the typed name when there is nobody to send
    // it through.
    if (!campo || !p || !p->pedidos()) {
        return;
    }
    // Blanks around the name are dropped, so "  Ana " is sent as "Ana".
    const std::string nome(engine::utf8::trim(campo->get_text()));
    if (nome.empty()) {
        return;  // a field of blanks keeps what it holds
    }
    // The same request serves both ways: `juntar` true adds the name, false in `_tirar_amigo`
    // removes it. Nothing is added to the drawn list here; the new row appears with the server's
    // answer.
    p->pedidos()->pedir_social(Variant{{"o_que", "amigo_mudar"}, {"nome", nome}, {"juntar", true}});
    // Cleared as soon as the request is sent, without waiting to learn whether the name was
    // accepted.
    campo->set_text("");
}

// Leaves the row in place; it goes when the next list is drawn.
void CharacterPanel::_tirar_amigo(const std::string& nome) {
    if (Player* p = _player.get(); p && p->pedidos()) {
        p->pedidos()->pedir_social(Variant{{"o_que", "amigo_mudar"}, {"nome", nome}, {"juntar", false}});
    }
}

void CharacterPanel::_desenhar_amigos(const Variant& lista) {
    // Stored before the box is looked up, so a list that arrives while there is no page is kept
    // for the next build. Anything that is not an array counts as an empty list.
    _friends = lista.is_array() ? lista : Variant::array();
    engine::VBoxContainer* caixa = _lista_de_amigos.get();
    if (!caixa) {
        return;
    }
    // A press inside an old row may be what brought the new list: the rows
    // leave the layout now and are freed at the end of the frame.
    for (engine::Node* filho : caixa->get_children()) {
        std::shared_ptr<engine::Node> velho = caixa->remove_child(filho);
        if (is_inside_tree()) {
            // The empty function exists for its capture: it holds a reference to the old row until
            // the deferred call has run. Outside the tree the row is let go at the end of this
            // turn of the loop.
            call_deferred([velho] {});
        }
    }
    if (_friends.empty()) {
        caixa->add_child(UiKit::label("TEXT_YOUR_FRIENDS_LIST_IS_EMPTY", FONTE_DA_LINHA, UiKit::DIM, false));
        return;
    }
    // Two passes over the same list put friends who are online first and keep the server's order
    // within each group. With A offline, B online and C offline, the page shows B, then A and C.
    // Both headings appear even when a group has no rows.
    for (const bool online : {true, false}) {
        caixa->add_child(UiKit::section(online ? "TEXT_ONLINE" : "TEXT_OFFLINE"));
        for (const Variant& amigo : _friends) {
            if (engine::read_bool(amigo, "online") == online) {
                caixa->add_child(_linha_de_amigo(amigo));
            }
        }
    }
}

std::unique_ptr<engine::Control> CharacterPanel::_linha_de_amigo(const Variant& amigo) {
    // An entry without a name shows "?" on its button, while the row's actions carry an empty
    // name; the "?" is never sent as if it were one.
    const std::optional<std::string> guardado = nome_do_amigo(amigo);
    const std::string nome = guardado.value_or("");
    const bool online = engine::read_bool(amigo, "online");

    auto linha = std::make_unique<engine::HBoxContainer>("Amigo");
    linha->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto ponto = UiKit::label(PONTO, FONTE_DA_LINHA, online ? UiKit::OK : UiKit::DIM, false);
    ponto->set_auto_translate(false);
    ponto->set_vertical_alignment(engine::Label::VAlign::CENTER);
    linha->add_child(std::move(ponto));

    // A stored name is the player's own text: never a key to translate.
    auto botao = UiKit::action_button(guardado.value_or("?"), [this, nome] { _menu_amigo(nome); });
    botao->set_name("NomeDoAmigo");
    botao->set_auto_translate(false);
    botao->set_alignment(engine::Button::Align::LEFT);
    botao->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    linha->add_child(std::move(botao));

    auto detalhe = UiKit::label(detalhe_do_amigo(amigo), FONTE_DO_DETALHE, UiKit::DIM, false);
    detalhe->set_name("DetalheDoAmigo");
    // The class name comes from `UiLocale` already made for display and the level is joined to it,
    // so the result is no longer a key.
    detalhe->set_auto_translate(false);
    detalhe->set_custom_minimum_size({LARGURA_DO_DETALHE, 0.0});
    detalhe->set_horizontal_alignment(engine::Label::HAlign::RIGHT);
    detalhe->set_vertical_alignment(engine::Label::VAlign::CENTER);
    linha->add_child(std::move(detalhe));

    // The name is captured by value: `amigo` refers to an element of `_friends`, which the next
    // list replaces while this button may still exist.
    auto tirar = UiKit::action_button("X", [this, nome] { _tirar_amigo(nome); }, false, ALTURA_DO_TIRAR);
    tirar->set_name("TirarAmigo");
    tirar->set_auto_translate(false);
    tirar->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    linha->add_child(std::move(tirar));
    return linha;
}

Player* CharacterPanel::_amigo_em_vista(const std::string& nome) {
    // Without a tree there are no groups to search, so nobody is in view.
    engine::SceneTree* arvore = get_tree();
    if (!arvore) {
        return nullptr;
    }
    const Player* eu = _player.get();
    for (engine::Node* n : arvore->get_nodes_in_group(Const::GROUP_PLAYER)) {
        auto* corpo = dynamic_cast<Player*>(n);
        // Skipping the local player's own body keeps the window from offering an invitation to
        // oneself. The comparison is exact, so a name that differs only in case does not match.
        if (corpo && corpo != eu && corpo->display_name() == nome) {
            return corpo;  // the first body of that name ends the search
        }
    }
    return nullptr;
}

// Each action runs later, when its entry is chosen, so it holds its own copy of the name or id and
// fetches the player or the bus again at that moment.
void CharacterPanel::_menu_amigo(const std::string& nome) {
    std::vector<Acao> acoes;
    acoes.emplace_back("TEXT_PRIVATE_MESSAGE", [this, nome] {
        _mostrar(false);
        if (EventBus* bus = EventBus::de(*this)) {
            bus->ui_modal_changed.emit(false);
        }
        // At the end of the frame, so the chat box opens over a closed window.
        call_deferred([this, nome] {
            if (Rede* rede = Rede::de(*this)) {
                rede->privado_pedido.emit(nome);
            }
        });
    });
    // An invitation goes by id, not by name, so the friend's body is looked up first and the entry
    // is added only for an id above zero. The id is fixed when the menu opens; choosing the entry
    // does not search again.
    if (const int64_t id = Espelho::nome_de(_amigo_em_vista(nome)); id > 0) {
        acoes.emplace_back("TEXT_INVITE_TO_PARTY", [this, id] {
            if (Player* p = _player.get(); p && p->pedidos()) {
                p->pedidos()->pedir_social(Variant{{"o_que", "party_convidar"}, {"id", id}});
            }
        });
    }
    acoes.emplace_back("TEXT_REMOVE_FRIEND", [this, nome] { _tirar_amigo(nome); });
    _popup_acoes(nome, std::move(acoes), nullptr);
}
