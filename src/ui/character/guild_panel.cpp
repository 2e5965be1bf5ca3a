/*
 * Shows the player's guild from the last state received and turns clicks into requests. The
 * constructor builds the lasting widgets; entering the tree connects the signals and asks for the
 * state. Requests leave through _send, and answers come back later to _on_social, which keeps them
 * in _state and _guild and calls _redraw, or shows a refusal in the notice line. _redraw then
 * fills the guild pages or, without a guild, builds the creation form and the invitations anew.
 * Nothing is changed ahead of an answer, so a click alone never alters what is shown.
 */
#include "src/ui/character/guild_panel.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/utf8.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/guild_rules.hpp"
#include "src/rede/rede.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/character/guild_panel_looks.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;
using namespace guild_panel_looks;

namespace {

// Stands in a header value for which there is no data.
constexpr const char* DASH = "\xE2\x80\x94";  // —
constexpr double INVITATION_SCROLL_HEIGHT = 126.0;
constexpr double TAG_FIELD_WIDTH = 82.0;
constexpr double TAG_COLUMN_WIDTH = 136.0;

// recusa is the text key of the refusal, and an empty one means the field is valid, in which case
// valido is shown. Both the normal and the focus style are set, or the border would lose its
// colour while the player types.
void colorir(engine::Label& rotulo, engine::LineEdit& field, const std::string& recusa, std::string_view valido) {
    rotulo.set_text(UiLocale::text(recusa.empty() ? valido : std::string_view(recusa)));
    const engine::Color cor = recusa.empty() ? UiKit::OK : UiKit::WARN;
    rotulo.add_theme_color_override("font_color", cor);
    field.add_theme_stylebox_override("normal", UiKit::panel_style(UiKit::SLOT, cor, 1.0, 0.0));
    field.add_theme_stylebox_override("focus", UiKit::panel_style(UiKit::PANEL_SECONDARY, cor, 1.0, 0.0));
}

// Translates first and raises the case after, with the UTF-8 helper, since translated text can
// hold letters outside ASCII.
std::string alto(std::string_view chave) { return engine::utf8::to_upper(UiLocale::text(chave)); }

}  // namespace

// The order matters: _show_page hides the notice and styles the navigation, and _redraw writes to
// widgets from the header and the pages, so both come after everything is built. The panel is not
// in the tree yet, so the layout step does nothing here and is run again by _enter_tree.
GuildPanel::GuildPanel() : engine::BoxContainer(true, "GuildPanel") {
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_v_size_flags(SIZE_EXPAND_FILL);
    add_theme_constant_override("separation", UiKit::SPACE_SM);

    _build_header();
    _build_navigation();
    for (std::string_view page : PAGES) {
        auto pagina = std::make_unique<engine::VBoxContainer>("GuildPage_" + std::string(page));
        pagina->set_h_size_flags(SIZE_EXPAND_FILL);
        pagina->set_v_size_flags(SIZE_EXPAND_FILL);
        pagina->add_theme_constant_override("separation", UiKit::SPACE_SM);
        // All pages exist from the start and stay; changing page only changes which one is
        // visible. _pages keeps plain pointers, the panel owns the pages.
        _pages.emplace(std::string(page), add_child(std::move(pagina)));
    }
    // The content for a player without a guild shares the members page. _redraw shows either this
    // box or _members_content, never both.
    _no_guild = _pages.find("members")->second->add_child(std::make_unique<engine::VBoxContainer>("NoGuildContent"));
    _no_guild->add_theme_constant_override("separation", UiKit::SPACE_SM);
    _no_guild->set_h_size_flags(SIZE_EXPAND_FILL);
    _build_members();
    _build_bank();
    _build_history();
    _build_admin();

    _notice = add_child(text_line("", UiKit::WARN));
    _notice->set_name("GuildNotice");
    _notice->set_autowrap(true);
    _notice->hide();

    _show_page("members");
    _redraw();
    resized.connect([this] { _layout_responsive(); }, this);
}

// The dialog lives on the screen's overlay; it still goes with the panel.
GuildPanel::~GuildPanel() {
    if (engine::ConfirmationDialog* dialogo = _confirmation.get()) {
        // The weak reference gives null if the dialog has already closed and freed itself, so it
        // is not freed twice.
        dialogo->queue_free();
    }
}

// Each of the three sources is looked up from this node and may be absent, in which case its
// signal is simply not connected.
void GuildPanel::_enter_tree() {
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.connect([this](const Variant& r) { _on_social(r); }, this);
    }
    if (Settings* settings = Settings::de(*this)) {
        settings->idioma_mudou.connect([this] { _redraw(); }, this);
    }
    if (engine::Gui* gui = get_gui()) {
        gui->viewport_size_changed.connect([this](engine::Vector2) { _layout_responsive(); }, this);
    }
    _layout_responsive();
    // Comes after the connections, so that the answer finds _on_social already listening.
    request_state();
}

// A panel made again (a language change rebuilds the window) must not
// leave the old one listening.
void GuildPanel::_exit_tree() {
    // Undoes what _enter_tree connected. Without it a panel that leaves the tree and enters again
    // would handle each answer twice.
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.disconnect_receiver(this);
    }
    if (Settings* settings = Settings::de(*this)) {
        settings->idioma_mudou.disconnect_receiver(this);
    }
    if (engine::Gui* gui = get_gui()) {
        gui->viewport_size_changed.disconnect_receiver(this);
    }
}

// Looked up at each call and not stored, so a player who was replaced or is gone is never reached
// through an old pointer. Null when there is no local player or it is of another type; callers
// must test it.
Player* GuildPanel::_player() const {
    const GameState* estado = GameState::de(*this);
    return estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
}

// Counts as 0 when the player or the inventory is missing.
int64_t GuildPanel::_carried_gold() const {
    Player* jogador = _player();
    const InventoryComponent* mochila = jogador ? jogador->inventory() : nullptr;
    return mochila ? mochila->gold : 0;
}

// Returns before any answer is here; the new state arrives as a "guild_state" message in
// _on_social.
void GuildPanel::request_state() { _send("guild_state"); }

// Puts the kind under "o_que" and copies the other fields beside it. Accepting the invitation of
// guild 7 gives o_que "guild_accept" and guild_id 7. Without a player or its pedidos() the request
// is dropped silently, and no notice appears.
void GuildPanel::_send(std::string_view kind, Variant fields) {
    Player* jogador = _player();
    if (!jogador || !jogador->pedidos()) {
        return;
    }
    Variant pedido = Variant::object();
    pedido["o_que"] = std::string(kind);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Copied after the kind, so a field that was itself called "o_que" would replace it.
        pedido[it.key()] = it.value();
    }
    jogador->pedidos()->pedir_social(pedido);
}

// Handles two kinds of message and ignores the others, since the signal may carry answers meant
// for other panels.
void GuildPanel::_on_social(const Variant& message) {
    const std::string o_que = engine::read_text(message, "o_que");
    if (o_que == "guild_state") {
        _state = message.is_object() ? message : Variant::object();
        _guild = engine::read_dict(_state, "guild");
        // A selected member may have left since the last state. The selection is cleared to -1,
        // which means none, before the redraw uses it.
        if (_selected_member_id != -1 && _find_member(_selected_member_id).empty()) {
            _selected_member_id = -1;
        }
        _redraw();
    } else if (o_que == "guild_result") {
        if (engine::read_bool(message, "ok")) {
            // Success only clears the notice. The guild's new data shows when a "guild_state"
            // message comes.
            _hide_notice();
        } else {
            _show_notice(engine::read_text(message, "error", "GUILD_ERROR_GENERIC"));
        }
    }
}

// The text as shown, already translated, or an empty string while the line is hidden.
std::string GuildPanel::notice() const { return _notice->is_visible() ? _notice->get_text() : std::string(); }

// Takes a text key, not a finished text. An empty key falls back to the generic error, so a
// refusal is never shown as a blank line.
void GuildPanel::_show_notice(const std::string& key) {
    _notice->set_text(UiLocale::text(key.empty() ? std::string_view("GUILD_ERROR_GENERIC") : std::string_view(key)));
    _notice->show();
}

void GuildPanel::_hide_notice() {
    _notice->set_text("");
    _notice->hide();
}

// Puts the one notice line under another parent. remove_child gives back ownership and add_child
// passes it on, so the label is the same object throughout and _notice, its text and its
// visibility stay as they were. If it is already there, only its place among the children changes.
void GuildPanel::_move_notice(engine::Node& to) {
    if (_notice->get_parent() == &to) {
        to.move_child(_notice, -1);
        return;
    }
    std::unique_ptr<engine::Node> linha = _notice->get_parent()->remove_child(_notice);
    to.add_child(std::move(linha));
}

engine::Button* GuildPanel::page_button(std::string_view page) const {
    const auto it = _page_buttons.find(page);
    return it == _page_buttons.end() ? nullptr : it->second;
}

void GuildPanel::_build_header() {
    auto moldura = std::make_unique<engine::PanelContainer>("GuildHeader");
    engine::StyleBox caixa = UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE, 1.0, 0.0);
    caixa.set_content_margin_all(UiKit::SPACE_SM);
    moldura->add_theme_stylebox_override("panel", caixa);
    _header_parts = moldura->add_child(std::make_unique<engine::HBoxContainer>("GuildHeaderParts"));
    _header_parts->add_theme_constant_override("separation", UiKit::SPACE_MD);

    auto nome = std::make_unique<engine::VBoxContainer>("GuildIdentity");
    nome->set_h_size_flags(SIZE_EXPAND_FILL);
    _title = nome->add_child(UiKit::label("", 20, UiKit::GOLD, false));
    _title->add_theme_font_override("font", UiKit::TITLE);
    _title->set_ellipsis(true);
    _tag = nome->add_child(text_line("", UiKit::GOLD));
    _header_parts->add_child(std::move(nome));

    // Each row names the field that is to receive the value label, so one loop can build all the
    // metrics and fill the members that _draw_header writes to later.
    struct Metrica {
        const char* nome;
        const char* chave;
        engine::Label** valor;
    };
    const Metrica metricas[] = {{"GuildLeader", "GUILD_LEADER", &_leader_value},
                                {"GuildMemberCount", "GUILD_MEMBERS", &_members_value},
                                {"GuildRole", "GUILD_YOUR_ROLE", &_role_value},
                                {"GuildBankBalance", "GUILD_BANK", &_bank_value}};
    for (const auto& [nome_do_no, chave, valor] : metricas) {
        auto metrica = std::make_unique<engine::VBoxContainer>(nome_do_no);
        metrica->add_theme_constant_override("separation", 0);
        metrica->add_child(UiKit::label(alto(chave), 10, UiKit::DIM, false));
        *valor = metrica->add_child(text_line(DASH, UiKit::TEXT));
        // The whole box is kept, caption and value, so that _draw_header can hide it when there is
        // no guild.
        _metrics.push_back(_header_parts->add_child(std::move(metrica)));
    }
    // The count starts at 0 and not at the dash that the loop gave it, the same as _draw_header
    // shows without a guild.
    _members_value->set_text("0");

    auto refresh = UiKit::action_button("\xE2\x86\xBB", [this] { request_state(); });  // ↻
    refresh->set_name("GuildRefresh");
    refresh->set_v_size_flags(SIZE_SHRINK_CENTER);
    _refresh = _header_parts->add_child(std::move(refresh));
    add_child(std::move(moldura));
}

void GuildPanel::_build_navigation() {
    _navigation = add_child(std::make_unique<engine::HBoxContainer>("GuildNavigation"));
    _navigation->add_theme_constant_override("separation", UiKit::SPACE_XS);
    for (std::size_t i = 0; i < PAGES.size(); ++i) {
        const std::string page(PAGES[i]);
        // The text is left empty and written by _style_navigation, which runs on every redraw and
        // so follows a change of language. The page name is captured by value because the callback
        // outlives the loop.
        auto botao = UiKit::action_button("", [this, page] { _show_page(page); });
        botao->set_name("GuildNav_" + page);
        botao->set_h_size_flags(SIZE_EXPAND_FILL);
        _page_buttons.emplace(page, _navigation->add_child(std::move(botao)));
    }
}

// PAGES and PAGE_LABELS are read with the same index, so they must keep the same order and length.
// Each page must have its button by now, as the result of find is used without a test.
void GuildPanel::_style_navigation() {
    for (std::size_t i = 0; i < PAGES.size(); ++i) {
        engine::Button* botao = _page_buttons.find(PAGES[i])->second;
        botao->set_text(alto(PAGE_LABELS[i]));
        tab_look(*botao, PAGES[i] == _active_page);
    }
}

// An unknown name leaves everything as it was. A known one clears the notice, since a refusal
// belongs to the page where it arose.
void GuildPanel::_show_page(std::string_view page) {
    if (std::find(PAGES.begin(), PAGES.end(), page) == PAGES.end()) {
        return;
    }
    _hide_notice();
    _active_page = std::string(page);
    for (const auto& [id, pagina] : _pages) {
        pagina->set_visible(id == _active_page);
    }
    _style_navigation();
    // Opening the history asks for a fresh state. The answer leads to _redraw, which does not call
    // _show_page, so this cannot go round in circles.
    if (_active_page == "history" && in_guild()) {
        request_state();
    }
}

void GuildPanel::_draw_header() {
    for (engine::Control* metrica : _metrics) {
        metrica->set_visible(in_guild());
    }
    // Every value is reset as well as hidden, so nothing of a former guild is left in the labels.
    if (!in_guild()) {
        _title->set_text(UiLocale::text("GUILD_TITLE"));
        _title->add_theme_color_override("font_color", UiKit::GOLD);
        _tag->set_text(UiLocale::text("GUILD_NOT_IN_GUILD"));
        _leader_value->set_text(DASH);
        _members_value->set_text("0");
        _role_value->set_text(DASH);
        _bank_value->set_text(DASH);
        return;
    }
    const std::string nome = engine::read_text(_guild, "name");
    _title->set_text(nome.empty() ? UiLocale::text("GUILD_TITLE") : nome);
    _title->add_theme_color_override("font_color", UiKit::TEXT);
    _tag->set_text("[" + engine::read_text(_guild, "tag") + "]");
    // The state gives the leader as an id, and the name is found among the members. A missing id
    // reads as -1; if no member matches, the dash is shown.
    const Variant lider = _find_member(engine::read_int(_guild, "leader", -1));
    _leader_value->set_text(lider.empty() ? std::string(DASH) : engine::read_text(lider, "name"));
    _members_value->set_text(UiLocale::text(
        "GUILD_MEMBER_COUNT", Variant::array({static_cast<int64_t>(engine::read_array(_guild, "members").size())})));
    _role_value->set_text(UiLocale::text(role_label(engine::read_text(_guild, "role"))));
    const int64_t ouro = engine::read_int(_guild, "gold", -1);
    // Needs both the permission and a balance. A missing balance reads as -1 and shows the private
    // text, while a real balance of 0 is shown as an amount.
    const bool visivel = engine::read_bool(engine::read_dict(_guild, "permissions"), "bank") && ouro >= 0;
    _bank_value->set_text(visivel ? UiKit::amount(ouro) : UiLocale::text("GUILD_BANK_PRIVATE"));
    _bank_value->add_theme_color_override("font_color", visivel ? UiKit::GOLD : UiKit::DIM);
}

// Can run at any time after the constructor and reads only what is stored, so a change of language
// needs no new request. Texts that depend on the language are written again first, then the panel
// takes one of two ways, by in_guild().
void GuildPanel::_redraw() {
    _style_navigation();
    _search->set_placeholder(UiLocale::text("GUILD_MEMBER_SEARCH"));
    _invite_field->set_placeholder(UiLocale::text("TEXT_CHARACTER_NAME"));
    _donate->set_text(alto("GUILD_DONATE"));
    _withdraw->set_text(alto("GUILD_WITHDRAW"));
    _refresh->set_tooltip_text(UiLocale::text("GUILD_REFRESH"));
    _draw_header();
    _navigation->set_visible(in_guild());
    _members_content->set_visible(in_guild());
    _no_guild->set_visible(!in_guild());
    if (!in_guild()) {
        // What was typed survives the state that follows a refusal, and so
        // does the refusal itself: the player reads why and mends the name
        // in place. The page is shown without emptying the notice line.
        const std::string nome = _name_field ? _name_field->get_text() : std::string();
        // Both texts are copied out before _build_no_guild discards the fields that hold them.
        const std::string tag = _tag_field ? _tag_field->get_text() : std::string();
        // Moves the notice beside the form, on the only page shown without a guild.
        _move_notice(*_pages.find("members")->second);
        _build_no_guild(nome, tag);
        // Without a guild the navigation is hidden, so the player could not leave another page by
        // hand. If the guild was lost while the history was open, this leads back to the page that
        // holds the form.
        _active_page = "members";
        for (const auto& [id, pagina] : _pages) {
            pagina->set_visible(id == _active_page);
        }
        _style_navigation();
        _layout_responsive();
        return;
    }
    // Back under the panel itself, where it can be seen whichever page is open.
    _move_notice(*this);
    _rows_stale = true;
    _draw_members();
    _draw_bank();
    _draw_history();
    _draw_permissions();
    _layout_responsive();
}

// Called on a resize, on a new viewport size and after each redraw. Outside the tree there is no
// size to go by, so it returns.
void GuildPanel::_layout_responsive() {
    if (!is_inside_tree()) {
        return;
    }
    const double largura = get_size().x;
    // A width of 0 means the panel has not been laid out yet; the header then stays a row and does
    // not flip for one frame.
    _header_parts->set_vertical(largura > 0.0 && largura < HEADER_ROW_WIDTH);
    if (_create_card) {
        engine::Gui* gui = get_gui();
        // The card's width follows the screen and not the panel, whose own width serves only when
        // there is no Gui. The clamp keeps it between CARD_MIN_WIDTH and CARD_MAX_WIDTH.
        const double tela = gui ? gui->get_viewport_size().x : largura;
        _create_card->set_custom_minimum_size(
            {std::clamp(tela - CARD_SCREEN_MARGIN, CARD_MIN_WIDTH, CARD_MAX_WIDTH), 0.0});
    }
}

// Discards the form and the invitations and builds both from _state. nome and tag are what the
// player had typed, put back into the new fields.
void GuildPanel::_build_no_guild(const std::string& nome, const std::string& tag) {
    empty_later(*_no_guild);
    // These pointed into the content just discarded. They are cleared at once, and _create,
    // _refresh_create_feedback and _layout_responsive test them before use.
    _name_field = nullptr;
    _tag_field = nullptr;
    _create_card = nullptr;

    auto intro = std::make_unique<engine::VBoxContainer>("NoGuildIntro");
    intro->add_child(UiKit::label(UiLocale::text("GUILD_NO_GUILD_HEADLINE"), 16, UiKit::TEXT, true));
    auto descricao = UiKit::label(UiLocale::text("GUILD_NO_GUILD_DESCRIPTION"), TEXT_SIZE, UiKit::DIM, true);
    descricao->set_autowrap(true);
    intro->add_child(std::move(descricao));
    _no_guild->add_child(std::move(intro));

    auto centro = std::make_unique<engine::HBoxContainer>("CreateGuildCenter");
    centro->set_alignment(engine::BoxContainer::Alignment::CENTER);
    auto cartao = card("CreateGuild");
    auto* coluna = cartao->add_child(std::make_unique<engine::VBoxContainer>());
    coluna->add_theme_constant_override("separation", UiKit::SPACE_XS);
    coluna->add_child(UiKit::label(alto("GUILD_CREATE"), TEXT_SIZE, UiKit::GOLD, false));
    coluna->add_child(text_line(UiLocale::text("GUILD_CREATE_DESCRIPTION"), UiKit::DIM))->set_autowrap(true);

    auto campos = std::make_unique<engine::HBoxContainer>();
    campos->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto coluna_nome = std::make_unique<engine::VBoxContainer>();
    coluna_nome->set_h_size_flags(SIZE_EXPAND_FILL);
    coluna_nome->add_child(UiKit::label(alto("GUILD_NAME"), 10, UiKit::DIM, false));
    _name_field = coluna_nome->add_child(text_field("GuildName", GuildRules::MAX_NAME_LENGTH));
    _name_field->set_placeholder(UiLocale::text("GUILD_NAME"));
    _name_field->set_text(nome);
    _name_feedback = coluna_nome->add_child(UiKit::label("", 11, UiKit::WARN, false));
    _name_feedback->set_autowrap(true);
    campos->add_child(std::move(coluna_nome));

    auto coluna_tag = std::make_unique<engine::VBoxContainer>();
    coluna_tag->set_custom_minimum_size({TAG_COLUMN_WIDTH, 0.0});
    coluna_tag->add_child(UiKit::label(alto("GUILD_TAG"), 10, UiKit::DIM, false));
    auto linha_tag = std::make_unique<engine::HBoxContainer>();
    _tag_field = linha_tag->add_child(text_field("GuildTag", GuildRules::TAG_LENGTH));
    _tag_field->set_h_size_flags(SIZE_FILL);
    _tag_field->set_custom_minimum_size({TAG_FIELD_WIDTH, 28.0});
    _tag_field->set_placeholder(UiLocale::text("GUILD_TAG_EXAMPLE"));
    _tag_field->set_text(tag);
    linha_tag->add_child(UiKit::label(UiLocale::text("GUILD_TAG_LENGTH_HINT"), 11, UiKit::DIM, false));
    coluna_tag->add_child(std::move(linha_tag));
    _tag_feedback = coluna_tag->add_child(UiKit::label("", 11, UiKit::WARN, false));
    _tag_feedback->set_autowrap(true);
    campos->add_child(std::move(coluna_tag));
    coluna->add_child(std::move(campos));

    coluna->add_child(UiKit::label(alto("GUILD_PREVIEW_LABEL"), 10, UiKit::DIM, false));
    _preview = coluna->add_child(text_line("", UiKit::GOLD));
    auto botao = UiKit::action_button(alto("GUILD_CREATE_BUTTON"), [this] { _create(); }, true);
    botao->set_name("CreateGuildButton");
    botao->add_theme_font_size_override("font_size", BUTTON_TEXT_SIZE);
    botao->set_h_size_flags(SIZE_SHRINK_CENTER);
    _create_button = coluna->add_child(std::move(botao));
    _create_card = centro->add_child(std::move(cartao));
    _no_guild->add_child(std::move(centro));

    // Connected only after the texts are put back and the preview and button exist, because the
    // handlers write to both. The first check is made by the call at the end of this method.
    _name_field->text_changed.connect([this](const std::string&) { _refresh_create_feedback(); }, this);
    _tag_field->text_changed.connect([this](const std::string& t) { _on_tag_changed(t); }, this);

    _no_guild->add_child(UiKit::rule());
    auto convites_caixa = std::make_unique<engine::VBoxContainer>("InviteList");
    convites_caixa->add_child(UiKit::section("GUILD_INVITATIONS"));
    // Invitations lie beside the guild in the state and not inside it, so they can be read when
    // there is no guild.
    const Variant convites = engine::read_array(_state, "invitations");
    if (convites.empty()) {
        auto vazio = std::make_unique<engine::VBoxContainer>("GuildInvitationsEmpty");
        vazio->add_child(text_line(UiLocale::text("GUILD_NO_INVITATIONS"), UiKit::TEXT))
            ->set_name("GuildNoInvitationsLabel");
        vazio->add_child(text_line(UiLocale::text("GUILD_NO_INVITATIONS_HINT"), UiKit::DIM))->set_autowrap(true);
        convites_caixa->add_child(std::move(vazio));
    } else {
        auto fileiras = std::make_unique<engine::VBoxContainer>("GuildInviteRows");
        fileiras->set_h_size_flags(SIZE_EXPAND_FILL);
        fileiras->add_theme_constant_override("separation", UiKit::SPACE_XS);
        for (const Variant& convite : convites) {
            // Captured by value in the two callbacks of this row, so each button answers for its
            // own invitation even after the loop and the list are gone.
            const int64_t id = engine::read_int(convite, "guild_id", -1);
            auto linha = std::make_unique<engine::HBoxContainer>("GuildInvitation");
            linha->add_theme_constant_override("separation", UiKit::SPACE_XS);
            auto quem = card("");
            quem->set_h_size_flags(SIZE_EXPAND_FILL);
            auto* textos = quem->add_child(std::make_unique<engine::VBoxContainer>());
            textos->add_theme_constant_override("separation", 0);
            textos->add_child(text_line(
                engine::read_text(convite, "name") + " \xC2\xB7 [" + engine::read_text(convite, "tag") + "]",
                UiKit::TEXT));
            textos->add_child(text_line(
                UiLocale::text("GUILD_INVITED_BY", Variant::array({engine::read_text(convite, "invited_by")})),
                UiKit::DIM));
            linha->add_child(std::move(quem));
            linha->add_child(small_button(UiLocale::text("GUILD_ACCEPT"),
                                          [this, id] { _send("guild_accept", {{"guild_id", id}}); }, true))
                ->set_v_size_flags(SIZE_SHRINK_CENTER);
            linha->add_child(small_button(UiLocale::text("GUILD_DECLINE"),
                                          [this, id] { _send("guild_decline", {{"guild_id", id}}); }))
                ->set_v_size_flags(SIZE_SHRINK_CENTER);
            fileiras->add_child(std::move(linha));
        }
        // A number equal to the limit still stands directly in the page; one more puts the rows
        // into a scroll area of fixed height.
        if (convites.size() > INVITATIONS_SHOWN_DIRECTLY) {
            auto rolo = scroll_area("GuildInviteScroll", INVITATION_SCROLL_HEIGHT);
            rolo->add_child(std::move(fileiras));
            convites_caixa->add_child(std::move(rolo));
        } else {
            convites_caixa->add_child(std::move(fileiras));
        }
    }
    _no_guild->add_child(std::move(convites_caixa));
    // Colours the fields and sets the button for the texts put back, as no change signal has come
    // for them.
    _refresh_create_feedback();
}

// Rewrites the tag in upper case as it is typed. _tag_editing marks the panel's own set_text, so a
// change signal from it returns at once instead of entering here again.
void GuildPanel::_on_tag_changed(const std::string& texto) {
    if (_tag_editing) {
        return;
    }
    const std::string maiusculo = engine::utf8::to_upper(texto);
    if (maiusculo != texto) {
        // Read before set_text, which may move the caret, and put back after. Typing "b" in the
        // middle of "AC" gives "ABC" with the caret still behind the B.
        const std::size_t coluna = _tag_field->get_caret_column();
        _tag_editing = true;
        _tag_field->set_text(maiusculo);
        _tag_field->set_caret_column(coluna);
        _tag_editing = false;
    }
    _refresh_create_feedback();
}

// Each validator returns an empty string for a good text or the key of its refusal. The button is
// enabled only when both are empty, so empty or half-typed fields keep it off if the rules refuse
// them.
void GuildPanel::_refresh_create_feedback() {
    if (!_name_field || !_tag_field) {
        return;
    }
    const std::string recusa_nome = GuildRules::validate_guild_name(_name_field->get_text());
    const std::string recusa_tag = GuildRules::validate_tag(_tag_field->get_text());
    colorir(*_name_feedback, *_name_field, recusa_nome, "GUILD_FIELD_VALID");
    colorir(*_tag_feedback, *_tag_field, recusa_tag, "GUILD_TAG_VALID");
    Player* jogador = _player();
    _preview->set_text(UiLocale::text("GUILD_TAG_PREVIEW",
                                      Variant::array({engine::utf8::to_upper(_tag_field->get_text()),
                                                      jogador ? jogador->display_name() : std::string()})));
    _create_button->set_disabled(!recusa_nome.empty() || !recusa_tag.empty());
}

// Checks everything again before asking, as the level is not part of what enables the button. A
// missing player or missing stats gives the same notice as a level that is too low.
void GuildPanel::_create() {
    if (!_name_field || !_tag_field) {
        return;
    }
    Player* jogador = _player();
    if (!jogador || !jogador->stats() || jogador->stats()->level < GuildRules::MIN_CREATE_LEVEL) {
        _show_notice("GUILD_ERROR_CREATE_LEVEL");
        return;
    }
    // Name first, then tag: with both refused, only the name's reason is shown.
    for (const std::string& recusa : {GuildRules::validate_guild_name(_name_field->get_text()),
                                      GuildRules::validate_tag(_tag_field->get_text())}) {
        if (!recusa.empty()) {
            _show_notice(recusa);
            return;
        }
    }
    const std::string tag = engine::utf8::to_upper(_tag_field->get_text());
    engine::ConfirmationDialog& dialogo = _open_dialog("CreateGuildConfirmation");
    dialogo.set_title(UiLocale::text("GUILD_CREATE_CONFIRM_TITLE"));
    dialogo.set_text(UiLocale::text(
        "GUILD_CREATE_CONFIRM_BODY",
        Variant::array({std::string(engine::utf8::trim(_name_field->get_text())), tag, tag, jogador->display_name()})));
    dialogo.set_ok_button_text(alto("GUILD_CREATE_BUTTON"));
    dialogo.confirmed.connect(
        [this] {
            // Read when the player confirms, not when the dialog opens. A state that arrives in
            // between rebuilds the form, so the pointers are tested and the current fields are
            // used, never ones captured earlier.
            if (_name_field && _tag_field) {
                _send("guild_create", {{"name", _name_field->get_text()},
                                       {"tag", engine::utf8::to_upper(_tag_field->get_text())}});
            }
        },
        this);
    // Shown last, when the title, text and button are set and the answer is connected.
    dialogo.popup_centered();
}

// Keeps to one dialog at a time: one still open is queued for freeing before the next is made. The
// caller sets title, text and action, then shows it.
engine::ConfirmationDialog& GuildPanel::_open_dialog(std::string_view name) {
    if (engine::ConfirmationDialog* aberto = _confirmation.get()) {
        aberto->queue_free();
    }
    auto* dialogo = add_child(std::make_unique<engine::ConfirmationDialog>(name));
    dialogo->set_theme(UiKit::game_theme());
    // The dialog frees itself on closing, so _confirmation is a weak reference and reads as null
    // afterwards. A plain pointer would be left dangling.
    dialogo->set_free_on_close(true);
    dialogo->set_cancel_button_text(UiLocale::text("GUILD_CANCEL"));
    _confirmation = engine::WeakRef<engine::ConfirmationDialog>(dialogo);
    return *dialogo;
}

engine::ConfirmationDialog* GuildPanel::confirmation() const {
    engine::ConfirmationDialog* dialogo = _confirmation.get();
    // A dialog queued for deletion still exists for a while, but counts here as gone.
    return dialogo && !dialogo->is_queued_for_deletion() ? dialogo : nullptr;
}
