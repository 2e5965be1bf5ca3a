#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "src/combat/ferivel.hpp"
#include "src/core/corpo.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/monster/kill_rewards.hpp"

namespace engine {
class AnimatedSprite2D;
class CollisionShape2D;
class Rng;
class SceneRegistry;
}  // namespace engine

class CharacterVisual;
class CombatComponent;
class MonsterAI;
class MonsterData;
class MovementComponent;
class NamePlate;
class StatsComponent;

// A creature on the grid driven entirely by its definition. On the authority
// it takes damage, credits it to the players who dealt it, reacts, flashes
// and shows the number; when its health runs out it settles the kill, drops
// its loot reserved to the top contributor, hides and gives up its cell, and
// comes back at its home cell, whole and with a fresh ledger, after its
// respawn time (at least 0.5 s, later while its home is taken). Its death
// never frees it. A training target flashes under hits but is never hurt.
class Monster final : public engine::CharacterBody2D, public Corpo, public Ferivel, public TrainingTarget {
public:
    static constexpr const char* CLASSE = "Monster";
    static constexpr std::string_view CENA = "src/entities/monster/monster";
    static constexpr double FLASH_TIME = 0.09;
    static constexpr double RESPAWN_MINIMO = 0.5;
    static constexpr double RESPAWN_PADRAO = 45.0;
    static constexpr double NOVA_TENTATIVA = 0.5;  // seconds between respawn tries on a taken home
    static constexpr double ALTURA_DO_NUMERO = 34.0;
    static constexpr double ALTURA_DA_FAISCA = 18.0;
    static constexpr double SWING_PADRAO = 0.22;
    static constexpr double FRACAO_DO_SWING = 0.8;  // of the attack's cooldown
    static constexpr float BRILHO_DO_FLASH = 2.5f;
    static constexpr int CELULAS_DE_LOOT = 9;
    static constexpr const char* SEM_DADOS = "Monster: nenhum MonsterData atribuido.";
    static constexpr const char* CENA_RUIM = "Monster: drop_scene nao instancia um ItemDrop.";

    explicit Monster(std::string_view name = CLASSE);
    ~Monster() override;

    static void registrar_cena(engine::SceneRegistry& registro);
    // A body of the species: its own spawn scene (a boss's adds its special
    // node), or the standard monster scene when it names none. Null, with the
    // reason, when that scene does not make a monster.
    static std::unique_ptr<Monster> instanciar(const engine::SceneRegistry& registro, const MonsterData& especie,
                                               std::string* erro = nullptr);

    // "data": the game path of its definition, loaded when it becomes ready.
    bool set_property(std::string_view name, const engine::Variant& value) override;

    int64_t receive_damage(int64_t amount, engine::Node* source) override;
    bool is_alive() const override { return _alive; }
    void cancelar_acoes() override;
    bool is_training_target() const override;
    std::string display_name() const;
    void _on_attack_performed(engine::Node* attacked_target, int64_t damage);
    // A client's mirror: alive and shown, or dead and hidden, as the server says.
    void espelhar_vida(bool vivo);

    const KillRewards& rewards() const { return _rewards; }
    const std::vector<std::string>& loot_owners() const { return _loot_owners; }
    engine::Node* last_attacker() const { return _last_attacker.get(); }
    double respawn_left() const { return _respawn; }

    std::shared_ptr<const MonsterData> data;
    std::string data_path;
    std::string drop_scene;

    StatsComponent* stats = nullptr;
    MovementComponent* movement = nullptr;
    MonsterAI* ai = nullptr;
    CombatComponent* combat = nullptr;
    engine::AnimatedSprite2D* sprite = nullptr;
    CharacterVisual* visual = nullptr;
    NamePlate* plate = nullptr;
    engine::CollisionShape2D* body_shape = nullptr;

    engine::Signal<Monster*, engine::Node*> died;
    engine::Signal<int64_t, int64_t> health_changed;

private:
    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;

    void _aplicar_dados();
    void _on_depleted();
    void _soltar_loot();
    void _tentar_renascer();
    void _forma(bool ligada);
    void _flash(double segundos);

    bool _alive = true;
    double _respawn = 0.0;
    double _flash_resta = 0.0;
    engine::WeakRef<engine::Node> _last_attacker;
    KillRewards _rewards;
    std::vector<std::string> _loot_owners;
    std::unique_ptr<engine::Rng> _rng;
};
