#pragma once

#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/world2d/area_2d.hpp"

// The player body's sensor for things it can talk to or use: a circle of
// `REACH` pixels watching only the INTERACTABLE layer, itself undetectable.
// Its target is the nearest interactable that is really reachable (on the
// player's map, within one cell, with a clear line), recomputed every physics
// step; `target_changed` fires once whenever it changes, also to none. An
// interaction re-checks reach, so a target named by someone else (a client's
// request) is never trusted as it comes.
class InteractionComponent final : public engine::Area2D {
public:
    static constexpr const char* NOME = "interaction";
    static constexpr double REACH = 62.0;

    explicit InteractionComponent(std::string_view name = NOME);

    // The reachable interactable nearest to the sensor, or null; on equal
    // distances the zone that entered first.
    engine::Node* nearest() const;
    bool can_interact(engine::Node* target) const;
    // Interacts with `preferred`, else the nearest; false when there is none
    // or it is out of reach. Announces every interaction on the event hub.
    bool try_interact(engine::Node* actor, engine::Node* preferred = nullptr);
    engine::Node* target() const { return _alvo.get(); }

    engine::Signal<engine::Node*> target_changed;

private:
    void _ready() override;
    void _physics_process(double delta) override;
    void _on_area_entered(engine::Area2D* zona);
    void _on_area_exited(engine::Area2D* zona);

    engine::Node* _corpo() const { return get_parent(); }

    // The zones inside the circle, in the order they entered.
    std::vector<engine::WeakRef<engine::Area2D>> _zonas;
    engine::WeakRef<engine::Node> _alvo;
};
