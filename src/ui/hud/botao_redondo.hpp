#pragma once

#include <memory>
#include <string>

namespace engine {
class Button;
}  // namespace engine

// The HUD's circular buttons: 40 × 40, the slot colours with a 2-px border,
// a white 16 % hover, corner radius 20 so the box is a circle, and an icon
// of at most 23 px centred without margins.
struct BotaoRedondo final {
    static constexpr double LADO = 40.0;
    static constexpr double ICONE = 23.0;  // 58 % of the side, in whole pixels

    BotaoRedondo() = delete;

    static void vestir(engine::Button& botao);
    static std::unique_ptr<engine::Button> criar(std::string icone, std::string dica);
};
