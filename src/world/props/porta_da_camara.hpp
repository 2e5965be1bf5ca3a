#pragma once

#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"
#include "src/world/props/adereco.hpp"

namespace engine {
class StaticBody2D;
}  // namespace engine

class Sarcofago;

// The chamber door: it blocks its doorway cells until every sarcophagus
// placed with it (its siblings) is resolved, gathering them one frame after
// it is ready; with none it opens at once, with a warning. A guardian's
// later death (after a respawn) opens it again, with the same tiles and
// `aberta` fired again.
class PortaDaCamara final : public engine::Node2D, public Adereco {
public:
    static constexpr const char* CLASSE = "PortaDaCamara";
    static constexpr const char* TRANCA = "TrancaDaCamara";
    static constexpr const char* AVISO_ABRIU = "TEXT_THE_GUARDIANS_FALL_THE_CHAMBER_OPENS";
    static constexpr const char* AVISO_CAIU = "TEXT_GUARDIAN_DEFEATED_D_D";

    explicit PortaDaCamara(std::string_view name = CLASSE);

    // "vao" ([[x, y], ...]), "peca_trancada", "peca_aberta" ([x, y]).
    bool set_property(std::string_view name, const engine::Variant& value) override;

    bool esta_aberta() const { return _aberta; }
    const std::vector<engine::WeakRef<Sarcofago>>& sarcofagos() const { return _sarcofagos; }
    int resolvidos() const;
    // {"aberta": bool, "resolvidos": n, "total": sarcophagi}.
    engine::Variant estado() const override;

    std::vector<engine::Vector2i> vao;
    engine::Vector2i peca_trancada{29, 3};
    engine::Vector2i peca_aberta{0, 0};

    engine::Signal<> aberta;

private:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

    void _coletar();
    void _trancar();
    void _abrir();
    void _on_sarcofago_guardiao_caiu();
    void _marcar(bool ativo);

    bool _esperando = false;
    bool _aberta = false;
    bool _trancada = false;
    int _trancas_feitas = 0;
    std::vector<engine::WeakRef<Sarcofago>> _sarcofagos;
    std::vector<engine::WeakRef<engine::StaticBody2D>> _trancas;
};
