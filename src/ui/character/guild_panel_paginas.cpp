// The four pages of the guild panel that a member sees: members, bank,
// history and administration.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/core/utf8.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/container.hpp"
#include "engine/ui/flow_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "src/core/tetos_de_ouro.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/guild_rules.hpp"
#include "src/ui/character/guild_panel.hpp"
#include "src/ui/character/guild_panel_looks.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;
using namespace guild_panel_looks;

namespace {

// Both heights are minimums, since the scroll areas also expand to fill the page.
constexpr double MEMBER_LIST_HEIGHT = 180.0;
constexpr double HISTORY_LIST_HEIGHT = 220.0;
constexpr engine::Vector2 AMOUNT_DIALOG_MIN{340.0, 170.0};
constexpr engine::Vector2 AMOUNT_DIALOG_SIZE{360.0, 180.0};
constexpr const char* ONLINE_DOT = "\xE2\x97\x8F";    // ●
constexpr const char* CROWN = "\xE2\x99\x9B ";        // ♛
constexpr const char* BULLET = " \xE2\x80\xA2 ";      // •
constexpr const char* MIDDLE_DOT = " \xC2\xB7 ";      // ·
constexpr const char* MINUS_SIGN = "\xE2\x88\x92";    // −, wider than a hyphen
constexpr double DISBAND_HOVER_LIGHTEN = 0.2;

// Translates first and raises the case afterwards, through the UTF-8 helper, so accented letters
// in a translation are meant to be raised too.
std::string alto(std::string_view chave) { return engine::utf8::to_upper(UiLocale::text(chave)); }

// What the member search reads in a record: name, role, class, role id and
// level, so a role id finds its members in any language.
std::string search_line(const Variant& member) {
    const std::string role = engine::read_text(member, "role");
    // Lower case here matches the lower-cased query in `_draw_members`; both sides must be folded
    // alike or matches are lost. The parts form one string, so a query may span two neighbours,
    // and the level is plain text: "12" finds level 12 and also level 112.
    return engine::utf8::to_lower(engine::read_text(member, "name") + " " + UiLocale::text(role_label(role)) + " " +
                                  UiLocale::class_name_for(engine::read_text(member, "class")) + " " + role + " " +
                                  std::to_string(engine::read_int(member, "level", 1)));
}

// The title takes all the spare width, which pushes `right` to the far edge, and SHRINK_END sets
// it at the bottom of the row beside the taller heading.
std::unique_ptr<engine::HBoxContainer> heading_row(std::string_view section, std::unique_ptr<engine::Label> right) {
    auto linha = std::make_unique<engine::HBoxContainer>();
    auto titulo = UiKit::section(section);
    titulo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    linha->add_child(std::move(titulo));
    right->set_v_size_flags(engine::Control::SIZE_SHRINK_END);
    linha->add_child(std::move(right));
    return linha;
}

// Selection wins over hover, so the selected row keeps its gold edge while the pointer is on it.
// The margins are set after the style is chosen and are equal in all three looks, whose edge
// widths differ.
engine::StyleBox row_look(bool selected, bool hovered) {
    engine::StyleBox s = selected  ? UiKit::panel_style(UiKit::PANEL_SECONDARY, UiKit::GOLD, 1.0, 0.0)
                         : hovered ? UiKit::panel_style(UiKit::PANEL_SECONDARY, UiKit::BORDER_FORTE, 1.0, 0.0)
                                   : UiKit::panel_style(UiKit::PANEL_DARK, UiKit::PANEL_DARK, 0.0, 0.0);
    s.content_margin = {UiKit::SPACE_SM, UiKit::SPACE_XS, UiKit::SPACE_SM, UiKit::SPACE_XS};
    return s;
}

}  // namespace

// --- members

void GuildPanel::_build_members() {
    // Builds the fixed parts once and keeps raw pointers to those `_draw_members` fills later; the
    // widget tree owns them. The "members" entry must already be in `_pages`, since the lookup at
    // the end is used without a check.
    auto cartao = card("GuildMembersCard");
    cartao->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* coluna = cartao->add_child(std::make_unique<engine::VBoxContainer>());
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto contagem = text_line("", UiKit::DIM);
    // The pointer is taken before the label is moved into the heading row, as `contagem` is empty
    // afterwards.
    _member_count = contagem.get();
    coluna->add_child(heading_row("GUILD_MEMBERS", std::move(contagem)));

    auto busca = std::make_unique<engine::HBoxContainer>("GuildMemberSearchRow");
    busca->add_theme_constant_override("separation", UiKit::SPACE_XS);
    _search = busca->add_child(text_field("GuildMemberSearch", 64));
    _search->text_changed.connect([this](const std::string&) { _draw_members(); }, this);
    busca->add_child(small_button("\xC3\x97", [this] {  // ×
        _search->set_text("");
        // The explicit redraw means the list does not depend on `set_text` announcing a change
        // made by code.
        _draw_members();
    }))->set_name("GuildMemberSearchClear");
    coluna->add_child(std::move(busca));

    auto rolo = scroll_area("GuildMemberScroll", MEMBER_LIST_HEIGHT);
    _member_list = rolo->add_child(std::make_unique<engine::VBoxContainer>("GuildMemberList"));
    _member_list->set_h_size_flags(SIZE_EXPAND_FILL);
    _member_list->add_theme_constant_override("separation", UiKit::SPACE_XS);
    coluna->add_child(std::move(rolo));
    _members_content = _pages.find("members")->second->add_child(std::move(cartao));
}

// Works in a fixed order: filter the records, settle the selection, bring the rows up to date,
// then show the matches. The selection has to be settled before any row is built, because
// `_make_member_row` reads it to decide which row gets the facts and buttons.
void GuildPanel::_draw_members() {
    // A lasting empty array for `membros` to refer to when the state has no member list; a
    // temporary would leave the choice below unable to bind without a copy.
    static const Variant nenhum = Variant::array();
    const auto campo = _guild.find("members");
    const Variant& membros = campo != _guild.end() && campo->is_array() ? *campo : nenhum;
    // Trimmed, so a query of blanks counts as empty and lists everyone.
    const std::string consulta = engine::utf8::to_lower(engine::utf8::trim(_search->get_text()));
    std::vector<int64_t> listados;
    for (const Variant& membro : membros) {
        if (consulta.empty() || search_line(membro).find(consulta) != std::string::npos) {
            listados.push_back(engine::read_int(membro, "character_id", -1));
        }
    }
    // The first number is the matches, the second the whole guild: a search that finds 3 of 20
    // members passes 3 and 20.
    _member_count->set_text(
        UiLocale::text("GUILD_VISIBLE_MEMBER_COUNT", Variant::array({static_cast<int64_t>(listados.size()),
                                                                     static_cast<int64_t>(membros.size())})));
    // One row is always selected while any is listed.
    if (!listados.empty() && std::find(listados.begin(), listados.end(), _selected_member_id) == listados.end()) {
        // With members 5, 8 and 9 and 8 selected, a search that leaves 5 and 9 moves the selection
        // to 5, and clearing the search keeps it there. When nothing matches, the old selection is
        // left alone and comes back with its row.
        _selected_member_id = listados.front();
    }

    if (_rows_stale) {
        // This also takes out the old "none found" label, which is why a new one is made below.
        empty_later(*_member_list);
        _all_rows.clear();
        _member_list->hold_sort([this, &membros] {
            // The label goes in first and stays out of `_all_rows`, so it is child 0 of the list
            // and the first member's row is child 1.
            _no_members = _member_list->add_child(text_line(UiLocale::text("GUILD_NO_MEMBERS_FOUND"), UiKit::DIM));
            for (const Variant& membro : membros) {
                _all_rows[engine::read_int(membro, "character_id", -1)] =
                    _member_list->add_child(_make_member_row(membro));
            }
        });
        // Records whose row was just built with the facts, so the next keystroke does not replace
        // rows that are already right.
        _row_selected_drawn = _selected_member_id;
        _rows_stale = false;
    } else if (_row_selected_drawn != _selected_member_id) {
        // The row that loses the selection must shed its facts and buttons and the new one must
        // gain them, so both are built again. `_selected_member_id` already holds the new id here,
        // which is what makes the first call produce a plain row.
        const int64_t antes = _row_selected_drawn;
        _row_selected_drawn = _selected_member_id;
        _replace_row(antes);
        _replace_row(_selected_member_id);
    }

    // `_member_rows` is the visible part of `_all_rows` and holds the same pointers. It is
    // refilled on each draw, after any replacement, so it never keeps the pointer of a row just
    // swapped out.
    _member_rows.clear();
    for (const int64_t id : listados) {
        const auto it = _all_rows.find(id);
        if (it != _all_rows.end()) {
            _member_rows[id] = it->second;
        }
    }
    // Many rows change at a keystroke: the list lays itself out once.
    _member_list->hold_sort([this, vazio = listados.empty()] {
        for (const auto& [id, fileira] : _all_rows) {
            fileira->set_visible(_member_rows.contains(id));
        }
        _no_members->set_visible(vazio);
    });
}

// An id without a row, such as the initial -1 or a member no longer in the guild, is passed over,
// so the caller need not check the previous selection.
void GuildPanel::_replace_row(int64_t id) {
    const auto it = _all_rows.find(id);
    if (it == _all_rows.end()) {
        return;
    }
    engine::PanelContainer* velho = it->second;
    // The place is read while the old row still stands in it. The new row is added at the end and
    // moved there, which pushes the old one down by one; removing the old one then closes the gap.
    // A row at place 3 is thus followed by its successor at place 4, as before.
    const int lugar = velho->get_index();
    engine::PanelContainer* novo = _member_list->add_child(_make_member_row(_find_member(id)));
    _member_list->move_child(novo, lugar);
    // The map must point at the new row before the draw goes on, as `_draw_members` copies these
    // pointers and `_look_of_row` styles through them.
    it->second = novo;
    // The old row may be the one whose press got here: it goes at the end
    // of the frame.
    std::shared_ptr<engine::Node> fora = _member_list->remove_child(velho);
    if (is_inside_tree()) {
        call_deferred([fora] {});
    }
}

// Builds one row from its record and from the current selection and hover. Missing fields fall
// back to "?" for the name, 1 for the level and -1 for the id, so an empty record still gives a
// row. The caller puts the row in the list and in `_all_rows`.
std::unique_ptr<engine::PanelContainer> GuildPanel::_make_member_row(const Variant& member) {
    const int64_t id = engine::read_int(member, "character_id", -1);
    const std::string role = engine::read_text(member, "role");
    const std::string papel = UiLocale::text(role_label(role));
    const std::string classe = UiLocale::class_name_for(engine::read_text(member, "class"));
    const bool selecionado = id == _selected_member_id;

    auto fileira = std::make_unique<engine::PanelContainer>("GuildMemberRow");
    fileira->set_mouse_filter(MouseFilter::STOP);
    fileira->add_theme_stylebox_override("panel", row_look(selecionado, id == _hovered_member_id));
    auto* coluna = fileira->add_child(std::make_unique<engine::VBoxContainer>());
    coluna->add_theme_constant_override("separation", UiKit::SPACE_XS);

    auto linha = std::make_unique<engine::HBoxContainer>();
    linha->add_theme_constant_override("separation", UiKit::SPACE_SM);
    linha->add_child(text_line(ONLINE_DOT, engine::read_bool(member, "online") ? UiKit::OK : UiKit::DIM))
        ->set_v_size_flags(SIZE_SHRINK_CENTER);
    auto textos = std::make_unique<engine::VBoxContainer>();
    textos->set_h_size_flags(SIZE_EXPAND_FILL);
    textos->add_theme_constant_override("separation", 0);
    auto nome_e_nivel = std::make_unique<engine::HBoxContainer>();
    auto* nome = nome_e_nivel->add_child(text_line(engine::read_text(member, "name", "?"), UiKit::TEXT));
    nome->set_name("GuildMemberName");
    // Ellipsis and expansion work together: the name takes the width left over and is cut when too
    // long, so the level beside it keeps its room.
    nome->set_ellipsis(true);
    nome->set_h_size_flags(SIZE_EXPAND_FILL);
    nome_e_nivel->add_child(
        text_line("Lv." + std::to_string(engine::read_int(member, "level", 1)), UiKit::TEXT_SECONDARY));
    textos->add_child(std::move(nome_e_nivel));
    // The crown marks the leader only, and the bullet is written only when there is a class to
    // follow it, so a record without a class ends at the role.
    const std::string detalhe =
        (role == GuildRules::ROLE_LEADER ? std::string(CROWN) : std::string()) + papel +
        (classe.empty() ? std::string() : BULLET + classe);
    textos->add_child(UiKit::label(detalhe, 11, UiKit::DIM, false))->set_name("GuildMemberDetail");
    linha->add_child(std::move(textos));
    coluna->add_child(std::move(linha));

    // Only the selected row carries these lines and buttons. That difference in content is why a
    // change of selection needs new rows, while a hover needs only a new style.
    if (selecionado) {
        coluna->add_child(text_line(UiLocale::text("GUILD_ROLE_LABEL") + ": " + papel, UiKit::TEXT_SECONDARY));
        if (!classe.empty()) {
            coluna->add_child(text_line(UiLocale::text("GUILD_CLASS_LABEL") + ": " + classe, UiKit::TEXT_SECONDARY));
        }
        // Empty when the server set none of the four flags for this member; the button strip is
        // then left out altogether.
        std::vector<MemberAction> acoes = _actions_for(member);
        if (!acoes.empty()) {
            auto botoes = std::make_unique<engine::FlowContainer>("GuildMemberActions");
            botoes->add_theme_constant_override("h_separation", UiKit::SPACE_XS);
            botoes->add_theme_constant_override("v_separation", UiKit::SPACE_XS);
            for (MemberAction& acao : acoes) {
                auto* botao = botoes->add_child(small_button(alto(acao.key), std::move(acao.press), acao.highlighted));
                // The node name is the localisation key, not the shown text, so it stays the same
                // in every language.
                botao->set_name(acao.key);
                if (acao.danger) {
                    danger_look(*botao);
                }
            }
            coluna->add_child(std::move(botoes));
        }
    }

    // The row itself is under the pointer everywhere but on its buttons, so
    // it hears the press and the hover wherever the player points.
    for (engine::Node* n : fileira->find_children("*")) {
        // This runs after the facts and buttons are in place; a container added later would keep
        // its own filter and could take the pointer away from the row.
        if (auto* caixa = dynamic_cast<engine::Container*>(n)) {
            caixa->set_mouse_filter(MouseFilter::IGNORE);
        }
    }
    engine::PanelContainer* bruto = fileira.get();
    // The handlers capture the id and not the record, so they act on whatever state is current
    // when they run.
    fileira->gui_input.connect([this, id](const engine::InputEvent& e) { _on_member_row_input(e, id); }, bruto);
    fileira->mouse_entered.connect(
        [this, id] {
            // The hovered id is set before the look is refreshed, because `row_look` is chosen
            // from it.
            _hovered_member_id = id;
            _look_of_row(id);
        },
        bruto);
    fileira->mouse_exited.connect(
        [this, id] {
            // The pointer may already have entered another row when this one hears that it left;
            // the id is cleared only while it is still this row's, so the new hover is not wiped
            // out.
            if (_hovered_member_id == id) {
                _hovered_member_id = -1;
            }
            _look_of_row(id);
        },
        bruto);
    return fileira;
}

// Swaps the style of the standing row without building it again, so its buttons survive the
// pointer moving over them. The row is looked up by id, which finds the present one even after a
// replacement.
void GuildPanel::_look_of_row(int64_t id) {
    const auto it = _all_rows.find(id);
    if (it != _all_rows.end()) {
        it->second->add_theme_stylebox_override("panel",
                                                row_look(id == _selected_member_id, id == _hovered_member_id));
    }
}

// Takes a left click or the start of a touch; the end of a touch and other input are ignored.
void GuildPanel::_on_member_row_input(const engine::InputEvent& event, int64_t id) {
    const bool toque = event.type == engine::InputEvent::Type::SCREEN_TOUCH && event.pressed;
    if (!UiKit::is_left_click(event) && !toque) {
        return;
    }
    _selected_member_id = id;
    // Pressing the row already selected builds nothing, unless a full rebuild was due anyway,
    // since the drawn and the chosen ids agree.
    _draw_members();
}

// Each flag adds its button independently, in the order promote, demote, transfer, remove.
// Promotion and demotion are sent at the press, while transfer and removal go through a question
// first. The id and name are captured by value, as the record may be replaced by a new state
// before the button is pressed.
std::vector<GuildPanel::MemberAction> GuildPanel::_actions_for(const Variant& member) {
    const int64_t id = engine::read_int(member, "character_id", -1);
    const std::string nome = engine::read_text(member, "name", "?");
    std::vector<MemberAction> acoes;
    if (engine::read_bool(member, "can_promote")) {
        acoes.push_back({"GUILD_PROMOTE", [this, id] { _send("guild_promote", {{"target_id", id}}); }, true, false});
    }
    if (engine::read_bool(member, "can_demote")) {
        acoes.push_back({"GUILD_DEMOTE", [this, id] { _send("guild_demote", {{"target_id", id}}); }, false, false});
    }
    if (engine::read_bool(member, "can_transfer")) {
        acoes.push_back({"GUILD_TRANSFER", [this, id, nome] { _confirm_transfer(id, nome); }, false, false});
    }
    if (engine::read_bool(member, "can_remove")) {
        acoes.push_back({"GUILD_REMOVE", [this, id, nome] { _confirm_remove(id, nome); }, false, true});
    }
    return acoes;
}

// Returns the record by value, so the result does not hang on `_guild`, which a new state may
// replace.
Variant GuildPanel::_find_member(int64_t id) const {
    for (const Variant& membro : engine::read_array(_guild, "members")) {
        if (engine::read_int(membro, "character_id", -1) == id) {
            return membro;
        }
    }
    return Variant::object();
}

void GuildPanel::_confirm_transfer(int64_t id, const std::string& name) {
    // The name only serves the question; the request names the target by id. The "confirmed" field
    // goes out only from this handler, after the player has agreed.
    _confirm(UiLocale::text("GUILD_CONFIRM_TRANSFER", Variant::array({name})),
             [this, id] { _send("guild_transfer", {{"target_id", id}, {"confirmed", true}}); });
}

void GuildPanel::_confirm_remove(int64_t id, const std::string& name) {
    _confirm(UiLocale::text("GUILD_CONFIRM_REMOVE", Variant::array({name})),
             [this, id] { _send("guild_remove", {{"target_id", id}}); });
}

// Shared by the four questions that need only a yes: transfer, removal, leaving and disbanding.
// `action` runs on confirmation alone; nothing is connected here for a refusal, so closing the
// dialog sends nothing.
void GuildPanel::_confirm(const std::string& message, std::function<void()> action) {
    engine::ConfirmationDialog& dialogo = _open_dialog("GuildConfirmation");
    dialogo.set_text(message);
    dialogo.set_ok_button_text(UiLocale::text("GUILD_CONFIRM_ACTION"));
    dialogo.confirmed.connect([action = std::move(action)] { action(); }, this);
    dialogo.popup_centered();
}

// --- bank

void GuildPanel::_build_bank() {
    // Makes the balance, the explanation and the buttons together; `_draw_bank` then chooses which
    // of them are visible. The "bank" entry of `_pages` must exist by now.
    auto cartao = card("GuildBankCard");
    auto* coluna = cartao->add_child(std::make_unique<engine::VBoxContainer>());
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    coluna->add_child(UiKit::section("GUILD_BANK_BALANCE"));
    _gold_value = coluna->add_child(UiKit::label("", 26, UiKit::GOLD, false));
    _gold_value->set_name("GuildGoldValue");
    _gold_value->add_theme_font_override("font", UiKit::BOLD);
    _bank_permission = coluna->add_child(text_line("", UiKit::DIM));
    _bank_permission->set_name("GuildBankPermission");
    _bank_permission->set_autowrap(true);
    auto botoes = std::make_unique<engine::HBoxContainer>("GuildBankButtons");
    botoes->add_theme_constant_override("separation", UiKit::SPACE_SM);
    _donate = botoes->add_child(small_button("", [this] { _open_donation(); }, true));
    _donate->set_name("GuildDonate");
    _withdraw = botoes->add_child(small_button("", [this] { _open_withdrawal(); }));
    _withdraw->set_name("GuildWithdraw");
    coluna->add_child(std::move(botoes));
    _pages.find("bank")->second->add_child(std::move(cartao));
}

void GuildPanel::_draw_bank() {
    // The fallback of -1 tells a balance that was not sent from a bank that is empty: 0 still
    // counts as known and is shown, while -1 brings up the permission text.
    const int64_t ouro = engine::read_int(_guild, "gold", -1);
    const bool conhecido = engine::read_bool(engine::read_dict(_guild, "permissions"), "bank") && ouro >= 0;
    _gold_value->set_visible(conhecido);
    _gold_value->set_text(conhecido ? UiKit::amount(ouro) : std::string());
    _bank_permission->set_visible(!conhecido);
    _bank_permission->set_text(conhecido ? std::string() : UiLocale::text("GUILD_BANK_PERMISSION"));
    _donate->set_visible(conhecido);
    // Withdrawing needs more than seeing the balance: the role must also pass the guild rules, so
    // a member may be offered the donation button alone.
    _withdraw->set_visible(conhecido && GuildRules::can_withdraw(engine::read_text(_guild, "role")));
}

// The field runs from 1 to `maximum` and starts at `AMOUNT_START` or the maximum, whichever is
// less. A maximum of 5000 starts at 100, one of 40 starts at 40, and one of 0 is raised to 1, so
// the range is never empty; a caller that passes 0 has to refuse the answer itself.
void GuildPanel::_ask_amount(std::string_view title, const std::string& line, int64_t maximum,
                             const std::string& confirm, std::function<void(int64_t)> answer) {
    engine::ConfirmationDialog& dialogo = _open_dialog("GuildAmountDialog");
    dialogo.set_title(UiLocale::text(title));
    dialogo.set_text(line);
    dialogo.set_ok_button_text(confirm);
    auto caixa = std::make_unique<engine::SpinBox>("GuildAmount");
    caixa->set_min(1.0);
    caixa->set_max(static_cast<double>(std::max<int64_t>(1, maximum)));
    caixa->set_step(1.0);
    caixa->set_value(static_cast<double>(std::min(AMOUNT_START, std::max<int64_t>(1, maximum))));
    caixa->set_custom_minimum_size({0.0, 30.0});
    // The pointer is kept for the handler before the dialog takes the field over.
    engine::SpinBox* campo = caixa.get();
    dialogo.add_content(std::move(caixa));
    dialogo.set_custom_minimum_size(AMOUNT_DIALOG_MIN);
    dialogo.confirmed.connect(
        [campo, answer = std::move(answer)] {
            // Takes in a number that was typed but not yet entered; without this `get_value` could
            // still give the earlier amount.
            campo->apply_text();
            answer(static_cast<int64_t>(campo->get_value()));
        },
        this);
    dialogo.popup_centered(AMOUNT_DIALOG_SIZE);
}

// Opens even with no gold carried. The dialog then offers 1, and the check on the answer turns it
// down with a notice.
void GuildPanel::_open_donation() {
    const int64_t levado = _carried_gold();
    _ask_amount("GUILD_DONATE_TITLE", UiLocale::text("GUILD_CARRIED_GOLD") + " " + UiKit::amount(levado), levado,
                UiLocale::text("GUILD_DONATE"), [this](int64_t quantia) {
                    // The carried gold is read again because it may have changed while the dialog
                    // was open. If it opened with 500 and only 200 are left, an answer of 300
                    // shows the notice and sends nothing.
                    const int64_t agora = _carried_gold();
                    if (agora <= 0 || quantia <= 0 || quantia > agora) {
                        _show_notice("GUILD_ERROR_GOLD_AMOUNT");
                        return;
                    }
                    _send("guild_donate", {{"amount", quantia}});
                });
}

// Without a local player or an inventory there is no room to work out, so nothing opens.
void GuildPanel::_open_withdrawal() {
    Player* jogador = _player();
    if (!jogador || !jogador->inventory()) {
        return;
    }
    const int64_t ouro = engine::read_int(_guild, "gold", 0);
    // The lesser of what the bank holds and what the player can still carry. A bank of 5000 with
    // room for 300 gives a limit of 300.
    const int64_t limite = std::min(ouro, TetosDeOuro::MOCHILA - _carried_gold());
    if (limite <= 0) {
        // Two reasons lead here and each has its own notice: the bank has no gold, or it has some
        // and the player is already at the carrying limit.
        _show_notice(ouro <= 0 ? "GUILD_ERROR_GOLD_AMOUNT" : "GUILD_ERROR_GOLD_LIMIT");
        return;
    }
    // The line shows the whole bank balance, while the field stops at `limit`, so the two numbers
    // differ when the player's room is the smaller.
    _ask_amount("GUILD_WITHDRAW_TITLE", UiLocale::text("GUILD_BANK_AVAILABLE") + " " + UiKit::amount(ouro), limite,
                UiLocale::text("GUILD_WITHDRAW"),
                [this](int64_t quantia) { _send("guild_withdraw", {{"amount", quantia}}); });
}

// --- history

void GuildPanel::_build_history() {
    // Only the frame is built here; the rows belong to `_draw_history`, which fills
    // `_donation_list`. The "history" entry of `_pages` must exist by now.
    auto cartao = card("GuildHistoryCard");
    cartao->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* coluna = cartao->add_child(std::make_unique<engine::VBoxContainer>());
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    coluna->add_child(heading_row("GUILD_DONATION_HISTORY", text_line(UiLocale::text("GUILD_HISTORY_WINDOW"), UiKit::DIM)));
    auto rolo = scroll_area("DonationList", HISTORY_LIST_HEIGHT);
    _donation_list = rolo->add_child(std::make_unique<engine::VBoxContainer>("DonationRows"));
    _donation_list->set_h_size_flags(SIZE_EXPAND_FILL);
    _donation_list->add_theme_constant_override("separation", UiKit::SPACE_XS);
    coluna->add_child(std::move(rolo));
    _pages.find("history")->second->add_child(std::move(cartao));
}

void GuildPanel::_draw_history() {
    // The list is made anew on each draw and must be emptied before either early return, or old
    // rows would stand beside the message.
    empty_later(*_donation_list);
    if (!engine::read_bool(engine::read_dict(_guild, "permissions"), "history")) {
        _donation_list->add_child(text_line(UiLocale::text("GUILD_HISTORY_PERMISSION"), UiKit::DIM));
        return;
    }
    const Variant entradas = engine::read_array(_guild, "history");
    if (entradas.empty()) {
        _donation_list->add_child(text_line(UiLocale::text("GUILD_HISTORY_EMPTY"), UiKit::DIM));
        return;
    }
    // Goes from the last entry to the first, so the end of the server's array heads the list.
    for (auto it = entradas.rbegin(); it != entradas.rend(); ++it) {
        _donation_list->add_child(_make_donation_row(*it));
    }
}

std::unique_ptr<engine::Control> GuildPanel::_make_donation_row(const Variant& entry) {
    // Only the exact text "withdrawal" counts as one; any other type, or none, is drawn as a
    // deposit with a plus sign and gold text.
    const bool saque = engine::read_text(entry, "type") == "withdrawal";
    auto cartao = card("GuildDonationRow");
    auto* linha = cartao->add_child(std::make_unique<engine::HBoxContainer>());
    auto textos = std::make_unique<engine::VBoxContainer>();
    textos->set_h_size_flags(SIZE_EXPAND_FILL);
    textos->add_theme_constant_override("separation", 0);
    textos->add_child(text_line(engine::read_text(entry, "name", "?") + MIDDLE_DOT +
                                    UiLocale::text(saque ? "GUILD_WITHDRAWAL" : "GUILD_DEPOSIT"),
                                UiKit::TEXT));
    textos->add_child(UiKit::label(_format_timestamp(engine::read_int(entry, "created_at", 0)), 11, UiKit::DIM, false))
        ->set_name("GuildDonationDate");
    linha->add_child(std::move(textos));
    // The sign is written here and not taken from the number, so "amount" is expected to be
    // positive for both kinds.
    auto* quantia = linha->add_child(text_line((saque ? MINUS_SIGN : "+") + UiKit::amount(engine::read_int(entry, "amount")),
                                               saque ? UiKit::WARN : UiKit::GOLD));
    quantia->set_name("GuildDonationAmount");
    quantia->set_v_size_flags(SIZE_SHRINK_CENTER);
    return cartao;
}

// Splits the instant into its day and the time since that day began. 90061 seconds is one day plus
// 3661 seconds and gives "1970-01-02  01:01"; the seconds left over are dropped, not rounded.
std::string GuildPanel::_format_timestamp(int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds instante{std::chrono::seconds{seconds}};
    // `floor` goes down even before 1970, which keeps the time of day from turning negative: -1
    // falls on 1969-12-31 at 23:59.
    const sys_days dia = floor<days>(instante);
    const year_month_day data{dia};
    const hh_mm_ss<std::chrono::seconds> hora{instante - dia};
    // A date with a four-digit year takes 17 characters and the closing null; `snprintf` is given
    // the size and would cut a longer text.
    char texto[48];
    std::snprintf(texto, sizeof texto, "%04d-%02u-%02u  %02d:%02d", static_cast<int>(data.year()),
                  static_cast<unsigned>(data.month()), static_cast<unsigned>(data.day()),
                  static_cast<int>(hora.hours().count()), static_cast<int>(hora.minutes().count()));
    return texto;
}

// --- administration

void GuildPanel::_build_admin() {
    auto cartao = card("GuildAdminCard");
    auto* coluna = cartao->add_child(std::make_unique<engine::VBoxContainer>());
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    coluna->add_child(UiKit::section("GUILD_ADMIN"));
    coluna->add_child(text_line(UiLocale::text("GUILD_ADMIN_DESCRIPTION"), UiKit::DIM))->set_autowrap(true);
    coluna->add_child(UiKit::section("GUILD_INVITE_PLAYER"));
    auto convite = std::make_unique<engine::HBoxContainer>("GuildInviteRow");
    convite->add_theme_constant_override("separation", UiKit::SPACE_XS);
    _invite_field = convite->add_child(text_field("GuildInviteName", 64));
    // Enter in the field and the button beside it share `_invite`, so the trimming and the empty
    // check hold for both.
    _invite_field->text_submitted.connect([this](const std::string&) { _invite(); }, this);
    _invite_button = convite->add_child(small_button(alto("GUILD_INVITE"), [this] { _invite(); }, true));
    _invite_button->set_name("GuildInvite");
    _invite_row = coluna->add_child(std::move(convite));
    coluna->add_child(UiKit::rule());
    auto fileira = std::make_unique<engine::HBoxContainer>();
    fileira->add_theme_constant_override("separation", UiKit::SPACE_SM);
    _leave_button = fileira->add_child(small_button(alto("GUILD_LEAVE"), [this] { _leave(); }));
    _leave_button->set_name("LeaveGuild");
    _disband_button = fileira->add_child(small_button(alto("GUILD_DISBAND"), [this] { _disband(); }));
    _disband_button->set_name("DisbandGuild");
    _disband_button->add_theme_color_override("font_color", UiKit::WARN);
    // Moves each channel a fifth of the way to white, so 0.5 becomes 0.6. Hover and press share
    // the result.
    const engine::Color claro = UiKit::WARN.lerp(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, DISBAND_HOVER_LIGHTEN);
    _disband_button->add_theme_color_override("font_hover_color", claro);
    _disband_button->add_theme_color_override("font_pressed_color", claro);
    coluna->add_child(std::move(fileira));
    _pages.find("admin")->second->add_child(std::move(cartao));
}

// Exactly one of leaving and disbanding is visible: the leader can only disband, everyone else can
// only leave. That choice follows the role, whereas the invitation row follows a permission flag
// from the server.
void GuildPanel::_draw_permissions() {
    const std::string papel = engine::read_text(_guild, "role");
    _invite_row->set_visible(engine::read_bool(engine::read_dict(_guild, "permissions"), "invite"));
    _leave_button->set_visible(papel != GuildRules::ROLE_LEADER);
    _disband_button->set_visible(papel == GuildRules::ROLE_LEADER);
}

void GuildPanel::_invite() {
    // Spaces around the name are dropped, so "  Ana " is sent as "Ana", and a name of blanks alone
    // ends in the notice without a request. The text is copied into its own string because the
    // field is cleared further down.
    const std::string nome(engine::utf8::trim(_invite_field->get_text()));
    if (nome.empty()) {
        _show_notice("GUILD_ERROR_CHARACTER_UNKNOWN");
        return;
    }
    _send("guild_invite", {{"name", nome}});
    // The field is cleared as soon as the request is sent, without waiting for the result, so a
    // refused name has to be typed again.
    _invite_field->set_text("");
}

// The request goes out without fields, since it concerns the sender alone.
void GuildPanel::_leave() {
    _confirm(UiLocale::text("GUILD_CONFIRM_LEAVE"), [this] { _send("guild_leave"); });
}

void GuildPanel::_disband() {
    // Like the transfer, this request carries "confirmed", set only here, once the question has
    // been accepted.
    _confirm(UiLocale::text("GUILD_CONFIRM_DISBAND"), [this] { _send("guild_disband", {{"confirmed", true}}); });
}
