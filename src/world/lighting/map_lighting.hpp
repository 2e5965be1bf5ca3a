#pragma once

#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"

namespace engine {
class CanvasModulate;
class PointLight2D;
}  // namespace engine
class GameMap;

// The light of one loaded map, in a client or a solo game (a dedicated server
// draws nothing and has none): the tint "Ceu" multiplied over the world,
// following the world clock on maps under the sky and a fixed dim tint on
// maps without sky or while the local player is underground; a flickering
// light at every torch of the "Objects" layer; and the local player's own
// light "LuzDoJogador", a child of the player that later maps reuse, which
// grows as the tint darkens. Missing light pictures leave the lights out;
// the tint still works.
class MapLighting final : public engine::Node2D {
public:
    static constexpr const char* NOME = "Lighting";
    static constexpr const char* CAMADA_DE_OBJETOS = "Objects";
    static constexpr const char* NOME_DA_LUZ = "LuzDoJogador";
    static constexpr engine::Vector2i TOCHA{41, 2};
    static constexpr const char* TEXTURA_TOCHA = "assets/fx/luz_tocha.png";
    static constexpr const char* TEXTURA_JOGADOR = "assets/fx/luz_jogador.png";
    static constexpr engine::Color COR_TOCHA{1.0f, 0.72f, 0.36f, 1.0f};
    static constexpr double ESCALA_TOCHA = 1.15;
    static constexpr engine::Color ESCURO_FECHADO{0.58f, 0.6f, 0.67f, 1.0f};
    static constexpr double TREMOR = 0.14;
    static constexpr double VELOCIDADE_DO_TREMOR = 5.0;
    static constexpr engine::Color COR_JOGADOR{1.0f, 0.94f, 0.82f, 1.0f};
    static constexpr double ENERGIA_JOGADOR = 0.7;

    explicit MapLighting(std::string_view name = NOME);

    // Sets the lighting up for `mapa`; `segue_o_ceu` is the map's `sky_lit`.
    void montar(GameMap* mapa, bool segue_o_ceu);
    // Gives the local player its light.
    void seguir(engine::Node* jogador);

    // The tint now over the world (white before `montar`).
    engine::Color tinta() const;
    bool subterraneo() const { return _subterraneo; }
    int quantas_tochas() const { return static_cast<int>(_tochas.size()); }
    // A torch's flicker phase in [0, 6.27], stable for its cell.
    static double fase_da_tocha(engine::Vector2i celula);
    // A torch's energy at flicker time `t` (seconds) with phase `fase`.
    static double energia_da_tocha(double t, double fase, bool reduzir_efeitos);

private:
    struct Tocha {
        engine::WeakRef<engine::PointLight2D> luz;
        double fase = 0.0;
    };

    void _process(double delta) override;
    void _acender_tochas(GameMap& mapa);
    void _atualizar_tinta();
    void _on_event_bus_player_moved(engine::Node* jogador, engine::Vector2 posicao);

    engine::WeakRef<engine::CanvasModulate> _ceu;
    engine::WeakRef<engine::PointLight2D> _luz_do_jogador;
    engine::WeakRef<GameMap> _mapa;
    std::vector<Tocha> _tochas;
    bool _segue_o_ceu = true;
    bool _subterraneo = false;
    double _tempo = 0.0;
};
