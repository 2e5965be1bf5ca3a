#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/world2d/static_body_2d.hpp"
#include "src/core/interativo.hpp"

namespace engine {
class Area2D;
class Label2D;
class Sprite2D;
}  // namespace engine

class NpcData;

// A non-player character placed in a map scene. On becoming ready it stands
// on the centre of its cell and makes that cell solid for every walker,
// route and line of sight for as long as it lives; it shows its definition's
// picture and localised name (again whenever the language changes) and an
// interaction prompt that its player shows only while it is the target. An
// interaction only announces itself (`interacted`); what follows is decided
// elsewhere. Without a definition it still blocks and can be talked to,
// named by its node's name.
class Npc : public engine::StaticBody2D, public Interativo {
public:
    static constexpr const char* CLASSE = "Npc";
    static constexpr const char* PROMPT = "NPC_INTERACT_PROMPT";
    static constexpr double LADO_DA_ZONA = 48.0;

    explicit Npc(std::string_view name = CLASSE);
    ~Npc() override;

    // "data": the game path of its definition, loaded when it becomes ready.
    bool set_property(std::string_view name, const engine::Variant& value) override;

    void interact(engine::Node* who) override;
    void set_prompt_visible(bool visivel);
    std::string display_name() const;

    std::shared_ptr<const NpcData> data;
    std::string data_path;

    engine::Sprite2D* sprite = nullptr;
    engine::Label2D* name_label = nullptr;
    engine::Label2D* prompt_label = nullptr;
    engine::Area2D* zone = nullptr;

    engine::Signal<Npc*, engine::Node*> interacted;

private:
    void _ready() override;
    void _aplicar_dados();
    void _rotular();
};
