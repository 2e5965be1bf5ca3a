#pragma once

#include <cstdint>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Button;
class Label;
class ProgressBar;
class SceneRegistry;
}  // namespace engine

// The full-screen view a starting client shows while the content updater
// checks. It only displays what its caller hands it (the status, the
// download's progress, the result) and says which button was pressed; it
// knows nothing of the updater. It carries its own palette and button style;
// its title is in the display face, the rest in the body face.
// Texts are resolved when they are set, so a change of language while it
// shows leaves them as they are.
class UpdateGate final : public engine::CanvasLayer {
public:
    static constexpr const char* NOME = "UpdateGate";
    static constexpr const char* CENA = "src/ui/updates/update_gate";
    static constexpr int LAYER = 50;
    static constexpr double MIB = 1048576.0;

    static void registrar_cena(engine::SceneRegistry& registry);

    UpdateGate();
    ~UpdateGate() override;

    // Progress of a running check; nothing before the screen is built. The
    // buttons stay as they are.
    void set_status(const std::string& key, int64_t downloaded = 0, int64_t total = 0);
    // A check that did not end ready: Retry, Continue only when allowed, Get
    // app only with an address.
    void show_result(const std::string& message_key, bool may_continue, const std::string& app_url);
    // A check that ended ready: the text alone.
    void show_ready(const std::string& message_key);

    // The controls, for the caller's layout and for tests; null before the build.
    engine::Label* status_label() const;
    engine::Label* detail_label() const;
    engine::ProgressBar* progress_bar() const;
    engine::Button* retry_button() const;
    engine::Button* continue_button() const;
    engine::Button* get_app_button() const;

    engine::Signal<> retry_requested;
    engine::Signal<> continue_requested;
    engine::Signal<std::string> app_download_requested;

private:
    void _ready() override;
    void _build();
    // The end of a check: its text, no detail, no bar.
    void _show_end(const std::string& message_key);
    void _show_buttons(bool retry, bool go_on, bool get_app);

    bool _built = false;
    std::string _app_url;
    engine::WeakRef<engine::Label> _status;
    engine::WeakRef<engine::Label> _detail;
    engine::WeakRef<engine::ProgressBar> _bar;
    engine::WeakRef<engine::Button> _retry;
    engine::WeakRef<engine::Button> _continue;
    engine::WeakRef<engine::Button> _get_app;
};
