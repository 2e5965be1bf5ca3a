#pragma once

#include <string>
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

class Brasero;
class MapGate;

// A seal: it blocks its cell, and keeps the travel gate it guards from
// reacting to players, until every brazier placed with it (its siblings) is
// lit. It gathers its braziers one frame after it is ready, once they all
// are; with none it opens at once, with a warning. Opening is for good while
// the map stays loaded; `aberto` fires when it opens.
class Selo final : public engine::Node2D, public Adereco {
public:
    static constexpr const char* CLASSE = "Selo";
    static constexpr const char* TRANCA = "TrancaDoSelo";
    static constexpr const char* AVISO_ABRIU = "TEXT_THE_SEAL_BREAKS_THE_STAIRS_ARE_OPEN";
    static constexpr const char* AVISO_ACESO = "TEXT_BRAZIER_LIT_D_D";

    explicit Selo(std::string_view name = CLASSE);

    // "portao" (text), "casa", "peca_trancada", "peca_aberta" ([x, y]).
    bool set_property(std::string_view name, const engine::Variant& value) override;

    bool esta_aberto() const { return _aberto; }
    const std::vector<engine::WeakRef<Brasero>>& braseiros() const { return _braseiros; }
    int acesos() const;
    // {"aberto": bool, "acesos": n, "total": braziers}.
    engine::Variant estado() const override;

    std::string portao;
    engine::Vector2i casa{0, 0};
    engine::Vector2i peca_trancada{0, 0};
    engine::Vector2i peca_aberta{0, 0};

    engine::Signal<Selo*> aberto;

private:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

    void _coletar();
    void _selar();
    void _abrir();
    void _on_brasero_aceso();
    MapGate* _portao() const;

    bool _esperando = false;
    bool _aberto = false;
    bool _selado = false;
    std::vector<engine::WeakRef<Brasero>> _braseiros;
    engine::WeakRef<engine::StaticBody2D> _tranca;
};
