/*
 * Dresses a button as a HUD circle: `criar` makes one, hands it to `vestir` for its size and style
 * boxes, then adds icon and tooltip and gives the caller ownership. `vestir` also works alone on
 * an existing button.
 */
#include "src/ui/hud/botao_redondo.hpp"

#include "engine/ui/button.hpp"
#include "src/ui/ui_kit.hpp"

namespace {

constexpr int BORDA = 2;
constexpr int SOMBRA = 4;
constexpr double RAIO = 20.0;
constexpr engine::Color REALCE{1.0f, 1.0f, 1.0f, 0.16f};

}  // namespace

void BotaoRedondo::vestir(engine::Button& botao) {
    botao.set_custom_minimum_size({LADO, LADO});
    const engine::StyleBox normal = UiKit::panel_style(UiKit::SLOT, UiKit::SLOT_BORDER, BORDA, SOMBRA, RAIO);
    // One box serves hover, pressed and focus, so those three states look alike.
    const engine::StyleBox realce = UiKit::panel_style(REALCE, UiKit::SLOT_HOVER, BORDA, SOMBRA, RAIO);
    botao.add_theme_stylebox_override("normal", normal);
    botao.add_theme_stylebox_override("hover", realce);
    botao.add_theme_stylebox_override("pressed", realce);
    botao.add_theme_stylebox_override("focus", realce);
}

std::unique_ptr<engine::Button> BotaoRedondo::criar(std::string icone, std::string dica) {
    auto botao = std::make_unique<engine::Button>();
    vestir(*botao);
    botao->set_icon(std::move(icone), ICONE);
    botao->set_tooltip_text(std::move(dica));
    return botao;
}
