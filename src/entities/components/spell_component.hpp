#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/entities/components/skills_component.hpp"

namespace engine {
class AnimationSet;
}  // namespace engine
class CharacterVisual;
class EquipmentComponent;
class SpellData;
class StanceComponent;
class StatsComponent;

// Casts the spells of its parent, the caster. A cast has a centre cell (the
// caster's own, or one aimed on the ground); it spends mana, starts the
// spell's cooldown, plays the caster's gesture, may fly a cast ball to the
// centre first, plays a ground effect and applies the spell to the bodies in
// its area, at once and in later ticks, by instant hits or homing shots.
// Everything a cast leaves pending runs only while the cast is still valid:
// this component in the tree, the generation unchanged since the work was
// scheduled, and the caster alive. `cancelar_pendentes` moves the generation
// and the caster's mark "combat_epoch", so shots in flight drop too. The
// component checks no role: only the authority casts.
class SpellComponent final : public engine::Node {
public:
    using Skill = SkillsComponent::Skill;
    using Magia = std::shared_ptr<const SpellData>;

    static constexpr std::string_view ERRO_DE_CENA = "SpellComponent: projectile_scene nao instancia um Projectile.";
    static constexpr int TICKS_MAXIMOS = 10;
    static constexpr std::string_view GESTO_PADRAO = "attack";

    explicit SpellComponent(std::string_view name = "Spells");

    // Seconds of cooldown left; 0 when ready or for no spell.
    double espera_de(const SpellData* magia) const;
    // "" when the spell may be cast now, else the refusal.
    std::string motivo_da_recusa(const SpellData* magia) const;
    // The bodies struck by the first application, 0 when a cast ball
    // carries the spell, -1 when refused.
    int usar(const Magia& magia);
    // As `usar`, centred on an aimed cell; a spell not aimed at the ground
    // is cast with `usar`.
    int usar_em(const Magia& magia, engine::Vector2i celula);
    void cancelar_pendentes();

    int64_t geracao() const { return _geracao; }
    // Spell id to seconds left, sent as "esperas".
    const std::map<std::string, double>& esperas() const { return _esperas; }
    // A client takes the server's table as it stands.
    void definir_esperas(std::map<std::string, double> esperas) { _esperas = std::move(esperas); }
    // The cast gesture on the caster's look: the spell's animation for its
    // cast time, else "attack".
    void gesto(const SpellData& magia);
    // The ground effect's frames of a game path, read once; none when unreadable.
    std::shared_ptr<const engine::AnimationSet> folha(const std::string& caminho);

    engine::WeakRef<StatsComponent> stats;
    engine::WeakRef<EquipmentComponent> equipment;
    engine::WeakRef<SkillsComponent> skills;
    engine::WeakRef<StanceComponent> stance;
    Skill trained_skill = Skill::MELEE;
    // The caster's look; unset, no gesture is played.
    engine::WeakRef<CharacterVisual> visual;

    engine::Signal<const SpellData*, int> usou;                    // bodies struck; 0 for a ball leaving
    engine::Signal<const SpellData*, engine::Vector2i> conjurou;   // a cast started at this centre
    engine::Signal<const SpellData*, engine::Node*> projetil_lancado;
    engine::Signal<const SpellData*, const std::string&> recusou;

private:
    void _process(double delta) override;
    engine::Node* _caster() const { return get_parent(); }
    engine::Node* _mundo() const;
    bool _valido(int64_t geracao) const;
    int _recusar(const SpellData* magia, const std::string& motivo);
    int _disparar(const Magia& magia, engine::Vector2i centro);
    int _resolver(const Magia& magia, engine::Vector2i centro);
    int _aplicar(const Magia& magia, engine::Vector2i centro);
    std::vector<engine::Node*> _alvos(const SpellData& magia, engine::Vector2i centro) const;
    bool _golpear(const Magia& magia, engine::Node& alvo, int64_t tiros);
    int64_t _dano(const SpellData& magia) const;
    void _lancar(const Magia& magia, engine::Node& alvo, int64_t dano, double atraso);

    std::map<std::string, double> _esperas;
    int64_t _geracao = 0;
    // Ground effect frames by game path, read once; a failed read is kept as none.
    std::map<std::string, std::shared_ptr<const engine::AnimationSet>> _folhas;
};
