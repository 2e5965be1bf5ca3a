#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/panel_container.hpp"

// The item slot box every inventory, bank, shop, trade and HUD grid is made
// of (`UiKit::slot_box` builds and styles it). Its one behaviour of its own
// is its tooltip: the tooltip text's lines, empty ones dropped, the first as
// the item's name and the rest as body lines, each a translated label.
class QuorimItemSlot final : public engine::PanelContainer {
public:
    static constexpr double LARGURA_MINIMA_DA_LINHA = 240.0;

    QuorimItemSlot();

    // The lines the tooltip shows for `text`.
    static std::vector<std::string> linhas_da_dica(std::string_view text);

    std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;
};
