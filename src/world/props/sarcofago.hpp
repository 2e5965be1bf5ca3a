#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/interativo.hpp"
#include "src/world/props/adereco.hpp"

class Monster;
class MonsterData;

// A sarcophagus: opened by a player's use, it wakes its guardian (an
// ordinary monster of the species `guardiao`, placed beside it) or, empty,
// resolves at once. It is resolved once opened and its guardian fell; every
// death of the guardian, respawns included, fires `guardiao_caiu` again, so
// the chamber door placed with it counts again. It blocks its own cell.
class Sarcofago final : public engine::Node2D, public Interativo, public Adereco {
public:
    static constexpr const char* CLASSE = "Sarcofago";
    static constexpr const char* PEDRA = "Pedra";
    static constexpr const char* SEM_CENA = "Sarcofago: cena de monstro ausente.";
    static constexpr const char* AVISO_JA_ABERTO = "TEXT_THE_SARCOPHAGUS_IS_ALREADY_OPEN";
    static constexpr const char* AVISO_VAZIO = "TEXT_THE_SARCOPHAGUS_IS_EMPTY";
    static constexpr const char* AVISO_DESPERTA = "TEXT_SOMETHING_AWAKENS_IN_THE_SARCOPHAGUS";

    explicit Sarcofago(std::string_view name = CLASSE);

    // "guardiao" (a monster definition's path), "peca_fechada",
    // "peca_aberta", "recuo_do_guardiao" ([x, y]).
    bool set_property(std::string_view name, const engine::Variant& value) override;

    void interact(engine::Node* quem) override;
    bool esta_aberto() const { return _aberto; }
    bool esta_resolvido() const;
    Monster* guardiao_desperto() const;
    // {"aberto": bool, "resolvido": bool}.
    engine::Variant estado() const override;

    engine::Vector2i peca_fechada{35, 4};
    engine::Vector2i peca_aberta{36, 4};
    std::shared_ptr<const MonsterData> guardiao;
    std::string caminho_do_guardiao;
    engine::Vector2i recuo_do_guardiao{0, 1};

    engine::Signal<Sarcofago*> aberto;
    engine::Signal<Sarcofago*> guardiao_caiu;

private:
    void _ready() override;
    void _despertar();
    void _on_guardiao_died();

    bool _aberto = false;
    bool _caiu = false;
    engine::WeakRef<engine::Node> _desperto;
};
