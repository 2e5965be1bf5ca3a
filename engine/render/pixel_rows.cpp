#include "engine/render/pixel_rows.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double EPSILON = 1e-9;

bool mesmo_ponto(Vector2 a, Vector2 b) {
    return std::abs(a.x - b.x) < EPSILON && std::abs(a.y - b.y) < EPSILON;
}

// Whether the outline turns one way at every corner and goes down and up
// once. Repeated points (a rounded box whose straight side has no length)
// are skipped.
bool convexo(const std::vector<Vector2>& p) {
    const std::size_t n = p.size();
    if (n < 3) {
        return false;
    }
    double sentido = 0.0;
    int viradas = 0;
    double dy_antes = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i];
        const Vector2 b = p[(i + 1) % n];
        if (mesmo_ponto(a, b)) {
            continue;
        }
        std::size_t k = (i + 2) % n;
        while (k != i && mesmo_ponto(p[k], b)) {
            k = (k + 1) % n;
        }
        const Vector2 ab = b - a;
        const Vector2 bc = p[k] - b;
        const double cruz = ab.x * bc.y - ab.y * bc.x;
        if (std::abs(cruz) > EPSILON) {
            if (sentido == 0.0) {
                sentido = cruz;
            } else if ((cruz > 0.0) != (sentido > 0.0)) {
                return false;
            }
        }
        if (std::abs(ab.y) > EPSILON) {
            if (dy_antes != 0.0 && (ab.y > 0.0) != (dy_antes > 0.0)) {
                ++viradas;
            }
            dy_antes = ab.y;
        }
    }
    // The turn from the last edge back to the first is not counted, but the
    // turns around a closed outline are even, so two here are two in all.
    return sentido != 0.0 && viradas <= 2;
}

// The first and one-past-last rows whose centres lie in [topo, fundo) and in the area.
std::pair<int, int> linhas_entre(double topo, double fundo, const Rect2& area) {
    const double de = std::max(std::ceil(topo - 0.5), std::floor(area.position.y));
    const double ate = std::min(std::ceil(fundo - 0.5), std::ceil(area.end().y));
    if (!(ate > de)) {
        return {0, 0};
    }
    return {static_cast<int>(de), static_cast<int>(ate)};
}

// A column edge as a whole pixel, held to just outside the area so a huge
// outline stays in range of int.
int coluna(double x, const Rect2& area) {
    return static_cast<int>(
        std::clamp(std::ceil(x - 0.5), std::floor(area.position.x) - 1.0, std::ceil(area.end().x) + 1.0));
}

}  // namespace

std::optional<PixelRows> PixelRows::of_convex(const std::vector<Vector2>& p, const Rect2& area) {
    if (!convexo(p)) {
        return std::nullopt;
    }
    double topo = p[0].y;
    double fundo = p[0].y;
    for (Vector2 v : p) {
        topo = std::min(topo, v.y);
        fundo = std::max(fundo, v.y);
    }
    PixelRows saida;
    const auto [y0, y1] = linhas_entre(topo, fundo, area);
    saida.top = y0;
    if (y1 <= y0) {
        return saida;
    }
    const auto linhas = static_cast<std::size_t>(y1 - y0);
    std::vector<double> esquerda(linhas, std::numeric_limits<double>::infinity());
    std::vector<double> direita(linhas, -std::numeric_limits<double>::infinity());
    // Each edge marks the rows whose centres it crosses: a convex outline
    // crosses each row twice, so this is linear in the rows.
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i];
        const Vector2 b = p[(i + 1) % p.size()];
        const Vector2 alto = a.y < b.y ? a : b;
        const Vector2 baixo = a.y < b.y ? b : a;
        const auto [de, ate] = linhas_entre(alto.y, baixo.y, area);
        if (ate <= de) {
            continue;  // level, or between two rows' centres
        }
        const double inclinacao = (baixo.x - alto.x) / (baixo.y - alto.y);
        for (int y = de; y < ate; ++y) {
            const double x = alto.x + (y + 0.5 - alto.y) * inclinacao;
            const auto l = static_cast<std::size_t>(y - y0);
            esquerda[l] = std::min(esquerda[l], x);
            direita[l] = std::max(direita[l], x);
        }
    }
    saida.spans.resize(linhas, {0, 0});
    for (std::size_t l = 0; l < linhas; ++l) {
        if (direita[l] > esquerda[l]) {
            saida.spans[l] = {coluna(esquerda[l], area), coluna(direita[l], area)};
        }
    }
    return saida;
}

PixelRows PixelRows::of_rect(const Rect2i& r, const Rect2& area) {
    PixelRows saida;
    const auto [y0, y1] = linhas_entre(r.position.y, r.end().y, area);
    saida.top = y0;
    if (y1 > y0 && r.size.x > 0) {
        saida.spans.assign(static_cast<std::size_t>(y1 - y0), {coluna(r.position.x, area), coluna(r.end().x, area)});
    }
    return saida;
}

bool PixelRows::empty() const {
    return std::none_of(spans.begin(), spans.end(), [](const auto& s) { return s.second > s.first; });
}

std::pair<int, int> PixelRows::span_at(int y) const {
    if (y < top || y - top >= static_cast<int>(spans.size())) {
        return {0, 0};
    }
    return spans[static_cast<std::size_t>(y - top)];
}

void PixelRows::to_rects(const std::vector<const PixelRows*>& over, std::vector<Rect2i>& out) const {
    std::vector<std::pair<int, int>> pedacos;
    std::vector<std::pair<int, int>> resto;
    // The rectangles that reach the row above, which a piece of the same
    // columns extends instead of starting another.
    std::vector<std::size_t> abertos;
    std::vector<std::size_t> novos;
    for (std::size_t l = 0; l < spans.size(); ++l) {
        const int y = top + static_cast<int>(l);
        pedacos.clear();
        if (spans[l].second > spans[l].first) {
            pedacos.push_back(spans[l]);
        }
        for (const PixelRows* cima : over) {
            const auto [a, b] = cima->span_at(y);
            if (b <= a || pedacos.empty()) {
                continue;
            }
            resto.clear();
            for (const auto& [p, q] : pedacos) {
                if (b <= p || a >= q) {
                    resto.emplace_back(p, q);
                    continue;
                }
                if (p < a) {
                    resto.emplace_back(p, a);
                }
                if (b < q) {
                    resto.emplace_back(b, q);
                }
            }
            pedacos.swap(resto);
        }
        novos.clear();
        for (const auto& [p, q] : pedacos) {
            const auto junto = std::find_if(abertos.begin(), abertos.end(), [&, p = p, q = q](std::size_t k) {
                return out[k].position.x == p && out[k].size.x == q - p;
            });
            if (junto != abertos.end()) {
                ++out[*junto].size.y;
                novos.push_back(*junto);
            } else {
                out.push_back({{p, y}, {q - p, 1}});
                novos.push_back(out.size() - 1);
            }
        }
        abertos.swap(novos);
    }
}

}  // namespace engine
