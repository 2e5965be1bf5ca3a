#include "src/ui/character/guild_panel.hpp"

#include <memory>
#include <utility>

#include "engine/core/utf8.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/guild_rules.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

constexpr int TEXTO = 13;

std::unique_ptr<engine::LineEdit> campo(std::string_view nome, std::size_t maximo) {
    auto field = std::make_unique<engine::LineEdit>(nome);
    field->set_max_length(maximo);
    field->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    return field;
}

void colorir(engine::Label& rotulo, const std::string& recusa, std::string_view valido) {
    rotulo.set_text(UiLocale::text(recusa.empty() ? valido : std::string_view(recusa)));
    rotulo.add_theme_color_override("font_color", recusa.empty() ? UiKit::OK : UiKit::WARN);
}

}  // namespace

GuildPanel::GuildPanel() : engine::BoxContainer(true, "GuildPanel") {
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_v_size_flags(SIZE_EXPAND_FILL);
    add_theme_constant_override("separation", UiKit::SPACE_SM);

    auto cabecalho = std::make_unique<engine::HBoxContainer>("GuildHeader");
    _title = cabecalho->add_child(UiKit::label("", 20, UiKit::GOLD, false));
    _title->set_h_size_flags(SIZE_EXPAND_FILL);
    _tag = cabecalho->add_child(UiKit::label("", TEXTO, UiKit::TEXT_SECONDARY, false));
    auto refresh = UiKit::action_button("↻", [this] { request_state(); });
    refresh->set_name("GuildRefresh");
    cabecalho->add_child(std::move(refresh));
    add_child(std::move(cabecalho));

    _no_guild = add_child(std::make_unique<engine::VBoxContainer>("NoGuildContent"));
    _no_guild->add_theme_constant_override("separation", UiKit::SPACE_SM);

    _notice = add_child(UiKit::label("", TEXTO, UiKit::WARN, false));
    _notice->set_name("GuildNotice");
    _notice->set_autowrap(true);
    _notice->hide();

    _redraw();
}

// The dialog lives on the screen's overlay; it still goes with the panel.
GuildPanel::~GuildPanel() {
    if (engine::ConfirmationDialog* dialogo = _confirmation.get()) {
        dialogo->queue_free();
    }
}

void GuildPanel::_enter_tree() {
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.connect([this](const Variant& r) { _on_social(r); }, this);
    }
    if (Settings* settings = Settings::de(*this)) {
        settings->idioma_mudou.connect([this] { _redraw(); }, this);
    }
    request_state();
}

Player* GuildPanel::_player() const {
    const GameState* estado = GameState::de(*this);
    return estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
}

void GuildPanel::request_state() { _send("guild_state"); }

void GuildPanel::_send(std::string_view kind, Variant fields) {
    Player* jogador = _player();
    if (!jogador || !jogador->pedidos()) {
        return;
    }
    Variant pedido = Variant::object();
    pedido["o_que"] = std::string(kind);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        pedido[it.key()] = it.value();
    }
    jogador->pedidos()->pedir_social(pedido);
}

void GuildPanel::_on_social(const Variant& message) {
    const std::string o_que = engine::read_text(message, "o_que");
    if (o_que == "guild_state") {
        _state = message.is_object() ? message : Variant::object();
        _guild = engine::read_dict(_state, "guild");
        _redraw();
    } else if (o_que == "guild_result") {
        if (engine::read_bool(message, "ok")) {
            _hide_notice();
        } else {
            _show_notice(engine::read_text(message, "error", "GUILD_ERROR_GENERIC"));
        }
    }
}

std::string GuildPanel::notice() const { return _notice->is_visible() ? _notice->get_text() : std::string(); }

void GuildPanel::_show_notice(const std::string& key) {
    _notice->set_text(UiLocale::text(key.empty() ? std::string_view("GUILD_ERROR_GENERIC") : std::string_view(key)));
    _notice->show();
}

void GuildPanel::_hide_notice() {
    _notice->set_text("");
    _notice->hide();
}

void GuildPanel::_draw_header() {
    if (in_guild()) {
        _title->set_text(engine::read_text(_guild, "name"));
        _tag->set_text("[" + engine::read_text(_guild, "tag") + "]");
    } else {
        _title->set_text(UiLocale::text("GUILD_NO_GUILD_HEADLINE"));
        _tag->set_text("");
    }
}

void GuildPanel::_redraw() {
    _draw_header();
    if (in_guild()) {
        _no_guild->hide();
        return;
    }
    // What was typed survives the state that follows a refusal, and so does
    // the refusal itself: the player reads why and mends the name in place.
    const std::string nome = _name_field ? _name_field->get_text() : std::string();
    const std::string tag = _tag_field ? _tag_field->get_text() : std::string();
    _no_guild->show();
    _build_no_guild(nome, tag);
}

void GuildPanel::_build_no_guild(const std::string& nome, const std::string& tag) {
    // A redraw may come from a press inside the old view: it goes at the
    // end of the frame, out of the layout and the name lookups at once.
    for (engine::Node* filho : _no_guild->get_children()) {
        std::shared_ptr<engine::Node> velho = _no_guild->remove_child(filho);
        if (is_inside_tree()) {
            call_deferred([velho] {});
        }
    }
    _name_field = nullptr;
    _tag_field = nullptr;

    auto intro = UiKit::label(UiLocale::text("GUILD_NO_GUILD_DESCRIPTION"), TEXTO, UiKit::DIM, false);
    intro->set_autowrap(true);
    _no_guild->add_child(std::move(intro));

    auto cartao = std::make_unique<engine::VBoxContainer>("CreateGuild");
    cartao->add_theme_constant_override("separation", UiKit::SPACE_XS);
    cartao->add_child(UiKit::label(engine::utf8::to_upper(UiLocale::text("GUILD_CREATE")), TEXTO, UiKit::GOLD, false));
    cartao->add_child(UiKit::label(engine::utf8::to_upper(UiLocale::text("GUILD_NAME")), 11, UiKit::DIM, false));
    _name_field = cartao->add_child(campo("GuildName", GuildRules::MAX_NAME_LENGTH));
    _name_field->set_placeholder(UiLocale::text("GUILD_NAME"));
    _name_field->set_text(nome);
    _name_feedback = cartao->add_child(UiKit::label("", 11, UiKit::WARN, false));
    cartao->add_child(UiKit::label(engine::utf8::to_upper(UiLocale::text("GUILD_TAG")), 11, UiKit::DIM, false));
    _tag_field = cartao->add_child(campo("GuildTag", GuildRules::TAG_LENGTH));
    _tag_field->set_placeholder(UiLocale::text("GUILD_TAG_EXAMPLE"));
    _tag_field->set_text(tag);
    _tag_feedback = cartao->add_child(UiKit::label("", 11, UiKit::WARN, false));
    _preview = cartao->add_child(UiKit::label("", TEXTO, UiKit::GOLD, false));
    auto botao = UiKit::action_button(engine::utf8::to_upper(UiLocale::text("GUILD_CREATE_BUTTON")),
                                      [this] { _create(); }, true);
    botao->set_name("CreateGuildButton");
    _create_button = cartao->add_child(std::move(botao));
    _no_guild->add_child(std::move(cartao));

    _name_field->text_changed.connect([this](const std::string&) { _refresh_create_feedback(); }, this);
    _tag_field->text_changed.connect([this](const std::string& t) { _on_tag_changed(t); }, this);

    _no_guild->add_child(UiKit::rule());
    _no_guild->add_child(UiKit::section("GUILD_INVITATIONS"));
    const Variant convites = engine::read_array(_state, "invitations");
    if (convites.empty()) {
        _no_guild->add_child(UiKit::label(UiLocale::text("GUILD_NO_INVITATIONS"), TEXTO, UiKit::DIM, false));
    }
    for (const Variant& convite : convites) {
        const int64_t id = engine::read_int(convite, "guild_id", -1);
        auto linha = std::make_unique<engine::HBoxContainer>();
        auto texto = UiKit::label(engine::read_text(convite, "name") + " · [" + engine::read_text(convite, "tag") +
                                      "]  " + UiLocale::text("GUILD_INVITED_BY", Variant::array({engine::read_text(
                                                                                     convite, "invited_by")})),
                                  TEXTO, UiKit::TEXT, false);
        texto->set_h_size_flags(SIZE_EXPAND_FILL);
        linha->add_child(std::move(texto));
        linha->add_child(UiKit::action_button(
            UiLocale::text("GUILD_ACCEPT"), [this, id] { _send("guild_accept", {{"guild_id", id}}); }, true));
        linha->add_child(UiKit::action_button(UiLocale::text("GUILD_DECLINE"),
                                              [this, id] { _send("guild_decline", {{"guild_id", id}}); }));
        _no_guild->add_child(std::move(linha));
    }
    _refresh_create_feedback();
}

void GuildPanel::_on_tag_changed(const std::string& texto) {
    if (_tag_editing) {
        return;
    }
    const std::string alto = engine::utf8::to_upper(texto);
    if (alto != texto) {
        const std::size_t coluna = _tag_field->get_caret_column();
        _tag_editing = true;
        _tag_field->set_text(alto);
        _tag_field->set_caret_column(coluna);
        _tag_editing = false;
    }
    _refresh_create_feedback();
}

void GuildPanel::_refresh_create_feedback() {
    if (!_name_field || !_tag_field) {
        return;
    }
    const std::string recusa_nome = GuildRules::validate_guild_name(_name_field->get_text());
    const std::string recusa_tag = GuildRules::validate_tag(_tag_field->get_text());
    colorir(*_name_feedback, recusa_nome, "GUILD_FIELD_VALID");
    colorir(*_tag_feedback, recusa_tag, "GUILD_TAG_VALID");
    Player* jogador = _player();
    _preview->set_text(UiLocale::text("GUILD_TAG_PREVIEW",
                                      Variant::array({engine::utf8::to_upper(_tag_field->get_text()),
                                                      jogador ? jogador->display_name() : std::string()})));
    _create_button->set_disabled(!recusa_nome.empty() || !recusa_tag.empty());
}

void GuildPanel::_create() {
    if (!_name_field || !_tag_field) {
        return;
    }
    Player* jogador = _player();
    if (!jogador || !jogador->stats() || jogador->stats()->level < GuildRules::MIN_CREATE_LEVEL) {
        _show_notice("GUILD_ERROR_CREATE_LEVEL");
        return;
    }
    for (const std::string& recusa : {GuildRules::validate_guild_name(_name_field->get_text()),
                                      GuildRules::validate_tag(_tag_field->get_text())}) {
        if (!recusa.empty()) {
            _show_notice(recusa);
            return;
        }
    }
    if (engine::ConfirmationDialog* aberto = _confirmation.get()) {
        aberto->queue_free();
    }
    const std::string tag = engine::utf8::to_upper(_tag_field->get_text());
    auto* dialogo = add_child(std::make_unique<engine::ConfirmationDialog>("CreateGuildConfirmation"));
    dialogo->set_theme(UiKit::game_theme());
    dialogo->set_free_on_close(true);
    dialogo->set_title(UiLocale::text("GUILD_CREATE_CONFIRM_TITLE"));
    dialogo->set_text(UiLocale::text(
        "GUILD_CREATE_CONFIRM_BODY",
        Variant::array({std::string(engine::utf8::trim(_name_field->get_text())), tag, tag, jogador->display_name()})));
    dialogo->set_ok_button_text(engine::utf8::to_upper(UiLocale::text("GUILD_CREATE_BUTTON")));
    dialogo->set_cancel_button_text(UiLocale::text("GUILD_CANCEL"));
    dialogo->confirmed.connect(
        [this] {
            if (_name_field && _tag_field) {
                _send("guild_create", {{"name", _name_field->get_text()},
                                       {"tag", engine::utf8::to_upper(_tag_field->get_text())}});
            }
        },
        this);
    _confirmation = engine::WeakRef<engine::ConfirmationDialog>(dialogo);
    dialogo->popup_centered();
}

engine::ConfirmationDialog* GuildPanel::confirmation() const { return _confirmation.get(); }
