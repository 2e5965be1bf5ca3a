#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/weak_ref.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Control;
class GridContainer;
class Label;
class TextureRect;
class VBoxContainer;
}  // namespace engine
class ItemHolder;
class Player;

// The frame of a town character's window, the bank's and the merchant's: a
// modal screen layer over the world and the HUD, built once when bound, with
// a header ending in "×", a message line that clears itself and a hint.
// Opening and closing tell the event bus that a modal window came or went
// (closing tells it even when the panel was already hidden, so listeners must
// not count). While it shows, Escape and the interact key close it before the
// player's own keys see them, so the key that opened it does not reopen it.
class TownPanel : public engine::CanvasLayer {
public:
    static constexpr int CAMADA = 30;
    static constexpr int MARGEM = 12;
    static constexpr double ALTURA_DA_GRADE = 224.0;

    // One slot grid: its boxes' icons and counts, in slot order.
    struct Grade {
        engine::GridContainer* grade = nullptr;
        std::vector<engine::TextureRect*> icones;
        std::vector<engine::Label*> contadores;
        std::function<void(const engine::InputEvent&, int)> clique;
    };

    ~TownPanel() override;

    void close();
    bool aberto() const { return is_visible(); }
    Player* jogador() const;
    // The message line's text as shown; "" when empty.
    std::string mensagem() const;
    bool mensagem_ok() const { return _ok; }

protected:
    explicit TownPanel(std::string_view name);

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

    // Builds the frame into this layer and answers its column, after the
    // header that holds `titulo`.
    engine::VBoxContainer& _montar(std::unique_ptr<engine::Control> titulo);
    // The message line and the hint `dica`, at the column's end; answers the line.
    engine::Label& _rodape(engine::VBoxContainer& coluna, const std::string& dica);
    // A grid of `colunas` slot boxes whose left presses reach `clique` with
    // the box's index.
    std::unique_ptr<engine::Control> _grade(Grade& g, int colunas, std::function<void(int64_t)> clique);
    // Brings `g` to the slots of `dono` (at least `total`) and paints each.
    static void _pintar(Grade& g, const ItemHolder& dono, int64_t total);
    // Box `indice` of `g`; null past its end.
    static engine::Control* _caixa(const Grade& g, int64_t indice);
    void _abrir();
    void _show_message(const std::string& text, bool ok = false);
    virtual void _redraw() = 0;
    virtual void _ao_fechar() {}

    engine::WeakRef<Player> _player;

private:
    void _on_unhandled_input(const engine::InputEvent& event);

    engine::Label* _message = nullptr;
    double _message_left = 0.0;
    bool _ok = false;
    engine::InputRouter::Connection _sem_dono = 0;
};
