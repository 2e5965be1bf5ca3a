// The inventory page of the character window: the worn set, the backpack
// that re-flows with the page's width, the gold, the item actions and their
// details dialog, and moving pieces by drag and drop between the backpack and
// the worn set. Everything it changes goes through the player's door.
#include "src/ui/character/character_panel.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/core/utf8.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/ui/pintura.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/seletor_quantidade.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

// Also the two grids' h_separation and v_separation, so a gap added to a width sum must use the
// same value.
constexpr double VAO_DAS_COLUNAS = 24.0;
constexpr double VAO = 4.0;
constexpr double VAO_DO_RODAPE = 6.0;
constexpr double ALTURA_MINIMA_DA_BOLSA = 200.0;
constexpr int FONTE_DO_OURO = 15;
constexpr int FONTE_DO_USO = 13;
constexpr int FONTE_DO_VAZIO = 11;  // the longest slot name fits a cell
constexpr double ICONE_ARRASTADO = 32.0;
// Four pixels larger each way than the 12 by 8 drawing inside it, which leaves a margin of 2
// around the arrows.
constexpr engine::Vector2 TAMANHO_DA_TROCA = {16.0, 12.0};
constexpr engine::Vector2 CANTO_DA_TROCA = {31.0, 1.0};

constexpr int CAMADA_DOS_DETALHES = 79;
constexpr float OPACIDADE_DO_FUNDO = 0.62F;
constexpr double ICONE_DOS_DETALHES = 58.0;
constexpr int FONTE_DO_NOME = 19;
constexpr int FONTE_DA_LINHA = 14;
constexpr double ALTURA_DAS_ACOES = 48.0;

// Turns a packed 0xRRGGBB number into an opaque colour by shifting out each byte and dividing by
// 255. For 0x8f3038 the bytes are 143, 48 and 56, giving about 0.56, 0.19 and 0.22. Bits above the
// lower 24 are dropped, so an alpha byte would have no effect.
engine::Color cor(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0F, static_cast<float>((rgb >> 8) & 0xff) / 255.0F,
            static_cast<float>(rgb & 0xff) / 255.0F, 1.0F};
}

// Picks out the drop actions by exact key, so that the details dialog paints them red instead of
// green. A new drop action needs its key added here, or it takes the green of the other buttons.
bool e_de_largar(const std::string& chave) {
    return chave == "TEXT_DROP" || chave == "TEXT_DROP_97" || chave == "TEXT_DROP_GOLD";
}

// The swap image of the off-hand switch, drawn in code: two lines with their
// arrow heads pointing opposite ways.
class TrocaDaMao final : public engine::Control {
public:
    // The image covers the whole swap button, so it must ignore the mouse for the press to reach
    // the button.
    TrocaDaMao() : engine::Control("Troca") { set_mouse_filter(MouseFilter::IGNORE); }

protected:
    void _draw() override {
        // Top left corner of a 12 by 8 drawing centred in the control. At 16 by 12 the spare space
        // is 4 by 4, so the origin is (2, 2).
        const engine::Vector2 o = (get_size() - engine::Vector2{12.0, 8.0}) / 2.0;
        const auto px = [this, o](double x, double y, double w, double h, engine::Color c) {
            draw_rect({o + engine::Vector2{x, y}, {w, h}}, c);
        };
        // Each head is three gold columns 5, 3 and 1 pixels tall, painted after the line so that
        // gold covers its end. The upper arrow fills rows 0 to 4 and the lower one rows 3 to 7.
        // They share rows 3 and 4 without touching, because their heads sit at opposite ends.
        px(0, 2, 10, 1, UiKit::DIM);  // the upper line, heading right
        px(9, 0, 1, 5, UiKit::GOLD);
        px(10, 1, 1, 3, UiKit::GOLD);
        px(11, 2, 1, 1, UiKit::GOLD);
        px(2, 5, 10, 1, UiKit::DIM);  // the lower line, heading left
        px(2, 3, 1, 5, UiKit::GOLD);
        px(1, 4, 1, 3, UiKit::GOLD);
        px(0, 5, 1, 1, UiKit::GOLD);
    }
};

}  // namespace

// --- building

std::unique_ptr<engine::Control> CharacterPanel::_build_inventario() {
    Player* p = _player.get();
    // -1 means that no off-hand has been chosen yet. The first build takes the quiver for a class
    // whose weapon is "bow" and the shield otherwise, also when there is no player or class data.
    // Later builds keep the last choice, since _esquecer_inventario leaves this field alone.
    if (_offhand_slot == -1) {
        const bool arqueiro = p && p->character_class_data && p->character_class_data->weapon == "bow";
        _offhand_slot = arqueiro ? ALJAVA : ESCUDO;
    }
    auto pagina = std::make_unique<engine::HBoxContainer>(ABA_INVENTARIO);
    pagina->add_theme_constant_override("separation", VAO_DAS_COLUNAS);

    auto corpo = std::make_unique<engine::VBoxContainer>("Corpo");
    corpo->add_theme_constant_override("separation", VAO);
    corpo->set_custom_minimum_size({COLUNAS_CORPO * SLOT_GRANDE + 12.0, 0.0});
    corpo->set_v_size_flags(engine::Control::SIZE_SHRINK_BEGIN);
    corpo->add_child(UiKit::section("TEXT_EQUIPMENT"));
    auto grade = std::make_unique<engine::GridContainer>("GradeCorpo");
    grade->set_columns(COLUNAS_CORPO);
    grade->add_theme_constant_override("h_separation", VAO);
    grade->add_theme_constant_override("v_separation", VAO);
    // The grid fills row by row in child order, so a gap in SLOT_ORDER needs a real, empty control
    // of cell size; skipping it would shift the cells after it. The shield's entry yields the
    // holder, which builds the quiver's cell too, so the quiver must not have an entry of its own.
    for (int slot : SLOT_ORDER) {
        if (slot == VAZIO) {
            auto vao = std::make_unique<engine::Control>("Vao");
            vao->set_custom_minimum_size({SLOT_GRANDE, SLOT_GRANDE});
            vao->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
            grade->add_child(std::move(vao));
        } else if (slot == ESCUDO) {
            grade->add_child(_offhand_holder());
        } else {
            grade->add_child(_equipment_box(slot));
        }
    }
    corpo->add_child(std::move(grade));
    pagina->add_child(std::move(corpo));

    auto mochila = std::make_unique<engine::VBoxContainer>("Mochila");
    mochila->add_theme_constant_override("separation", VAO);
    mochila->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    mochila->add_child(UiKit::section("TEXT_BACKPACK"));
    auto rolagem = std::make_unique<engine::ScrollContainer>("RolagemBolsa");
    rolagem->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    rolagem->set_custom_minimum_size({0.0, ALTURA_MINIMA_DA_BOLSA});
    rolagem->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    rolagem->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    auto bolsa = std::make_unique<engine::GridContainer>("GradeBolsa");
    bolsa->set_columns(COLUNAS_BOLSA);
    bolsa->add_theme_constant_override("h_separation", VAO);
    bolsa->add_theme_constant_override("v_separation", VAO);
    bolsa->set_h_size_flags(engine::Control::SIZE_SHRINK_BEGIN);
    // The tree owns the grid; this is a plain pointer that stays good while the nodes are handed
    // from parent to parent. It must be set before the cells are added below, because
    // _adicionar_slot_bolsa puts them into it.
    _grade_bolsa = rolagem->add_child(std::move(bolsa));
    _rolagem_bolsa = mochila->add_child(std::move(rolagem));
    _rolagem_bolsa->resized.connect([this] { _reflow_bolsa(); }, this);
    mochila->add_child(UiKit::rule());

    auto rodape = std::make_unique<engine::HBoxContainer>("RodapeBolsa");
    rodape->add_theme_constant_override("separation", VAO_DO_RODAPE);
    rodape->add_child(UiKit::coin());
    auto ouro = UiKit::label("", FONTE_DO_OURO, UiKit::GOLD, false);
    // The text is a finished amount written by the refresh, not a translation key.
    ouro->set_auto_translate(false);
    _gold_label = rodape->add_child(std::move(ouro));
    rodape->add_child(UiKit::action_button("TEXT_DROP_GOLD", [this] { _largar_ouro(); }));
    // An empty control that takes the spare width and so pushes the usage count to the right end
    // of the footer.
    auto enche = std::make_unique<engine::Control>();
    enche->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    enche->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    rodape->add_child(std::move(enche));
    auto uso = UiKit::label("", FONTE_DO_USO, UiKit::DIM, false);
    uso->set_auto_translate(false);
    _usage_label = rodape->add_child(std::move(uso));
    mochila->add_child(std::move(rodape));
    pagina->add_child(std::move(mochila));

    // Counts from the size of _bag_icons, so the lists of an earlier page must have been emptied
    // by _esquecer_inventario first; leftovers would be taken for cells of the new grid. Without
    // an inventory no cell is made here, and the refresh adds them later.
    while (_inventory && static_cast<int64_t>(_bag_icons.size()) < _inventory->capacidade()) {
        _adicionar_slot_bolsa();
    }
    // The page has no parent yet and so no final width. The deferred call measures it once the
    // caller has had the chance to place it, and _reflow_bolsa returns quietly if the page was
    // forgotten in between.
    call_deferred([this] { _reflow_bolsa(); });
    return pagina;
}

// Makes one worn cell and records its parts under the slot's number, which must lie within 0 and
// SLOT_COUNT - 1 because it indexes the arrays unchecked. The refresh finds the cell through these
// arrays alone, wherever it sits in the layout.
std::unique_ptr<engine::Control> CharacterPanel::_equipment_box(int slot) {
    std::unique_ptr<QuorimItemSlot> caixa = UiKit::slot_box();
    caixa->set_name("Slot" + std::to_string(slot));
    caixa->set_custom_minimum_size({SLOT_GRANDE, SLOT_GRANDE});
    caixa->set_tooltip_text(_slot_label(slot));
    caixa->gui_input.connect([this, slot](const engine::InputEvent& e) { _on_equip_clicked(e, slot); }, this);
    _setup_drag(*caixa, true, slot);
    auto vazio = UiKit::label(_slot_label(slot), FONTE_DO_VAZIO, UiKit::DIM, true);
    vazio->set_name("SlotVazio");
    vazio->set_auto_translate(false);
    vazio->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    vazio->set_vertical_alignment(engine::Label::VAlign::CENTER);
    // The label covers the whole cell, so without this it would take the clicks and drags meant
    // for the cell.
    vazio->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    const auto i = static_cast<std::size_t>(slot);
    _equip_vazios[i] = caixa->add_child(std::move(vazio));
    // Relies on slot_box putting the icon first. The empty label was added after it, so the icon
    // is still child 0.
    _equip_icons[i] = dynamic_cast<engine::TextureRect*>(caixa->get_child(0));
    _equip_cells[i] = caixa.get();
    // No remembered piece goes with the slot name set as tooltip above. The first refresh of an
    // empty slot therefore finds nothing to change.
    _equip_dicas[i] = nullptr;
    return caixa;
}

// Stacks the shield and quiver cells in the space of one and shows the chosen one. Both exist all
// the time and both are refreshed, so a switch only changes visibility and the newly shown cell is
// already up to date.
std::unique_ptr<engine::Control> CharacterPanel::_offhand_holder() {
    auto lugar = std::make_unique<engine::Control>("MaoDeFora");
    lugar->set_custom_minimum_size({SLOT_GRANDE, SLOT_GRANDE});
    lugar->set_mouse_filter(engine::Control::MouseFilter::PASS);
    for (int slot : {ESCUDO, ALJAVA}) {
        engine::Control* celula = lugar->add_child(_equipment_box(slot));
        celula->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
        celula->set_visible(slot == _offhand_slot);
    }
    auto troca = std::make_unique<engine::Button>("TrocarMao");
    troca->set_position(CANTO_DA_TROCA);
    troca->set_custom_minimum_size(TAMANHO_DA_TROCA);
    troca->set_size(TAMANHO_DA_TROCA);
    troca->set_tooltip_text(UiLocale::text("TEXT_SHIELD") + " / " + UiLocale::text("TEXT_QUIVER"));
    troca->add_child(std::make_unique<TrocaDaMao>())->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    // Reads _offhand_slot at the moment of the press, so each press goes to the other cell: shield
    // to quiver, then quiver back to shield.
    troca->pressed.connect([this] { _mostrar_mao(_offhand_slot == ESCUDO ? ALJAVA : ESCUDO); }, this);
    lugar->add_child(std::move(troca));
    return lugar;
}

// Changes what is seen, not what is worn. The choice is stored even if no cells exist, and the
// next build of the page then starts from it.
void CharacterPanel::_mostrar_mao(int slot) {
    _offhand_slot = slot;
    for (int s : {ESCUDO, ALJAVA}) {
        if (engine::Control* c = _equip_cells[static_cast<std::size_t>(s)]) {
            c->set_visible(s == _offhand_slot);
        }
    }
}

// Appends one backpack cell. The handlers capture its index for good, so cells may only be added
// or removed at the end; taking one from the middle would leave the later ones acting on the wrong
// item. The three _bag_ lists must grow and shrink together.
void CharacterPanel::_adicionar_slot_bolsa() {
    const auto indice = static_cast<int64_t>(_bag_icons.size());
    std::unique_ptr<QuorimItemSlot> caixa = UiKit::slot_box();
    caixa->set_custom_minimum_size({SLOT_GRANDE, SLOT_GRANDE});
    caixa->gui_input.connect([this, indice](const engine::InputEvent& e) { _on_bag_clicked(e, indice); }, this);
    _setup_drag(*caixa, false, indice);
    caixa->set_tooltip_text("TEXT_EMPTY_SLOT");
    // A null entry stands for the empty-slot tooltip just set, so the refresh rewrites the tip
    // only once an item arrives.
    _bag_dicas.emplace_back();
    _bag_icons.push_back(dynamic_cast<engine::TextureRect*>(caixa->get_child(0)));
    // The quantity label is expected as the second child of slot_box, right after the icon.
    _bag_counts.push_back(dynamic_cast<engine::Label*>(caixa->get_child(1)));
    _grade_bolsa->add_child(std::move(caixa));
}

// Runs on every resize of the scroll area and once after the build. It passes the scrollbar's
// width along with the area's, so that the column count can allow for the bar.
void CharacterPanel::_reflow_bolsa() {
    if (!_rolagem_bolsa || !_grade_bolsa) {
        return;
    }
    _grade_bolsa->set_columns(colunas_da_bolsa(_rolagem_bolsa->get_size().x, _rolagem_bolsa->get_scrollbar_width()));
}

// Drops the pointers without freeing anything, since the nodes belong to the tree. Call it
// whenever the page goes away: the null grid then makes the refresh and the reflow return early
// instead of touching dead nodes.
void CharacterPanel::_esquecer_inventario() {
    _grade_bolsa = nullptr;
    _rolagem_bolsa = nullptr;
    _bag_icons.clear();
    _bag_counts.clear();
    _bag_dicas.clear();
    _equip_icons.fill(nullptr);
    _equip_dicas.fill(nullptr);
    _equip_cells.fill(nullptr);
    _equip_vazios.fill(nullptr);
    _gold_label = nullptr;
    _usage_label = nullptr;
}

// Reaches the cell through its icon's parent, as no separate list of backpack cells is kept. An
// index outside the current cells gives null.
engine::Control* CharacterPanel::celula_da_bolsa(int64_t indice) const {
    if (indice < 0 || indice >= static_cast<int64_t>(_bag_icons.size()) || !_bag_icons[static_cast<std::size_t>(indice)]) {
        return nullptr;
    }
    return dynamic_cast<engine::Control*>(_bag_icons[static_cast<std::size_t>(indice)]->get_parent());
}

// Null for a number out of range and also for a slot that has no cell on the page.
engine::Control* CharacterPanel::celula_do_corpo(int slot) const {
    return slot >= 0 && slot < EquipmentData::SLOT_COUNT ? _equip_cells[static_cast<std::size_t>(slot)] : nullptr;
}

// --- refresh

void CharacterPanel::_refresh_inventario() {
    if (!_grade_bolsa || !_inventory || !_equipment) {
        return;
    }
    while (static_cast<int64_t>(_bag_icons.size()) < _inventory->capacidade()) {
        _adicionar_slot_bolsa();
    }
    // Trims from the end to keep the captured indices right. If the capacity falls from 24 to 20,
    // cells 23, 22, 21 and 20 go, and cell 19 still opens item 19.
    while (static_cast<int64_t>(_bag_icons.size()) > _inventory->capacidade()) {
        if (auto* caixa = dynamic_cast<engine::Control*>(_bag_icons.back()->get_parent())) {
            caixa->set_visible(false);  // out of the grid at once; freed at the end of the frame
            caixa->queue_free();
        }
        _bag_icons.pop_back();
        _bag_counts.pop_back();
        _bag_dicas.pop_back();
    }
    for (std::size_t i = 0; i < _bag_icons.size(); ++i) {
        const ItemStack* s = _inventory->slot_at(static_cast<int64_t>(i));
        auto* caixa = dynamic_cast<engine::Control*>(_bag_icons[i]->get_parent());
        const bool cheio = s && !s->empty();
        Pintura::textura(*_bag_icons[i], cheio ? s->item->icon : std::string());
        // A single item shows no number: a quantity of 1 leaves the label blank, 7 shows "7".
        _bag_counts[i]->set_text(cheio && s->quantity > 1 ? std::to_string(s->quantity) : std::string());
        // Compares the item's address with the one the tooltip was made for, so the text is
        // rebuilt only when the item changes; a new quantity alone leaves it. Holding the shared
        // pointer also keeps that address from being reused by another item.
        if (std::shared_ptr<const ItemData> item = cheio ? s->item : nullptr; item != _bag_dicas[i]) {
            caixa->set_tooltip_text(item ? _dica_item(*item) : std::string("TEXT_EMPTY_SLOT"));
            _bag_dicas[i] = std::move(item);
        }
        Pintura::aspecto(*caixa, cheio, false);
    }
    for (int slot = 0; slot < EquipmentData::SLOT_COUNT; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        engine::Control* caixa = _equip_cells[i];
        // Slots without a cell on the page are skipped, so SLOT_ORDER need not cover the whole
        // range.
        if (!caixa) {
            continue;
        }
        const EquipmentComponent::Piece& peca = _equipment->item_in(static_cast<EquipmentData::Slot>(slot));
        if (_equip_icons[i]) {
            Pintura::textura(*_equip_icons[i], peca ? peca->icon : std::string());
        }
        if (_equip_vazios[i]) {
            _equip_vazios[i]->set_visible(!peca);
        }
        // The same check as in the backpack, except that an emptied slot goes back to its own
        // name.
        if (peca != _equip_dicas[i]) {
            caixa->set_tooltip_text(peca ? _dica_item(*peca) : _slot_label(slot));
            _equip_dicas[i] = peca;
        }
        Pintura::aspecto(*caixa, static_cast<bool>(peca), static_cast<bool>(peca));
    }
    _gold_label->set_text(UiKit::amount(_inventory->gold));
    // Uses the cell count as the total, which equals the capacity after the two loops above. Five
    // used slots out of 20 read "5 / 20".
    _usage_label->set_text(std::to_string(_inventory->used_slots()) + " / " + std::to_string(_bag_icons.size()));
}

// --- clicks and actions

void CharacterPanel::_on_bag_clicked(const engine::InputEvent& event, int64_t indice) {
    if (_ignore_release || event.type != engine::InputEvent::Type::MOUSE_BUTTON) {
        return;
    }
    const bool solto_esquerdo = event.button == engine::MouseButton::LEFT && !event.pressed;
    const bool direito = event.button == engine::MouseButton::RIGHT && event.pressed;
    const ItemStack* s = _inventory ? _inventory->slot_at(indice) : nullptr;
    if ((solto_esquerdo || direito) && s && !s->empty()) {
        _menu_item(indice);
    }
}

// A left release takes the piece off at once, with no dialog in between. _remover copes with an
// empty slot, so nothing is tested here.
void CharacterPanel::_on_equip_clicked(const engine::InputEvent& event, int slot) {
    if (_ignore_release || event.type != engine::InputEvent::Type::MOUSE_BUTTON) {
        return;
    }
    if (event.button == engine::MouseButton::LEFT && !event.pressed) {
        _remover(slot);
    }
}

// Looks the cell up again instead of trusting the caller, then hands the item and its actions to
// the dialog. An empty or unknown cell opens nothing.
void CharacterPanel::_menu_item(int64_t indice) {
    const ItemStack* s = _inventory ? _inventory->slot_at(indice) : nullptr;
    if (!s || s->empty()) {
        return;
    }
    _mostrar_detalhes_item(s->item, _acoes_do_item(indice));
}

// Asks the player's door to wear the item in a backpack cell. Drops onto a worn cell end here too,
// with an index read from the drag data, so a missing or empty cell must simply return.
void CharacterPanel::_equip_bag_item(int64_t indice) {
    Player* p = _player.get();
    const ItemStack* s = _inventory ? _inventory->slot_at(indice) : nullptr;
    if (!p || !s || s->empty()) {
        return;
    }
    const auto* peca = dynamic_cast<const EquipmentData*>(s->item.get());
    // Turns the off-hand to the matching side before the request, otherwise the piece could be put
    // on in the hidden cell. Other pieces leave the shown side as it is.
    if (peca && (peca->slot == EquipmentData::Slot::SHIELD || peca->slot == EquipmentData::Slot::QUIVER)) {
        _mostrar_mao(static_cast<int>(peca->slot));
    }
    // The refusal with a message is given only where the action is carried out here. Otherwise the
    // request goes out even for an item that is not equipment, and the answer comes from the other
    // side.
    if (!peca && p->pedidos()->age_aqui()) {
        _show_message(_texto("TEXT_S_IS_NOT_EQUIPMENT",
                             {UiLocale::resource_text(s->item.get(), "display_name", s->item->display_name)}));
        return;
    }
    _avisar(p->pedidos()->equipar(indice));
}

// The range is tested before the cast and the lookup because a drop can pass the -1 that stands
// for missing drag data. An empty slot sends no request.
void CharacterPanel::_remover(int slot) {
    Player* p = _player.get();
    if (!p || !_equipment || slot < 0 || slot >= EquipmentData::SLOT_COUNT ||
        !_equipment->item_in(static_cast<EquipmentData::Slot>(slot))) {
        return;
    }
    _avisar(p->pedidos()->remover(slot));
}

// Lets the player choose from 1 to q pieces. The panel may be gone when the answer comes, hence
// the weak reference. The item is held by the callback so that _largar can tell whether the cell
// still contains the same one.
void CharacterPanel::_pedir_quantidade(int64_t indice, const std::shared_ptr<const ItemData>& item, int64_t q) {
    const engine::WeakRef<CharacterPanel> eu = this;
    SeletorQuantidade::pedir(*this, item.get(), q, 1, "TEXT_DROP", [eu, indice, item](int64_t n) {
        if (CharacterPanel* janela = eu.get()) {
            janela->_largar(indice, item, n);
        }
    });
}

void CharacterPanel::_largar(int64_t indice, const std::shared_ptr<const ItemData>& item, int64_t n) {
    Player* p = _player.get();
    if (!p) {
        return;
    }
    // The authority drops only what the cell still holds and only while the
    // player lives; a client names slot and item, and the server checks both.
    if (p->pedidos()->age_aqui()) {
        const ItemStack* s = _inventory->slot_at(indice);
        // The stack can change while the quantity is being chosen. If 8 were asked for and only 6
        // remain, the whole request is given up; it is not cut down to 6.
        if (!s || s->empty() || s->item != item || s->quantity < n || !p->is_alive()) {
            return;
        }
    }
    _avisar(p->pedidos()->largar(indice, n));
}

void CharacterPanel::_largar_ouro() {
    Player* p = _player.get();
    engine::SceneTree* tree = get_tree();
    if (!p || !tree || !_inventory || _inventory->gold <= 0) {
        return;
    }
    // The coin's definition serves only to present the choice in the selector. Without it no
    // selector opens and no gold can be dropped from here.
    const std::shared_ptr<const ItemData> moeda = Definitions::of(*tree).items().item("gold");
    if (!moeda) {
        return;
    }
    const engine::WeakRef<CharacterPanel> eu = this;
    // Looks up the panel and its player afresh, since either may have gone while the selector was
    // open. The test for a living player applies only where the action is carried out here.
    const auto concluir = [eu](int64_t n) {
        CharacterPanel* janela = eu.get();
        Player* dono = janela ? janela->_player.get() : nullptr;
        if (!dono || n <= 0 || (dono->pedidos()->age_aqui() && !dono->is_alive())) {
            return;
        }
        janela->_avisar(dono->pedidos()->largar_ouro(n));
    };
    SeletorQuantidade::pedir(*this, moeda.get(), _inventory->gold, 1, "TEXT_DROP_GOLD", concluir);
}

// --- drag and drop

void CharacterPanel::_setup_drag(engine::Control& celula, bool equipada, int64_t indice) {
    engine::Control* c = &celula;
    engine::Control::DragForwarding f;
    f.get_drag_data = [this, c, equipada, indice](engine::Vector2) -> engine::Variant {
        std::shared_ptr<const ItemData> item;
        if (equipada && _equipment) {
            item = _equipment->item_in(static_cast<EquipmentData::Slot>(indice));
        } else if (const ItemStack* s = _inventory ? _inventory->slot_at(indice) : nullptr; s && !s->empty()) {
            item = s->item;
        }
        // Null data means that no drag starts, so an empty cell cannot be picked up.
        if (!item) {
            return nullptr;
        }
        // Raised as soon as the drag begins, so that letting go of the button does not also open
        // the details or take off a piece.
        _ignore_release = true;
        auto previa = std::make_unique<engine::TextureRect>("Previa", item->icon);
        previa->set_expand(true);
        previa->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        previa->set_custom_minimum_size({ICONE_ARRASTADO, ICONE_ARRASTADO});
        previa->set_size({ICONE_ARRASTADO, ICONE_ARRASTADO});
        c->set_drag_preview(std::move(previa));
        if (engine::Gui* gui = c->get_gui()) {
            // Connected once per drag and fired however it ends, so the flag is lowered again even
            // if the item is let go outside any cell.
            gui->drag_ended.connect_once([this](bool) { _soltar_depois(); }, this);
        }
        // The index alone is ambiguous, because 3 can be a backpack cell or a worn slot;
        // "equipped" tells which. The panel's id marks the window the drag came from.
        return engine::Variant{{"panel", static_cast<int64_t>(get_instance_id())},
                               {"index", indice},
                               {"equipped", equipada},
                               {"item", item->id}};
    };
    f.can_drop_data = [this, equipada, indice](engine::Vector2, const engine::Variant& dados) {
        return _can_drop_item(dados, equipada, indice);
    };
    f.drop_data = [this, equipada, indice](engine::Vector2, const engine::Variant& dados) {
        if (!_can_drop_item(dados, equipada, indice)) {
            return;
        }
        _ignore_release = false;
        const int64_t origem = engine::read_int(dados, "index", -1);
        // The target decides the direction: data dropped on a worn cell equips the backpack item,
        // and data dropped on the backpack removes the worn piece. With origin 5, that is
        // _equip_bag_item(5) or _remover(5). The target's own index matters only to
        // _can_drop_item, so a removed piece is not promised the cell it was dropped on.
        if (equipada) {
            _equip_bag_item(origem);
        } else {
            _remover(static_cast<int>(origem));
        }
        // The flag is down only while the request runs. It goes up again so that the release
        // belonging to this drop is still ignored, until the deferred call clears it.
        _ignore_release = true;
        _soltar_depois();
    };
    celula.set_drag_forwarding(std::move(f));
}

// Lowers the flag later and not at once, because the release that ended the drag may still be on
// its way to a cell and would then count as a click.
void CharacterPanel::_soltar_depois() {
    call_deferred([this] { _ignore_release = false; });
}

// --- the details dialog

void CharacterPanel::_mostrar_detalhes_item(const std::shared_ptr<const ItemData>& item, std::vector<Acao> acoes) {
    if (!item) {
        return;
    }
    auto camada = std::make_unique<engine::CanvasLayer>("ItemDetails", CAMADA_DOS_DETALHES);
    camada->add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
    engine::CanvasLayer* dialogo = add_child(std::move(camada));
    // Queues the layer instead of deleting it, because this runs inside signals of the layer's own
    // children, which must outlive the handler.
    const auto fechar = [dialogo] { dialogo->queue_free(); };

    auto fundo = std::make_unique<engine::ColorRect>("Fundo", engine::Color{0, 0, 0, OPACIDADE_DO_FUNDO});
    fundo->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    // The backdrop catches clicks beside the panel: they close the dialog and do not reach the
    // window behind. The centring container over it ignores the mouse for the same reason.
    fundo->set_mouse_filter(engine::Control::MouseFilter::STOP);
    engine::ColorRect* f = dialogo->add_child(std::move(fundo));
    f->gui_input.connect(
        [fechar](const engine::InputEvent& e) {
            if (UiKit::is_left_click(e)) {
                fechar();
            }
        },
        dialogo);

    auto centro = std::make_unique<engine::CenterContainer>("Centro");
    centro->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    centro->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto painel = std::make_unique<engine::PanelContainer>("Painel");
    painel->set_theme(UiKit::game_theme());
    engine::StyleBox caixa = UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE);
    caixa.set_content_margin_all(14.0);
    painel->add_theme_stylebox_override("panel", caixa);
    auto coluna = std::make_unique<engine::VBoxContainer>("Coluna");
    coluna->add_theme_constant_override("separation", 12.0);

    auto cabeca = std::make_unique<engine::HBoxContainer>("Cabeca");
    cabeca->add_theme_constant_override("separation", 12.0);
    auto moldura = std::make_unique<engine::PanelContainer>("Moldura");
    moldura->add_theme_stylebox_override("panel", UiKit::panel_style(UiKit::SLOT, UiKit::SLOT_BORDER));
    auto icone = std::make_unique<engine::TextureRect>("Icone", item->icon);
    icone->set_expand(true);
    icone->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icone->set_custom_minimum_size({ICONE_DOS_DETALHES, ICONE_DOS_DETALHES});
    moldura->add_child(std::move(icone));
    cabeca->add_child(std::move(moldura));
    auto nomes = std::make_unique<engine::VBoxContainer>();
    nomes->add_theme_constant_override("separation", 4.0);
    nomes->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    nomes->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    auto nome = UiKit::label(UiLocale::resource_text(item.get(), "display_name", item->display_name), FONTE_DO_NOME,
                             UiKit::GOLD, false);
    nome->set_auto_translate(false);
    nome->set_autowrap(true);
    nomes->add_child(std::move(nome));
    if (const auto* peca = dynamic_cast<const EquipmentData*>(item.get())) {
        auto onde = UiKit::label(_slot_label(static_cast<int>(peca->slot)), 13, UiKit::DIM, false);
        onde->set_auto_translate(false);
        nomes->add_child(std::move(onde));
    }
    cabeca->add_child(std::move(nomes));
    auto x = UiKit::botao_fechar(fechar);
    x->set_name("Fechar");
    // The close button must be able to hold the focus, since the cancel key is heard through its
    // gui_input.
    x->set_focus_mode(engine::Control::FocusMode::ALL);
    engine::Button* botao_x = cabeca->add_child(std::move(x));
    botao_x->gui_input.connect(
        [this, fechar, botao_x](const engine::InputEvent& e) {
            engine::InputHub* hub = engine::InputHub::of(*this);
            if (hub && hub->input().is_action_event_pressed(e, Acoes::UI_CANCEL)) {
                // Marks the key as used, so the same press does not go on to close something else
                // as well.
                botao_x->accept_event();
                fechar();
            }
        },
        dialogo);
    coluna->add_child(std::move(cabeca));
    coluna->add_child(UiKit::rule());

    const std::string dica = _dica_item(*item);
    std::vector<std::string> linhas;
    {
        std::istringstream ler(dica);
        for (std::string l; std::getline(ler, l);) {
            linhas.push_back(l);
        }
    }
    auto rolagem = std::make_unique<engine::ScrollContainer>("Linhas");
    rolagem->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    auto lista = std::make_unique<engine::VBoxContainer>();
    lista->add_theme_constant_override("separation", 6.0);
    lista->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Starts at 1, leaving the tip's first line out of the list, and skips blank lines. A tip of
    // "A", a blank line and "B" yields a single row, "B", although linhas.size() stays 3.
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        const std::string l(engine::utf8::trim(linhas[i]));
        if (l.empty()) {
            continue;
        }
        auto fila = std::make_unique<engine::PanelContainer>("Linha");
        fila->add_theme_stylebox_override("panel", UiKit::panel_style(UiKit::PANEL_SECONDARY, UiKit::BORDER));
        auto texto = UiKit::label(l, FONTE_DA_LINHA, UiKit::TEXT, false);
        texto->set_auto_translate(false);
        texto->set_autowrap(true);
        texto->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        fila->add_child(std::move(texto));
        lista->add_child(std::move(fila));
    }
    rolagem->add_child(std::move(lista));
    engine::ScrollContainer* area = coluna->add_child(std::move(rolagem));

    auto fila_de_acoes = std::make_unique<engine::HBoxContainer>("Acoes");
    fila_de_acoes->add_theme_constant_override("separation", 10.0);
    for (Acao& a : acoes) {
        const bool largar = e_de_largar(a.first);
        // Made without a callback; the press is connected below, where closing the dialog comes
        // first.
        auto botao = UiKit::action_button(a.first, {}, false, ALTURA_DAS_ACOES);
        botao->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        const engine::Color normal = cor(largar ? 0x8f3038 : 0x245f39);
        const engine::Color acesa = cor(largar ? 0xad3b45 : 0x327d4c);
        const engine::Color borda = cor(largar ? 0xe06b73 : 0x65b878);
        botao->add_theme_stylebox_override("normal", UiKit::button_style(normal, borda));
        botao->add_theme_stylebox_override("hover", UiKit::button_style(acesa, borda));
        botao->add_theme_stylebox_override("pressed", UiKit::button_style(acesa, borda));
        for (const char* estado : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"}) {
            botao->add_theme_color_override(estado, engine::Color{1, 1, 1, 1});
        }
        // Closing comes before the action, so a selector or message opened by the action does not
        // compete with this dialog. The layer is only queued for freeing, so the callback held by
        // the button is still alive when it runs.
        botao->pressed.connect(
            [fechar, fazer = std::move(a.second)] {
                fechar();
                fazer();
            },
            dialogo);
        fila_de_acoes->add_child(std::move(botao));
    }
    coluna->add_child(std::move(fila_de_acoes));
    engine::VBoxContainer* col = painel->add_child(std::move(coluna));
    centro->add_child(std::move(painel));
    dialogo->add_child(std::move(centro));

    const int64_t total = static_cast<int64_t>(linhas.size());
    // The backdrop fills the screen, so its size serves as the available space. The width is set
    // on the column and the height on the scroll area alone; heading and buttons add their own
    // height on top. The line total counts the skipped lines too.
    const auto medir = [f, col, area, total] {
        const engine::Vector2 t = tamanho_dos_detalhes(f->get_size(), total);
        col->set_custom_minimum_size({t.x, 0.0});
        area->set_custom_minimum_size({0.0, t.y});
    };
    f->resized.connect(medir, dialogo);
    // Sizes the dialog once by hand, as the connection above only answers later changes.
    medir();
    // Has to wait until the button is inside the tree, which it is since centro was added. From
    // here on the keyboard acts on the dialog.
    botao_x->grab_focus();
}
