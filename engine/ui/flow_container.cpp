/*
 * Wraps children into rows in one routine that serves both the minimum size and the final
 * placement, so the height asked for and the rows placed agree while the width is the same.
 */
#include "engine/ui/flow_container.hpp"

#include <algorithm>

namespace engine {

FlowContainer::Flow FlowContainer::_flow(double width) const {
    const double hsep = get_theme_constant("h_separation");
    const double vsep = get_theme_constant("v_separation");
    Flow f;
    double x = 0.0;
    double y = 0.0;
    double linha = 0.0;
    std::size_t inicio = 0;  // first place of the current row
    const auto fechar = [&] {
        for (std::size_t i = inicio; i < f.places.size(); ++i) {
            f.places[i].second.size.y = linha;
        }
        inicio = f.places.size();
    };
    for (Control* c : get_sortable_children()) {
        const Vector2 cm = c->get_combined_minimum_size();
        // The test on x keeps an over-wide child from leaving an empty row above it. With width
        // 100, separation 4 and widths 60, 30 and 20, the third would span 98 to 118, so it wraps.
        if (x > 0.0 && x + cm.x > width) {
            fechar();
            y += linha + vsep;
            x = 0.0;
            linha = 0.0;
        }
        f.places.emplace_back(c, Rect2{{x, y}, {cm.x, cm.y}});
        x += cm.x + hsep;
        linha = std::max(linha, cm.y);
    }
    fechar();
    f.height = y + linha;
    return f;
}

Vector2 FlowContainer::_get_minimum_size() const {
    const double largura = get_largest_child_minimum_size().x;
    return {largura, _flow(std::max(get_size().x, largura)).height};
}

void FlowContainer::_sort_children() {
    for (const auto& [c, r] : _flow(get_size().x).places) {
        fit_child_in_rect(*c, r);
    }
}

}  // namespace engine
