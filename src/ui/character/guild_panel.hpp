#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/ui/box_container.hpp"

namespace engine {
class Button;
class ConfirmationDialog;
class Label;
class LineEdit;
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
class GuildPanel final : public engine::BoxContainer {
public:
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
    void _create();

    const engine::Variant& state() const { return _state; }
    bool in_guild() const { return !_guild.empty(); }
    // The notice line's text as shown; "" when hidden.
    std::string notice() const;
    engine::LineEdit* name_field() const { return _name_field; }
    engine::LineEdit* tag_field() const { return _tag_field; }
    engine::Button* create_button() const { return _create_button; }
    // The open creation question, which the screen's overlay holds; null
    // when none.
    engine::ConfirmationDialog* confirmation() const;

private:
    void _enter_tree() override;
    Player* _player() const;
    void _show_notice(const std::string& key);
    void _hide_notice();
    void _draw_header();
    void _build_no_guild(const std::string& nome, const std::string& tag);
    void _on_tag_changed(const std::string& texto);
    void _refresh_create_feedback();

    engine::Variant _state = engine::Variant::object();
    engine::Variant _guild = engine::Variant::object();
    engine::Label* _title = nullptr;
    engine::Label* _tag = nullptr;
    engine::Label* _notice = nullptr;
    engine::VBoxContainer* _no_guild = nullptr;
    engine::LineEdit* _name_field = nullptr;
    engine::LineEdit* _tag_field = nullptr;
    engine::Label* _name_feedback = nullptr;
    engine::Label* _tag_feedback = nullptr;
    engine::Label* _preview = nullptr;
    engine::Button* _create_button = nullptr;
    bool _tag_editing = false;
    engine::WeakRef<engine::ConfirmationDialog> _confirmation;
};
