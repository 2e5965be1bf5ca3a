/*
 * Measures the children into column widths and row heights, then either sums these for the minimum
 * size or stretches them to the current size and places each child in its cell. Both paths measure
 * afresh from the same children and column count, so the minimum and the placement agree.
 * Stretching comes after measuring and only adds, so no column or row drops below what its
 * children need.
 */
#include "engine/ui/grid_container.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Medidas {
    std::vector<double> largura;
    std::vector<double> altura;
    std::vector<bool> expande_coluna;
    std::vector<bool> expande_linha;
};

// Needs at least one column, since it divides by the count. Rows round up: 7 children in 3 columns
// give (7 + 2) / 3 = 3 rows, the last holding one child.
Medidas medir(const std::vector<Control*>& filhos, int colunas) {
    Medidas m;
    const auto n = static_cast<std::size_t>(colunas);
    const std::size_t linhas = (filhos.size() + n - 1) / n;
    m.largura.assign(n, 0.0);
    m.altura.assign(linhas, 0.0);
    m.expande_coluna.assign(n, false);
    m.expande_linha.assign(linhas, false);
    for (std::size_t i = 0; i < filhos.size(); ++i) {
        const std::size_t c = i % n;
        const std::size_t l = i / n;
        const Vector2 cm = filhos[i]->get_combined_minimum_size();
        m.largura[c] = std::max(m.largura[c], cm.x);
        m.altura[l] = std::max(m.altura[l], cm.y);
        m.expande_coluna[c] = m.expande_coluna[c] || (filhos[i]->get_h_size_flags() & Control::SIZE_EXPAND);
        m.expande_linha[l] = m.expande_linha[l] || (filhos[i]->get_v_size_flags() & Control::SIZE_EXPAND);
    }
    return m;
}

double somar(const std::vector<double>& v, double sep) {
    double s = 0.0;
    for (double x : v) {
        s += x;
    }
    return v.empty() ? 0.0 : s + sep * static_cast<double>(v.size() - 1);
}

// Shares `sobra` among the expanding entries, each keeping at least its size.
void esticar(std::vector<double>& tamanhos, const std::vector<bool>& expande, double sobra) {
    // Shares are rounded down to whole pixels: 10 left over among 3 entries adds 3 to each and
    // leaves 1 unused at the end.
    const auto n = static_cast<double>(std::count(expande.begin(), expande.end(), true));
    if (n <= 0.0 || sobra <= 0.0) {
        return;
    }
    for (std::size_t i = 0; i < tamanhos.size(); ++i) {
        if (expande[i]) {
            tamanhos[i] += std::floor(sobra / n);
        }
    }
}

}  // namespace

GridContainer::GridContainer(std::string_view name) : Container(name) {}

void GridContainer::set_columns(int columns) {
    _columns = std::max(1, columns);
    update_minimum_size();
    queue_sort();
}

Vector2 GridContainer::_get_minimum_size() const {
    const auto filhos = get_sortable_children();
    if (filhos.empty()) {
        return {};
    }
    // Columns beyond the number of children are dropped, or their separations would still count: 2
    // children in 5 columns need one separation, not four.
    const Medidas m = medir(filhos, std::min<int>(_columns, static_cast<int>(filhos.size())));
    return {somar(m.largura, get_theme_constant("h_separation")), somar(m.altura, get_theme_constant("v_separation"))};
}

void GridContainer::_sort_children() {
    const auto filhos = get_sortable_children();
    if (filhos.empty()) {
        return;
    }
    const int colunas = std::min<int>(_columns, static_cast<int>(filhos.size()));
    Medidas m = medir(filhos, colunas);
    const double hsep = get_theme_constant("h_separation");
    const double vsep = get_theme_constant("v_separation");
    esticar(m.largura, m.expande_coluna, get_size().x - somar(m.largura, hsep));
    esticar(m.altura, m.expande_linha, get_size().y - somar(m.altura, vsep));
    double y = 0.0;
    for (std::size_t l = 0; l < m.altura.size(); ++l) {
        double x = 0.0;
        for (std::size_t c = 0; c < m.largura.size(); ++c) {
            const std::size_t i = l * m.largura.size() + c;
            if (i >= filhos.size()) {
                break;
            }
            fit_child_in_rect(*filhos[i], {{x, y}, {m.largura[c], m.altura[l]}});
            x += m.largura[c] + hsep;
        }
        y += m.altura[l] + vsep;
    }
}

}  // namespace engine
