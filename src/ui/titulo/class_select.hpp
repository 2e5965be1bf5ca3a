#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_router.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class InputHub;
class Label;
class PanelContainer;
}  // namespace engine
class CharacterClass;

// A full-screen choice among the character classes, by the arrow keys and
// Enter or by the mouse (a click selects, a second click on the selected
// card confirms). Locked classes show, dimmed, and say they are not
// available yet when confirmed. It stays after a choice, and may announce
// more than one; its opener removes it.
class ClassSelect final : public engine::Control {
public:
    static constexpr std::array<std::string_view, 3> CLASS_PATHS = {"data/classes/knight", "data/classes/mage",
                                                                    "data/classes/archer"};
    static constexpr engine::Vector2 CARD_SIZE{276, 270};
    static constexpr engine::Vector2 PORTRAIT_SIZE{108, 108};
    static constexpr engine::Color COLOR_BACKGROUND = engine::Color::rgba8(0x12, 0x10, 0x0f);
    static constexpr engine::Color COLOR_GOLD = engine::Color::rgba8(0xc6, 0xa7, 0x5a);
    static constexpr engine::Color COLOR_TEXT = engine::Color::rgba8(0xd8, 0xd2, 0xc4);
    static constexpr engine::Color COLOR_DIM = engine::Color::rgba8(0x6b, 0x65, 0x5c);
    static constexpr engine::Color COLOR_CARD = engine::Color::rgba8(0x1e, 0x1b, 0x18);
    static constexpr engine::Color COLOR_CARD_SELECTED = engine::Color::rgba8(0x2b, 0x26, 0x20);
    static constexpr float OPACIDADE_TRAVADA = 0.45f;

    ClassSelect();
    ~ClassSelect() override;

    int index() const { return _index; }
    const std::vector<std::shared_ptr<const CharacterClass>>& classes() const { return _classes; }
    engine::PanelContainer* card(int i) const;
    engine::Label* message() const { return _message.get(); }

    engine::Signal<const CharacterClass&> class_chosen;

private:
    void _enter_tree() override;
    void _exit_tree() override;

    void _montar();
    std::unique_ptr<engine::PanelContainer> _make_card(const CharacterClass& classe, int i);
    void _selecionar(int i);
    void _refresh();
    void _confirm();
    void _on_input(const engine::InputEvent& evento);
    void _on_card_input(int i, const engine::InputEvent& evento);

    std::vector<std::shared_ptr<const CharacterClass>> _classes;
    std::vector<engine::WeakRef<engine::PanelContainer>> _cards;
    int _index = 0;
    engine::WeakRef<engine::Label> _message;
    engine::WeakRef<engine::InputHub> _hub;
    engine::InputRouter::Connection _conexao = 0;
    bool _montada = false;
};
