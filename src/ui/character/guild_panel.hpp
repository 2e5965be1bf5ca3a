#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/ui/box_container.hpp"

namespace engine {
class AcceptDialog;
class Button;
class ConfirmationDialog;
class Control;
class Label;
class LineEdit;
class PanelContainer;
class ScrollContainer;
struct InputEvent;
}  // namespace engine
class Player;

// The guild view of the character window's social page. It keeps no guild
// data of its own: it asks the server for the player's guild state, draws
// whatever state arrives and turns each action into a guild request; the
// server decides, answers with a result and pushes fresh states.
//
// Out of a guild it shows the invitations received and the creation card,
// whose name and tag are checked live with the server's own rules. Unlike a
// plain rebuild, the no-guild view keeps what was typed in the form and a
// refusal on the notice line through the state the server sends after it,
// so a taken name stays readable and can be mended in place.
//
// In a guild it shows four pages: the members (a search, one selected row
// with the actions the server's flags allow), the bank (balance, donation,
// withdrawal), the bank's history and the administration (invitation by
// name, leaving, disbanding). The pages offer only what the state allows;
// the server checks every request again.
class GuildPanel final : public engine::BoxContainer {
public:
    static constexpr std::array<std::string_view, 4> PAGES = {"members", "bank", "history", "admin"};
    static constexpr std::array<std::string_view, 4> PAGE_LABELS = {"GUILD_MEMBERS", "GUILD_BANK", "GUILD_HISTORY",
                                                                    "GUILD_ADMIN"};
    static constexpr double HEADER_ROW_WIDTH = 670.0;  // narrower panels stack the header in a column
    static constexpr double CARD_MIN_WIDTH = 220.0;
    static constexpr double CARD_MAX_WIDTH = 380.0;
    static constexpr double CARD_SCREEN_MARGIN = 72.0;
    static constexpr int64_t AMOUNT_START = 100;  // what the gold dialogs offer first, at most
    static constexpr std::size_t INVITATIONS_SHOWN_DIRECTLY = 4;

    // What one button of the selected member row does, with its look.
    struct MemberAction {
        std::string key;
        std::function<void()> press;
        bool highlighted = false;
        bool danger = false;
    };

    GuildPanel();
    ~GuildPanel() override;

    // Asks the server for a fresh state.
    void request_state();
    // Sends the guild request `kind` with `fields` through the local
    // player's door; nothing without a local player.
    void _send(std::string_view kind, engine::Variant fields = engine::Variant::object());
    // Reads "guild_state" and "guild_result"; every other reply is ignored.
    void _on_social(const engine::Variant& message);
    void _redraw();
    // The header's row or column and the creation card's width.
    void _layout_responsive();
    // Ids outside `PAGES` are ignored.
    void _show_page(std::string_view page);
    void _create();

    // The buttons of `member`'s row, from the flags the server set for
    // this viewer.
    std::vector<MemberAction> _actions_for(const engine::Variant& member);
    // The member record with that "character_id"; an empty record for none.
    engine::Variant _find_member(int64_t id) const;
    // Unix seconds as a UTC "YYYY-MM-DD  HH:MM".
    static std::string _format_timestamp(int64_t seconds);

    const engine::Variant& state() const { return _state; }
    bool in_guild() const { return !_guild.empty(); }
    const std::string& active_page() const { return _active_page; }
    int64_t selected_member() const { return _selected_member_id; }
    int64_t hovered_member() const { return _hovered_member_id; }
    // The notice line's text as shown; "" when hidden.
    std::string notice() const;
    engine::LineEdit* name_field() const { return _name_field; }
    engine::LineEdit* tag_field() const { return _tag_field; }
    engine::Button* create_button() const { return _create_button; }
    engine::LineEdit* member_search() const { return _search; }
    engine::LineEdit* invite_field() const { return _invite_field; }
    engine::Button* page_button(std::string_view page) const;
    // The member rows drawn now, by character id.
    const std::map<int64_t, engine::PanelContainer*>& member_rows() const { return _member_rows; }
    // The open question (creation, confirmation or gold amount), which the
    // screen's overlay holds; null when none.
    engine::ConfirmationDialog* confirmation() const;

private:
    void _enter_tree() override;
    void _exit_tree() override;
    Player* _player() const;
    int64_t _carried_gold() const;
    void _show_notice(const std::string& key);
    void _hide_notice();
    void _move_notice(engine::Node& to);

    void _build_header();
    void _build_navigation();
    void _draw_header();
    void _style_navigation();
    void _build_no_guild(const std::string& nome, const std::string& tag);
    void _on_tag_changed(const std::string& texto);
    void _refresh_create_feedback();

    void _build_members();
    void _build_bank();
    void _build_history();
    void _build_admin();
    void _draw_members();
    void _draw_bank();
    void _draw_history();
    void _draw_permissions();
    std::unique_ptr<engine::PanelContainer> _make_member_row(const engine::Variant& member);
    void _on_member_row_input(const engine::InputEvent& event, int64_t id);
    void _look_of_row(int64_t id);
    // Builds `id`'s row again in its place, for a change of selection.
    void _replace_row(int64_t id);
    std::unique_ptr<engine::Control> _make_donation_row(const engine::Variant& entry);
    void _open_donation();
    void _open_withdrawal();
    void _invite();
    void _leave();
    void _disband();
    void _confirm_transfer(int64_t id, const std::string& name);
    void _confirm_remove(int64_t id, const std::string& name);
    void _confirm(const std::string& message, std::function<void()> action);
    // A question of the shared look, centred, replacing any open one.
    engine::ConfirmationDialog& _open_dialog(std::string_view name);
    // The gold dialog of the bank: `maximum` at least 1, `answer` gets the
    // amount confirmed.
    void _ask_amount(std::string_view title, const std::string& line, int64_t maximum, const std::string& confirm,
                     std::function<void(int64_t)> answer);

    engine::Variant _state = engine::Variant::object();
    engine::Variant _guild = engine::Variant::object();
    std::string _active_page = "members";
    int64_t _selected_member_id = -1;
    int64_t _hovered_member_id = -1;
    bool _tag_editing = false;

    engine::BoxContainer* _header_parts = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _tag = nullptr;
    std::vector<engine::Control*> _metrics;
    engine::Label* _leader_value = nullptr;
    engine::Label* _members_value = nullptr;
    engine::Label* _role_value = nullptr;
    engine::Label* _bank_value = nullptr;
    engine::Button* _refresh = nullptr;
    engine::HBoxContainer* _navigation = nullptr;
    std::map<std::string, engine::Button*, std::less<>> _page_buttons;
    std::map<std::string, engine::VBoxContainer*, std::less<>> _pages;
    engine::Label* _notice = nullptr;

    engine::VBoxContainer* _no_guild = nullptr;
    engine::Control* _create_card = nullptr;
    engine::LineEdit* _name_field = nullptr;
    engine::LineEdit* _tag_field = nullptr;
    engine::Label* _name_feedback = nullptr;
    engine::Label* _tag_feedback = nullptr;
    engine::Label* _preview = nullptr;
    engine::Button* _create_button = nullptr;

    engine::Control* _members_content = nullptr;
    engine::Label* _member_count = nullptr;
    engine::LineEdit* _search = nullptr;
    engine::VBoxContainer* _member_list = nullptr;
    std::map<int64_t, engine::PanelContainer*> _member_rows;
    // Every member's row for the state drawn, by character id. The search
    // only shows and hides them, so a keystroke builds at most two rows
    // (when the selection moves); a state or a language change builds all.
    std::map<int64_t, engine::PanelContainer*> _all_rows;
    int64_t _row_selected_drawn = -1;  // whose row carries the facts and buttons
    bool _rows_stale = true;
    engine::Label* _no_members = nullptr;

    engine::Label* _gold_value = nullptr;
    engine::Label* _bank_permission = nullptr;
    engine::Button* _donate = nullptr;
    engine::Button* _withdraw = nullptr;

    engine::VBoxContainer* _donation_list = nullptr;

    engine::Control* _invite_row = nullptr;
    engine::LineEdit* _invite_field = nullptr;
    engine::Button* _invite_button = nullptr;
    engine::Button* _leave_button = nullptr;
    engine::Button* _disband_button = nullptr;

    engine::WeakRef<engine::ConfirmationDialog> _confirmation;
};
