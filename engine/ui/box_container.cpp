/*
 * Lays the children out in one line, down or across, with the theme's separation between them. The
 * minimum size adds the children's minimums along the line and takes the largest across it.
 * Sorting starts from those same minimums and shares the space among the children flagged to
 * expand, by stretch ratio; when none is, the alignment places the group.
 */
#include "engine/ui/box_container.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

BoxContainer::BoxContainer(bool vertical, std::string_view name) : Container(name), _vertical(vertical) {}

void BoxContainer::set_vertical(bool vertical) {
    if (_vertical == vertical) {
        return;
    }
    _vertical = vertical;
    // The axis changes both what the box asks for and where its children go, so both are redone.
    update_minimum_size();
    queue_sort();
}

Vector2 BoxContainer::_get_minimum_size() const {
    const double sep = get_theme_constant("separation");
    Vector2 m;
    int n = 0;
    for (Control* c : get_sortable_children()) {
        const Vector2 cm = c->get_combined_minimum_size();
        if (_vertical) {
            m.y += cm.y;
            m.x = std::max(m.x, cm.x);
        } else {
            m.x += cm.x;
            m.y = std::max(m.y, cm.y);
        }
        ++n;
    }
    // Gaps lie between children: three of them with a separation of 4 add 8.
    if (n > 1) {
        (_vertical ? m.y : m.x) += sep * (n - 1);
    }
    return m;
}

void BoxContainer::_sort_children() {
    struct Item {
        Control* c;
        double min;
        double final_size;
        bool stretch;
    };
    const std::vector<Control*> filhos = get_sortable_children();
    if (filhos.empty()) {
        return;
    }
    const double sep = get_theme_constant("separation");
    const double eixo = _vertical ? get_size().y : get_size().x;
    const double cruz = _vertical ? get_size().x : get_size().y;
    std::vector<Item> itens;
    // The early return for no children matters here: `size() - 1` is unsigned and would wrap on
    // zero.
    double soma_min = sep * static_cast<double>(filhos.size() - 1);
    double disponivel = 0.0;
    double razao_total = 0.0;
    for (Control* c : filhos) {
        const Vector2 cm = c->get_combined_minimum_size();
        const double m = _vertical ? cm.y : cm.x;
        const bool expande = ((_vertical ? c->get_v_size_flags() : c->get_h_size_flags()) & SIZE_EXPAND) != 0;
        itens.push_back({c, m, m, expande});
        soma_min += m;
        if (expande) {
            disponivel += m;
            razao_total += c->get_stretch_ratio();
        }
    }
    // Zero when the box is smaller than its minimums; the children then run past its end.
    const double sobra = std::max(0.0, eixo - soma_min);
    // Expanding children share their own minimums plus the leftover, so equal ratios aim at equal
    // sizes, not equal additions.
    disponivel += sobra;
    // An expanding child whose share would fall under its minimum keeps the
    // minimum and leaves the rest to the others; repeat until all fit.
    bool refazer = razao_total > 0.0;
    while (refazer) {
        refazer = false;
        for (Item& i : itens) {
            if (!i.stretch) {
                continue;
            }
            // Rounded down to whole units: 100 among three equal children gives 33 each and leaves
            // 1 unused at the end.
            const double parte = std::floor(disponivel * i.c->get_stretch_ratio() / razao_total);
            if (parte < i.min) {
                // With 300 for two children of ratio 1 and minimums 200 and 20, the share of 150
                // is too small for the first. It keeps 200, and the next pass gives the second
                // 100. The pass restarts because earlier shares came from the old totals. With no
                // ratio left it ends, which also avoids dividing by zero.
                i.stretch = false;
                razao_total -= i.c->get_stretch_ratio();
                disponivel -= i.min;
                i.final_size = i.min;
                refazer = razao_total > 0.0;
                break;
            }
            i.final_size = parte;
        }
    }
    // Read from the flags again, since the loop above may have cleared `stretch` on children that
    // do expand.
    const bool algum_expande = std::any_of(filhos.begin(), filhos.end(), [this](Control* c) {
        return ((_vertical ? c->get_v_size_flags() : c->get_h_size_flags()) & SIZE_EXPAND) != 0;
    });
    double pos = 0.0;
    if (!algum_expande) {
        if (_alignment == Alignment::CENTER) {
            pos = std::floor(sobra / 2.0);
        } else if (_alignment == Alignment::END) {
            pos = sobra;
        }
    }
    for (const Item& i : itens) {
        const Rect2 r = _vertical ? Rect2{{0, pos}, {cruz, i.final_size}} : Rect2{{pos, 0}, {i.final_size, cruz}};
        fit_child_in_rect(*i.c, r);
        pos += i.final_size + sep;
    }
}

}  // namespace engine
