#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/ui/control.hpp"

namespace engine {
struct InputEvent;
}  // namespace engine

// Places the HUD's seven movable parts and lets the player move them.
//
// A part with a stored place in `Settings::hud_layout` sits at a fraction of
// the screen space left free around it, so a place survives any window size;
// a part without one (or with a value that is not a pair of finite reals)
// keeps the anchors it had when it was registered. The two reserved groups
// in `fixed` are never covered: a part is pushed out of them. Places are
// applied at once on `apply_layout`, on `hud_layout_changed`, and once at the
// end of a frame in which the window or a part changed size; an apply never
// sets off another.
//
// `begin` opens editing on a copy of the stored places: an overlay with one
// handle per part, guides while dragging and a toolbar. While editing,
// `GameState::editing_hud` is true, every key is swallowed before the
// interface ("ui_cancel" reverts), and the joystick shows for placing. Only
// "save" writes the stored places (and the settings file).
class HudLayout final : public engine::CanvasLayer {
public:
    static constexpr const char* NOME = "HudLayout";
    static constexpr int CAMADA = 60;
    static constexpr std::array<const char*, 7> IDS = {"weapon",  "potions",     "skills",  "chat",
                                                       "minimap", "world_clock", "joystick"};
    static constexpr double SNAP = 8.0;
    static constexpr double MARGEM = 6.0;        // the screen margin on every side
    static constexpr double FOLGA = 6.0;         // clearance kept around a reserved group
    static constexpr double VAO = 8.0;           // the gap between parts that snapping offers
    static constexpr double CONTORNO = 3.0;      // how far a reserved group's outline stands off it
    static constexpr double TOPO_DA_BARRA = 88.0;
    static constexpr double LEGENDA_ACIMA = 20.0;  // a handle's caption above its part
    static constexpr double LEGENDA_DESDE = 24.0;  // a part's top from which its caption fits above
    static constexpr double LEGENDA_DENTRO = 2.0;  // the caption below the part's top, off a reserved group
    static constexpr const char* GRUPO_QUE_BLOQUEIA = "blocking_ui";
    static constexpr const char* SALVAR = "HUD_SAVE";
    static constexpr const char* REVERTER = "HUD_REVERT";
    static constexpr const char* PADRAO = "HUD_DEFAULT";

    // A guide line drawn while dragging, from `de` to `para` (screen pixels).
    struct Guia {
        engine::Vector2 de;
        engine::Vector2 para;
        bool operator==(const Guia&) const = default;
    };

    HudLayout();
    ~HudLayout() override;

    // Adds a part: `id` is one of `IDS` (anything else is refused with a
    // console error). Its placement now is its default place.
    void register_part(const std::string& id, engine::Control& control);
    // The reserved groups.
    std::vector<engine::WeakRef<engine::Control>> fixed;

    void apply_layout();
    // The screen space a part can move in, from the margin's corner.
    engine::Vector2 available(const engine::Control& part) const;
    // The corner nearest `point` that keeps `part` on screen and off the
    // reserved groups, in whole pixels.
    engine::Vector2 constrain(const engine::Control& part, engine::Vector2 point) const;

    void begin();
    // While editing: snaps, constrains and stores the part's fraction in the draft.
    void move_component(const std::string& id, engine::Vector2 point);
    void save_layout();
    void revert();
    // The draft emptied: every part at its default place, still unsaved.
    void use_defaults();

    // The stored fraction of `id` in `layout`, when it is a pair of finite reals.
    static std::optional<engine::Vector2> fracao_de(const engine::Variant& layout, std::string_view id);
    // The guides for the part being dragged, none when nothing is.
    std::vector<Guia> guias() const;

    bool editing() const { return _editando; }
    const engine::Variant& draft() const { return _rascunho; }
    const std::string& dragging() const { return _arrastando; }
    engine::Control* part(std::string_view id) const;
    engine::Control* overlay() const { return _overlay.get(); }
    engine::Control* handle(std::string_view id) const;
    engine::Control* caption(std::string_view id) const;
    engine::Control* toolbar() const { return _barra.get(); }

private:
    struct Padrao {
        std::array<double, 4> ancoras{};
        std::array<double, 4> deslocamentos{};
        engine::Control::GrowDirection horizontal = engine::Control::GrowDirection::END;
        engine::Control::GrowDirection vertical = engine::Control::GrowDirection::END;
    };
    struct Parte {
        std::string id;
        engine::WeakRef<engine::Control> controle;
        Padrao padrao;
        engine::WeakRef<engine::Control> alca;
        engine::WeakRef<engine::Control> legenda;
    };

    void _ready() override;
    void _exit_tree() override;
    void _pedir_aplicar();
    void _colocar(Parte& parte, engine::Vector2 canto);
    void _restaurar(Parte& parte);
    void _terminar();
    void _construir_overlay();
    void _largar_overlay();
    void _atualizar_alcas();
    void _desenhar(engine::Control& overlay);
    void _on_entrada(const engine::InputEvent& event);
    void _on_alca_gui_input(const std::string& id, const engine::InputEvent& event);
    void _mostrar_manche(bool visivel);
    std::vector<engine::Rect2> _reservados() const;
    engine::Vector2 _tela() const;
    const Parte* _parte(std::string_view id) const;

    std::vector<Parte> _partes;
    engine::Control* _observador = nullptr;  // full screen, hears the window's size
    engine::WeakRef<engine::Control> _overlay;
    engine::WeakRef<engine::Control> _barra;
    engine::Variant _rascunho = engine::Variant::object();
    bool _editando = false;
    std::string _arrastando;
    engine::Vector2 _desvio;
    bool _na_fila = false;
    bool _aplicando = false;
};
