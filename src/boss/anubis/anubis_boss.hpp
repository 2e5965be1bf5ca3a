#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/core/grid.hpp"

namespace engine {
class AnimationSet;
class SceneRegistry;
}  // namespace engine

class AnubisVortex;
class Monster;

// The boss's own attacks, a child of its monster body: a blade sweep over
// the 3 × 2 cells in front of it, five vortices around it, and a
// regeneration when its health falls below half. It acts from its physics
// step on the authority only; during the sweep and the regeneration it holds
// the body's AI and automatic attack, which run again once it ends (also
// after a death and respawn). The cooldowns start at 2, 6 and 12 seconds
// when the node is made and survive death. Its target is the nearest player
// of its map that monsters may notice and that can be hurt.
//
// What a client must see is announced here and readable here: `telegrafou`
// fires at the start of each attack with its action, its length and the
// cells it covers (the sweep's six cells, the vortices' cells), `golpeou`
// when the blade lands, `vortice_aberto` for each vortex made, `terminou`
// when a sweep or regeneration ends; `estado` tells the attack under way.
class AnubisBoss final : public engine::Node {
public:
    enum class Fase { PARADO, VARRENDO, REGENERANDO, LANCANDO };

    static constexpr const char* NOME = "AnubisBoss";
    static constexpr std::string_view CENA = "src/boss/anubis/anubis";
    static constexpr const char* DADOS = "data/monsters/anubis";
    static constexpr const char* QUADROS_DO_VORTICE = "assets/fx/vortice.anim.json";
    static constexpr const char* QUADROS_DO_IMPACTO = "assets/fx/ground_slam.anim.json";
    static constexpr const char* SEM_CORPO = "AnubisBoss precisa ser filho do Monster.";

    static constexpr int SLASH_CASAS = 2;
    static constexpr double SLASH_FPS = 14.0;
    static constexpr int SLASH_QUADROS = 8;
    static constexpr int SLASH_QUADRO_DO_IMPACTO = 4;
    static constexpr double SLASH_AVISO = SLASH_QUADRO_DO_IMPACTO / SLASH_FPS;
    static constexpr double SLASH_TOTAL = SLASH_QUADROS / SLASH_FPS;
    static constexpr int SLASH_DANO_MIN = 120;
    static constexpr int SLASH_DANO_MAX = 180;
    static constexpr double SLASH_RECARGA = 4.0;
    static constexpr double VORTEX_CASAS = 2.0;
    static constexpr int VORTEX_QUANTOS = 5;
    static constexpr int VORTEX_ESPALHAMENTO = 6;
    static constexpr int VORTEX_TENTATIVAS = 20;
    static constexpr double VORTEX_DURACAO = 10.0;
    static constexpr double VORTEX_INTERVALO = 0.9;
    static constexpr int VORTEX_DANO_MIN = 45;
    static constexpr int VORTEX_DANO_MAX = 70;
    static constexpr double VORTEX_RECARGA = 11.0;
    static constexpr double VORTEX_OCUPADO = 0.7;  // the cast, during which the AI goes on
    static constexpr double REGEN_DURACAO = 5.0;
    static constexpr double REGEN_INTERVALO = 0.5;
    static constexpr double REGEN_POR_TIQUE = 0.02;
    static constexpr double REGEN_RECARGA = 30.0;
    static constexpr double REGEN_LIMIAR = 0.5;
    static constexpr int ALCANCE_CASAS = 12;  // farther targets draw nothing special
    static constexpr double TILE = 48.0;

    static constexpr const char* AVISO_SLASH = "TEXT_ANUBIS_RAISES_HIS_BLADE";
    static constexpr const char* AVISO_VORTICES = "TEXT_THE_GROUND_SWIRLS_BENEATH_YOUR_FEET";
    static constexpr const char* AVISO_REGEN = "TEXT_ANUBIS_WITHDRAWS_TO_REGENERATE";
    static constexpr const char* AVISO_VOLTA = "TEXT_ANUBIS_RETURNS_TO_COMBAT";

    explicit AnubisBoss(std::string_view name = NOME);

    // The boss scene: the standard monster body with Anubis's definition and
    // this node, which reads its vortex and impact frames when it is ready.
    static void registrar_cena(engine::SceneRegistry& registro);

    // The heal of one tick for a maximum health: max(1, round(2 %)).
    static int64_t cura_por_tique(int64_t vida_maxima);
    // The six cells struck from `de` facing `frente`: depth 1 and 2, each
    // with its two neighbours across the front.
    static std::vector<Grid::Celula> casas_do_golpe(Grid::Celula de, Grid::Celula frente);

    Fase fase() const;
    double recarga(std::string_view qual) const;
    double slash_resta() const { return _slash; }
    double regen_resta() const { return _regen; }
    double ocupado_resta() const { return _ocupado; }
    bool inerte() const { return _inerte; }
    // {"fase": "parado" | "slash" | "regen" | "cast", "resta": seconds,
    // "casas": [{"x", "y"}...] the cells the sweep under way covers}.
    engine::Variant estado() const;

    std::shared_ptr<const engine::AnimationSet> quadros_do_vortice;
    std::shared_ptr<const engine::AnimationSet> quadros_do_impacto;
    std::string caminho_do_vortice;
    std::string caminho_do_impacto;

    engine::Signal<const std::string&, double, const std::vector<Grid::Celula>&> telegrafou;
    engine::Signal<engine::Node*, int64_t> golpeou;  // struck player (or null), damage taken
    engine::Signal<AnubisVortex*> vortice_aberto;
    engine::Signal<const std::string&> terminou;

private:
    void _ready() override;
    void _physics_process(double delta) override;

    Monster* _corpo() const;
    // The attack's warning as the players near the boss see it on a server.
    void _telegrafar(const char* acao, double duracao, const std::vector<Grid::Celula>& casas);
    engine::Node* _mundo() const;
    Grid::Celula _aqui() const;
    Grid::Celula _frente() const;
    engine::Node* _alvo() const;
    void _avisar(const char* chave) const;
    void _segurar();
    void _soltar();
    void _iniciar_slash(engine::Node* alvo);
    void _passo_do_slash(double delta);
    void _golpe();
    void _lancar_vortices(engine::Node* alvo);
    void _iniciar_regen();
    void _passo_da_regen(double delta);

    bool _inerte = true;
    bool _segurando = false;
    double _recarga_slash = 2.0;
    double _recarga_vortex = 6.0;
    double _recarga_regen = 12.0;
    double _ocupado = 0.0;
    double _slash = 0.0;
    double _regen = 0.0;
    double _cura = 0.0;
    std::vector<Grid::Celula> _casas_do_golpe;
};
