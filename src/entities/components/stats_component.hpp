#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/core/salvavel.hpp"

class CharacterClass;
class EquipmentComponent;
class ProgressionData;

// The character sheet of one body (a player or a monster): level, experience,
// health and mana with their maxima, regeneration, speed, the level-up loop
// and the death penalty. A player's sheet follows its class and level; a
// monster's is flat and never levels. Experience is counted inside the current
// level and is 64-bit and saturating, so a gain past the level cap only piles
// up; every gain goes to the economy journal first. The sheet asks the role
// only for regeneration, the god mark and speed; its callers decide who may
// change it. Its maxima are its own: on a client the mirror fills the sheet
// through the `espelhar_` operations and the administration sets it through
// the `definir_` ones, so every change of the pools comes from here with its
// signal, and the bars that listen never miss one.
class StatsComponent final : public engine::Node, public Salvavel {
public:
    static constexpr int64_t SPEED_BASE = 100;
    static constexpr double SPEED_POR_LEVEL = 1.0;  // speed points per level above the first
    static constexpr std::string_view MARCA_GOD = "admin_god";
    static constexpr std::string_view MARCA_SPEED = "admin_speed_value";

    explicit StatsComponent(std::string_view name = "Stats");

    void setup_from_class(std::shared_ptr<const CharacterClass> character_class, int64_t starting_level = 1);
    void setup_flat(int64_t maximum_health, int64_t maximum_mana = 0, double health_regeneration = 0.0,
                    double mana_regeneration = 0.0);

    bool is_alive() const { return health > 0; }
    int64_t speed() const;
    int64_t max_health() const { return _max_health; }
    int64_t max_mana() const { return _max_mana; }
    // What the current level needs; 1 without progression data.
    int64_t experience_to_next() const;
    const CharacterClass* source_class() const { return _classe.get(); }
    double health_bonus_percent() const { return _bonus_de_vida; }

    void take_damage(int64_t amount);
    void heal(int64_t amount);
    bool spend_mana(int64_t amount);
    void restore_mana(int64_t amount);
    void gain_experience(int64_t amount);
    void apply_death_penalty();
    void revive();
    void set_health_bonus_percent(double percentual);

    // An administrator's level and experience within it: the maxima follow
    // the class, both pools fill, and every signal fires, `leveled_up` too.
    void definir_level(int64_t nivel, int64_t experiencia);
    // An administrator's heal: each value given is set within its maximum
    // (health at least 1), the other stays; every signal fires, `leveled_up`
    // too.
    void definir_vida_e_mana(std::optional<int64_t> vida, std::optional<int64_t> mana_nova);

    // The client mirror's writes, with the values as the server sent them.
    // Health and its maximum; emits `health_changed`.
    void espelhar_vida(int64_t vida, int64_t maximo);
    // A level the server replicated: the maxima follow `classe` (none: they
    // stay) and `leveled_up` fires only when `anunciar`, as a body seen for
    // the first time is not levelling up.
    void espelhar_level(int64_t nivel, const CharacterClass* classe, bool anunciar);
    // The own player's mana, its maximum and its experience; emits
    // `experience_changed`, then `mana_changed`.
    void espelhar_mana_e_experiencia(int64_t mana_atual, int64_t maximo, int64_t experiencia);

    engine::Variant to_save() const override;
    // Refuses anything but a dictionary, changing nothing.
    bool from_save(const engine::Variant& dados) override;

    engine::Signal<int64_t, int64_t> health_changed;      // current, maximum
    engine::Signal<int64_t, int64_t> mana_changed;        // current, maximum
    engine::Signal<int64_t, int64_t> experience_changed;  // current, needed
    engine::Signal<int64_t> leveled_up;
    engine::Signal<> depleted;

    std::shared_ptr<const ProgressionData> progression;
    int64_t level = 1;
    int64_t experience = 0;
    int64_t health = 1;
    int64_t mana = 0;
    double health_regeneration = 0.0;
    double mana_regeneration = 0.0;
    engine::WeakRef<EquipmentComponent> equipment;
    int64_t replicated_speed = 0;

private:
    void _enter_tree() override;
    void _process(double delta) override;

    // The body whose marks count: the parent, or the sheet itself when detached.
    const engine::Node& _corpo() const;
    void _journal_experience(int64_t amount);
    void _regenerate(double delta);
    // Recomputes the maxima for the current level; nothing without a class.
    void _recalculate(const CharacterClass* character_class);
    void _emit_pools_and_experience();
    // `health_changed`, `mana_changed`, `experience_changed`, `leveled_up`.
    void _emit_all();

    std::shared_ptr<const CharacterClass> _classe;
    int64_t _max_health = 1;
    int64_t _max_mana = 0;
    double _bonus_de_vida = 0.0;
    double _sobra_de_vida = 0.0;
    double _sobra_de_mana = 0.0;
};
