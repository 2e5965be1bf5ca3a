/*
 * Splits a tooltip string into its non-empty lines and builds a themed panel that stacks one
 * wrapping label per line. The split is static and reads no slot state, so the panel depends on
 * the text alone.
 */
#include "src/ui/quorim_item_slot.hpp"

#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "src/ui/ui_kit.hpp"

QuorimItemSlot::QuorimItemSlot() : engine::PanelContainer("Slot") {}

std::vector<std::string> QuorimItemSlot::linhas_da_dica(std::string_view text) {
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    // When no newline is left, min turns npos into the size, so the last line is taken too and fim
    // + 1 passes the size, which ends the loop. "A\r\n\nB" gives "A" and "B"; an empty text gives
    // no lines.
    while (inicio <= text.size()) {
        const std::size_t fim = std::min(text.find('\n', inicio), text.size());
        std::string_view linha = text.substr(inicio, fim - inicio);
        // The carriage return goes before the emptiness test, so a line holding only "\r" is
        // dropped as well.
        if (!linha.empty() && linha.back() == '\r') {
            linha.remove_suffix(1);
        }
        if (!linha.empty()) {
            linhas.emplace_back(linha);
        }
        inicio = fim + 1;
    }
    return linhas;
}

std::unique_ptr<engine::Control> QuorimItemSlot::_make_custom_tooltip(const std::string& text) {
    auto painel = std::make_unique<engine::PanelContainer>("SlotTooltip");
    painel->set_theme(UiKit::game_theme());
    engine::StyleBox estilo = UiKit::panel_style(UiKit::PANEL_DARK, UiKit::GOLD, 1.0, 4.0, UiKit::RADIUS);
    estilo.content_margin = {UiKit::SPACE_MD, UiKit::SPACE_SM, UiKit::SPACE_MD, UiKit::SPACE_SM};
    painel->add_theme_stylebox_override("panel", estilo);
    auto* lista = painel->add_child(std::make_unique<engine::VBoxContainer>("Lines"));
    lista->add_theme_constant_override("separation", UiKit::SPACE_XS);
    bool primeira = true;
    for (std::string& linha : linhas_da_dica(text)) {
        auto l = primeira ? UiKit::label(std::move(linha), 15, UiKit::GOLD, false)
                          : UiKit::label(std::move(linha), 14, UiKit::TEXT_SECONDARY, false);
        l->set_custom_minimum_size({LARGURA_MINIMA_DA_LINHA, 0.0});
        l->set_autowrap(true);
        lista->add_child(std::move(l));
        primeira = false;
    }
    return painel;
}
