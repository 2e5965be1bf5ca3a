#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/ui/box_container.hpp"

namespace engine {
class Button;
class Label;
class OptionButton;
class VBoxContainer;
}  // namespace engine
class OutfitPreview;
class Player;

// The character window's outfit page: it recolours the outfit the character
// wears (never which outfit it is) and saves the four colours through the
// player's door. The page is clean, dirty (the draft differs from the
// baseline) or pending (a save is out). A pending save ends with its answer,
// matched by its request number, or fails after `ESPERA` seconds of frame
// time; a success answer to that same save that comes later still completes
// it, so the page never calls failed an outfit the server kept, unless a
// newer save has gone out since.
//
// The window asks `request_close` before it closes; a language rebuild
// carries the page's save state over with `take_state` and `restore_state`,
// so an answer to a save sent before the rebuild completes it on the new page.
class OutfitEditor final : public engine::BoxContainer {
public:
    static constexpr double ESPERA = 8.0;  // seconds a save waits for its answer
    static constexpr int COLUNAS = 7;      // of the palette grid
    static constexpr int ORIGINAL = -1;    // the colour value of the frames' own colours

    // What a rebuild carries from the old page to the new one.
    struct Estado {
        engine::Variant draft;
        engine::Variant baseline;
        bool pending = false;
        int64_t request_id = 0;
        double remaining = 0.0;
        std::function<void()> after_save;
        bool timed_out = false;
        engine::Variant sent;
    };

    // `player` may be null: the page then only says to enter the world.
    explicit OutfitEditor(Player* player);

    bool dirty() const;
    bool pending() const { return _pending; }
    void revert();
    void save_outfit();
    // Runs `callback` (what closes whoever asked) now when the page is clean,
    // never while a save is out, and otherwise after the question's answer.
    void request_close(std::function<void()> callback);
    void _refresh();

    // Editing, as the page's controls do it.
    void choose_color(int64_t color);
    void randomize();
    void choose_channel(int channel);

    // Takes this page's save state out, leaving it with nothing pending.
    Estado take_state();
    void restore_state(Estado estado);

    // --- what the window and the tests read
    const engine::Variant& draft() const { return _draft; }
    const engine::Variant& baseline() const { return _baseline; }
    int64_t request_id() const { return _request_id; }
    double remaining() const { return _remaining; }
    int channel() const { return _channel; }
    bool has_after_save() const { return static_cast<bool>(_after_save); }
    // The status line's key; "" when empty.
    std::string status() const;
    bool question_shown() const;
    OutfitPreview* preview() const { return _preview; }
    engine::Button* palette_button(int indice) const;
    engine::Button* button(std::string_view nome) const;
    engine::OptionButton* channel_list() const { return _channels; }
    engine::OptionButton* motion_list() const { return _motion; }

    engine::Signal<> saved;

private:
    void _enter_tree() override;
    void _process(double delta) override;

    void _build();
    void _build_left(engine::BoxContainer& linha);
    void _build_right(engine::BoxContainer& linha);
    void _build_actions();
    void _fill_channels();
    void _style_palette();
    void _on_rede_social_respondeu(const engine::Variant& resposta);
    void _on_player_outfit_changed();
    void _answer(const engine::Variant& resposta);
    void _show_question();
    void _on_question_discard();
    void _on_question_save();
    void _set_status(std::string chave);
    std::string _class_id() const;
    bool _valid(const engine::Variant& roupa) const;

    // Shared by every page of the process, so ids stay unique across rebuilds.
    static inline int64_t _next_request = 0;

    engine::WeakRef<Player> _player;
    bool _built = false;
    engine::Variant _draft;
    engine::Variant _baseline;
    bool _pending = false;
    int64_t _request_id = 0;
    double _remaining = 0.0;
    std::function<void()> _after_save;
    bool _timed_out = false;  // the save `_request_id` ran out of time; a late success still completes it
    engine::Variant _sent;    // the outfit that save sent
    int _channel = 0;

    OutfitPreview* _preview = nullptr;
    engine::OptionButton* _motion = nullptr;
    engine::OptionButton* _channels = nullptr;
    std::vector<engine::Button*> _palette;
    std::vector<std::string> _channel_keys;  // what the channel list was last filled with
    engine::Label* _status = nullptr;
    engine::VBoxContainer* _question = nullptr;
    std::function<void()> _close;  // what the question's discard or save closes
};
