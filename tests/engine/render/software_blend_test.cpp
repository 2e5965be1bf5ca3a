#include "engine/render/software_blend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/node2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "tests/engine/render/janela_de_teste.hpp"

namespace engine {
namespace {

struct Superficie {
    Superficie(int w, int h, Uint32 formato) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, formato)) {}
    ~Superficie() { SDL_FreeSurface(s); }
    Superficie(const Superficie&) = delete;
    Superficie& operator=(const Superficie&) = delete;
    Uint32* linha(int y) const { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }
    SDL_Surface* s;
};

// Every value of every channel under the fill: red runs along x, green along
// y, blue and opacity mixed from both, so each lookup entry is met.
void pintar_fundo(const Superficie& f) {
    for (int y = 0; y < f.s->h; ++y) {
        for (int x = 0; x < f.s->w; ++x) {
            const auto v = [](int n) { return static_cast<Uint8>(n & 0xFF); };
            f.linha(y)[x] = SDL_MapRGBA(f.s->format, v(x), v(y), v(x * 7 + y * 3), v(x * 5 + y * 11));
        }
    }
}

// The engine's blend against SDL's software renderer filling the same
// rectangles on a copy of the same pixels, for the 32-bit formats windows
// and pictures use, opacity from none to full, and rectangles cut by the
// clip and by the surface's edges.
TEST(SoftwareBlend, gives_exactly_what_the_software_renderer_gives) {
    const Uint32 FORMATOS[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888,
                               SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888};
    const SDL_Color CORES[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {12, 200, 97, 0}, {255, 0, 128, 0}};
    const Uint8 OPACIDADES[] = {0, 1, 77, 127, 128, 191, 254, 255};
    const SDL_Rect RETANGULOS[] = {{0, 0, 256, 256}, {-20, 200, 100, 100}, {240, 10, 50, 5}, {30, 30, 3, 9}};
    const SDL_Rect CORTES[] = {{0, 0, 256, 256}, {17, 9, 200, 181}};
    for (const Uint32 formato : FORMATOS) {
        SCOPED_TRACE(SDL_GetPixelFormatName(formato));
        Superficie dele(256, 256, formato);
        Superficie nossa(256, 256, formato);
        ASSERT_TRUE(dele.s && nossa.s) << SDL_GetError();
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(dele.s);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        for (const SDL_Color& c : CORES) {
            for (const Uint8 a : OPACIDADES) {
                for (const SDL_Rect& corte : CORTES) {
                    SCOPED_TRACE(::testing::Message() << "colour " << int{c.r} << "," << int{c.g} << "," << int{c.b}
                                                    << " alpha " << int{a} << " clip " << corte.x << "," << corte.y);
                    pintar_fundo(dele);
                    pintar_fundo(nossa);
                    SDL_RenderSetClipRect(sdl, &corte);
                    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, a);
                    SDL_RenderFillRects(sdl, RETANGULOS, 4);
                    SDL_RenderFlush(sdl);
                    ASSERT_TRUE(blend_fill_rects(nossa.s, RETANGULOS, 4, corte, c.r, c.g, c.b, a));
                    int diferentes = 0;
                    for (int y = 0; y < 256; ++y) {
                        diferentes += std::memcmp(dele.linha(y), nossa.linha(y), 256 * 4) != 0 ? 1 : 0;
                    }
                    EXPECT_EQ(diferentes, 0) << "rows differ";
                }
            }
        }
        SDL_DestroyRenderer(sdl);
    }
}

// What it cannot give exactly it leaves to SDL, drawing nothing: a surface
// of another depth, or an empty rectangle (which SDL draws a pixel across).
TEST(SoftwareBlend, leaves_to_sdl_what_it_cannot_match) {
    Superficie dezesseis(8, 8, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(dezesseis.s, nullptr) << SDL_GetError();
    SDL_FillRect(dezesseis.s, nullptr, 0x1234);
    const SDL_Rect tudo{0, 0, 8, 8};
    EXPECT_FALSE(blend_fill_rects(dezesseis.s, &tudo, 1, tudo, 10, 20, 30, 128));
    EXPECT_EQ(static_cast<Uint16*>(dezesseis.s->pixels)[0], 0x1234);

    Superficie comum(8, 8, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(comum.s, nullptr) << SDL_GetError();
    SDL_FillRect(comum.s, nullptr, 0x00102030);
    const SDL_Rect com_um_vazio[] = {{0, 0, 4, 4}, {5, 1, 0, 3}};
    EXPECT_FALSE(blend_fill_rects(comum.s, com_um_vazio, 2, tudo, 10, 20, 30, 128));
    EXPECT_EQ(comum.linha(0)[0], 0x00102030u);
}

class Pintura final : public Node2D {
public:
    Pintura(std::function<void(CanvasItem&)> desenho, std::optional<Rect2> recorte)
        : Node2D("Pintura"), _desenho(std::move(desenho)), _recorte(recorte) {}
    std::optional<Rect2> get_clip_rect() const override { return _recorte; }

protected:
    void _draw() override { _desenho(*this); }

private:
    std::function<void(CanvasItem&)> _desenho;
    std::optional<Rect2> _recorte;
};

// A frame with a modal window's shade: the renderer on a window blends the
// shade itself; the same renderer over a plain surface (no window, so SDL
// blends) must give the same picture, with what was drawn before the shade
// under it and what was drawn after over it.
TEST(SoftwareBlend, a_shaded_frame_matches_the_software_renderers_own) {
    constexpr int W = 320;
    constexpr int H = 240;
    GameFs fs;
    std::string erro;
    const std::unique_ptr<Window> janela = testing::janela_de_teste({W, H}, fs, &erro);
    ASSERT_TRUE(janela) << erro;
    SDL_Surface* da_janela = SDL_GetWindowSurface(SDL_RenderGetWindow(janela->renderer().sdl()));
    ASSERT_NE(da_janela, nullptr) << SDL_GetError();
    Superficie alvo(W, H, da_janela->format->format);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(alvo.s);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        Renderer sem_janela(sdl, fs);
        struct Caso {
            const char* nome;
            Color sombra;
            std::optional<Rect2> recorte;
        };
        const Caso CASOS[] = {
            {"half black", {0, 0, 0, 0.5f}, {}},
            {"tinted, faint", {0.2f, 0.4f, 0.9f, 0.1f}, {}},
            {"none", {1, 0, 0, 0}, {}},
            {"nearly opaque", {0.9f, 0.9f, 0.1f, 0.996f}, {}},
            {"full", {0.3f, 0.2f, 0.1f, 1}, {}},
            {"clipped", {0, 0, 0, 0.6f}, Rect2{{10, 20}, {250, 190}}},
        };
        for (const Caso& c : CASOS) {
            SCOPED_TRACE(c.nome);
            const auto quadro = [&](Renderer& r) {
                SceneTree tree;
                Node* raiz = tree.get_root();
                raiz->add_child(std::make_unique<Pintura>(
                    [](CanvasItem& i) {
                        for (int k = 0; k < 16; ++k) {
                            const float t = static_cast<float>(k) / 15.0f;
                            i.draw_rect({{k * 20.0, 0}, {20, H}}, {t, 1 - t, 0.5f * t, 1});
                            i.draw_circle({k * 20.0 + 10, 40}, 7, {1, 1, 1, 0.5f});
                        }
                    },
                    std::nullopt));
                raiz->add_child(std::make_unique<Pintura>(
                    [&c](CanvasItem& i) { i.draw_rect({{-5, -5}, {W + 10, H + 10}}, c.sombra); }, c.recorte));
                raiz->add_child(std::make_unique<Pintura>(
                    [](CanvasItem& i) {
                        i.draw_rect({{60, 50}, {200, 140}}, {0.1f, 0.1f, 0.12f, 1});
                        i.draw_rect({{70, 60}, {80, 20}}, {1, 1, 1, 0.3f});
                    },
                    std::nullopt));
                r.set_clear_color({0.3f, 0.5f, 0.7f, 1});
                r.draw_tree(tree);
                return std::make_pair(r.read_pixels(&erro), r.last_stats().surface_blends);
            };
            const auto [nosso, nossos_blends] = quadro(janela->renderer());
            const auto [dele, blends_dele] = quadro(sem_janela);
            ASSERT_TRUE(nosso && dele) << erro;
            // Only a translucent shade on the window takes the engine's own blend.
            EXPECT_EQ(nossos_blends, c.sombra.a < 1.0f ? 1 : 0);
            EXPECT_EQ(blends_dele, 0);
            EXPECT_TRUE(nosso->rgba == dele->rgba);
        }
    }
    SDL_DestroyRenderer(sdl);
}

}  // namespace
}  // namespace engine
