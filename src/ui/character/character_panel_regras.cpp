// The rules of the character window that hold for any screen and any data:
// its size, the per cents, the labels and tooltips, the ability summaries
// and slot states, what a drag may end on and what an item offers.
#include "src/ui/character/character_panel.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/text_format.hpp"
#include "engine/core/utf8.hpp"
#include "src/core/ability_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

// In pixels. MAIOR and MAIOR_SOCIAL are the most the window may take, MENOR the least, and the
// least holds even on a screen that is smaller still.
constexpr engine::Vector2 MAIOR = {720.0, 430.0};
constexpr engine::Vector2 MAIOR_SOCIAL = {1240.0, 700.0};
constexpr engine::Vector2 MENOR = {320.0, 240.0};
constexpr double FOLGA_DA_TELA = 24.0;  // the screen's edge the window leaves free

constexpr double LARGURA_DOS_DETALHES = 390.0;
constexpr double LARGURA_MINIMA_DOS_DETALHES = 220.0;
constexpr double FOLGA_DOS_DETALHES = 36.0;
// The detail list is kept between LISTA_MINIMA and LISTA_MAXIMA whatever its number of lines or
// the height of the screen.
constexpr double LISTA_MAXIMA = 220.0;
constexpr double LISTA_MINIMA = 32.0;
constexpr double ALTURA_DA_LINHA = 38.0;
constexpr double RESTO_DO_DIALOGO = 240.0;  // heading, actions and margins around the list

constexpr double VAO_DA_GRADE = 4.0;
constexpr const char* SEPARADOR = " · ";


// Cuts toward zero, so 12.9 gives 12 and -12.9 gives -12. The value must be finite and fit in 64
// bits, as the cast has no defined result otherwise.
int64_t inteiro(double v) { return static_cast<int64_t>(std::trunc(v)); }

}  // namespace

// Takes the screen less its free edge, clamps that between MENOR and the larger size, then centres
// it. On 801 by 600 without the social size, the width is min(720, max(320, 777)) = 720 and the
// height 430, which puts the corner at (40, 85). The floor turns 40.5 into 40 so the window starts
// on a whole pixel. On a screen narrower than 320 the width stays 320 and the corner goes
// negative.
engine::Rect2 CharacterPanel::retangulo_da_janela(engine::Vector2 tela, bool social) {
    const engine::Vector2 maior = social ? MAIOR_SOCIAL : MAIOR;
    const engine::Vector2 tamanho = {std::min(maior.x, std::max(MENOR.x, tela.x - FOLGA_DA_TELA)),
                                     std::min(maior.y, std::max(MENOR.y, tela.y - FOLGA_DA_TELA))};
    return {{std::floor((tela.x - tamanho.x) / 2.0), std::floor((tela.y - tamanho.y) / 2.0)}, tamanho};
}

// Cuts instead of rounding, so 999 of 1000 reads 99 and the full 100 shows only when it is
// reached. A total of zero or less counts as 1, which makes 0 of 0 read 0 instead of dividing by
// zero. Nothing caps the result: a part larger than the total gives more than 100.
int64_t CharacterPanel::por_cento(int64_t parte, int64_t total) {
    const double cota = static_cast<double>(parte) / static_cast<double>(std::max<int64_t>(1, total));
    return inteiro(100.0 * cota);
}

int CharacterPanel::colunas_da_bolsa(double largura, double barra) {
    // n slots need n slot widths but only n - 1 gaps, so one gap is added to the free width before
    // dividing. If a slot were 40 wide, four would need 4 * 40 + 3 * 4 = 172, and (172 + 4) / 44
    // gives exactly 4; without the added gap the result would be 3.
    const double cabem = std::floor((largura - barra + VAO_DA_GRADE) / (SLOT_GRANDE + VAO_DA_GRADE));
    // At least one column, even when the bar takes all the width, so that callers can lay out or
    // divide by the result.
    return std::max(1, static_cast<int>(cabem));
}

// One line is left out of the list's height. With 5 lines on a 1280 by 720 screen the list wants 4
// * 38 = 152, the screen allows 720 - 240 = 480, and the result is 390 by 152. With 9 lines it
// wants 304 and is cut to 220; with none or one it falls back to 32.
engine::Vector2 CharacterPanel::tamanho_dos_detalhes(engine::Vector2 tela, int64_t linhas) {
    const double largura = std::min(LARGURA_DOS_DETALHES, std::max(LARGURA_MINIMA_DOS_DETALHES, tela.x - FOLGA_DOS_DETALHES));
    const double lista = static_cast<double>(std::max<int64_t>(0, linhas - 1)) * ALTURA_DA_LINHA;
    const double altura = std::min(LISTA_MAXIMA, std::max(LISTA_MINIMA, std::min(lista, tela.y - RESTO_DO_DIALOGO)));
    return {largura, altura};
}

// Four slots have text keys of their own here; the others take the label of EquipmentData. The
// number is cast without a range test, so it must come from a real slot.
std::string CharacterPanel::_slot_label(int slot) {
    switch (static_cast<EquipmentData::Slot>(slot)) {
        case EquipmentData::Slot::BAG:
            return UiLocale::text("TEXT_BACKPACK");
        case EquipmentData::Slot::GLOVES:
            return UiLocale::text("TEXT_GLOVES");
        case EquipmentData::Slot::BELT:
            return UiLocale::text("TEXT_BELT");
        case EquipmentData::Slot::QUIVER:
            return UiLocale::text("TEXT_QUIVER");
        default:
            return UiLocale::render(EquipmentData::slot_label(static_cast<EquipmentData::Slot>(slot)));
    }
}

std::string CharacterPanel::_dica_item(const ItemData& item) {
    std::vector<std::string> linhas = {UiLocale::resource_text(&item, "display_name", item.display_name)};
    // The cast is the test for equipment: any other item skips this block and shows only its name
    // and description.
    if (const auto* peca = dynamic_cast<const EquipmentData*>(&item)) {
        linhas.push_back(UiLocale::render(EquipmentData::rarity_label(peca->rarity)) + SEPARADOR +
                         _slot_label(static_cast<int>(peca->slot)));
        linhas.push_back(UiLocale::text("TEXT_LEVEL_100") + ": " + std::to_string(peca->required_level));
        // A zero power or bonus adds no line, which keeps plain pieces short.
        if (peca->power != 0) {
            linhas.push_back(UiLocale::text(peca->is_weapon() ? "TEXT_ATTACK" : "TEXT_DEFENSE") + ": +" +
                             std::to_string(peca->power));
        }
        if (!peca->weapon_category.empty()) {
            // The text key is made from the data: a category "sword" looks up "WEAPON_SWORD". A
            // new category therefore needs a text under such a key.
            linhas.push_back(UiLocale::text("WEAPON_" + engine::utf8::to_upper(peca->weapon_category)));
        }
        const std::pair<const char*, int64_t> bonus[] = {{"TEXT_MAGIC", peca->magic_bonus},
                                                          {"TEXT_DISTANCE", peca->distance_bonus},
                                                          {"TEXT_SPEED", peca->speed_bonus},
                                                          {"TEXT_SLOTS", peca->bag_slots}};
        for (const auto& [chave, valor] : bonus) {
            if (valor != 0) {
                linhas.push_back(UiLocale::text(chave) + ": +" + std::to_string(valor));
            }
        }
    }
    if (std::string descricao = UiLocale::resource_text(&item, "description", item.description); !descricao.empty()) {
        linhas.push_back(std::move(descricao));
    }
    std::string dica;
    for (const std::string& l : linhas) {
        // The line break goes before each line but the first, so the tooltip neither starts nor
        // ends with an empty one.
        dica += (dica.empty() ? "" : "\n") + l;
    }
    return dica;
}

// Collects the parts that apply and joins them with SEPARADOR. A null ability, or one that is
// neither stance nor spell, fails both casts and gives an empty string.
std::string CharacterPanel::_resumo_da_habilidade(const AbilityData* ability) {
    std::vector<std::string> partes;
    if (const auto* postura = dynamic_cast<const StanceData*>(ability)) {
        partes.push_back(UiLocale::text("TEXT_STANCE"));
        if (postura->armor_bonus_percent > 0) {
            partes.push_back(_texto("TEXT_D_ARMOR", {inteiro(postura->armor_bonus_percent)}));
        }
        if (postura->max_health_bonus_percent > 0) {
            partes.push_back(_texto("TEXT_D_MAX_HP", {inteiro(postura->max_health_bonus_percent)}));
        }
    } else if (const auto* magia = dynamic_cast<const SpellData*>(ability)) {
        if (magia->causa_dano()) {
            partes.push_back(_texto("TEXT_D_D_DMG", {magia->damage_min, magia->damage_max}));
        }
        if (magia->taunts) {
            partes.push_back(_texto("TEXT_TAUNTS_DS", {inteiro(magia->taunt_seconds)}));
        }
        if (magia->ticks > 1) {
            partes.push_back(_texto("TEXT_D_HITS", {magia->ticks}));
        }
        // A spell aimed at the ground shows the side of its square area twice and its range, so a
        // size of 3.0 passes 3 and 3. Any other shows its radius instead.
        if (magia->mira_no_chao) {
            const int64_t lado = inteiro(magia->effect_size_in_tiles);
            partes.push_back(_texto("TEXT_AREA_DX_D", {lado, lado}));
            partes.push_back(_texto("TEXT_AIM_D_SQM", {magia->alcance_da_mira}));
        } else {
            partes.push_back(engine::format_printf("%d SQM", {engine::Variant(magia->radius_in_tiles)}));
        }
        if (magia->mana_cost > 0) {
            partes.push_back(engine::format_printf("%d mana", {engine::Variant(magia->mana_cost)}));
        }
        partes.push_back(_texto("TEXT_DS_CD", {inteiro(magia->cooldown)}));
    }
    std::string resumo;
    for (const std::string& p : partes) {
        resumo += (resumo.empty() ? "" : SEPARADOR) + p;
    }
    return resumo;
}

// A null ability means an empty slot. Abilities that toggle report active or inactive, the rest
// their remaining wait. A missing player or component is read as no wait, or as inactive, so the
// slot always has a text.
std::string CharacterPanel::_estado_do_slot(const AbilityData* ability) const {
    if (!ability) {
        return UiLocale::text("TEXT_CLICK_TO_CHOOSE");
    }
    const Player* jogador = _player.get();
    if (!ability->e_alternavel()) {
        const SpellComponent* magias = jogador ? jogador->spells() : nullptr;
        const auto* magia = dynamic_cast<const SpellData*>(ability);
        const double espera = magias && magia ? magias->espera_de(magia) : 0.0;
        if (espera > 0.0) {
            // Rounded up, so a wait of 0.2 seconds shows 1 and the text never counts down to 0
            // while the spell is still waiting.
            return _texto("TEXT_COOLDOWN_DS", {static_cast<int64_t>(std::ceil(espera))});
        }
        return UiLocale::text("TEXT_READY");
    }
    const StanceComponent* postura = jogador ? jogador->stance() : nullptr;
    return UiLocale::text(postura && postura->esta_ativa() ? "TEXT_ACTIVE" : "TEXT_INACTIVE");
}

// Only answers whether the drop would be taken; it moves nothing. The drag's data may be older
// than the bags, so the item's id is compared with what its source slot holds now.
bool CharacterPanel::_can_drop_item(const engine::Variant& dados, bool alvo_equipado, int64_t indice) const {
    if (!dados.is_object() || !_inventory || !_equipment) {
        return false;
    }
    if (engine::read_int(dados, "panel", -1) != static_cast<int64_t>(get_instance_id())) {
        return false;  // a drag from another window
    }
    const bool de_equipado = engine::read_bool(dados, "equipped", false);
    const std::string id = engine::read_text(dados, "item");
    const int64_t origem = engine::read_int(dados, "index", -1);
    if (id.empty() || de_equipado == alvo_equipado) {
        return false;  // the backpack keeps no order of its own
    }
    if (de_equipado) {
        // The range is tested before the number is cast to a slot and used to look up the piece.
        // When taking a piece off, the target index plays no part.
        if (origem < 0 || origem >= EquipmentData::SLOT_COUNT) {
            return false;
        }
        const EquipmentComponent::Piece& vestida = _equipment->item_in(static_cast<EquipmentData::Slot>(origem));
        return vestida && vestida->id == id;
    }
    const ItemStack* s = _inventory->slot_at(origem);
    const auto* peca = s && !s->empty() ? dynamic_cast<const EquipmentData*>(s->item.get()) : nullptr;
    if (!peca || peca->id != id) {
        return false;  // only equipment moves, and only while the slot still holds it
    }
    const int alvo = static_cast<int>(indice);
    // ESCUDO and ALJAVA count as one place: a piece for either may be dropped on the other. All
    // other pieces must match the target slot exactly.
    const auto fora = [](int slot) { return slot == ESCUDO || slot == ALJAVA; };
    const int da_peca = static_cast<int>(peca->slot);
    return da_peca == alvo || (fora(da_peca) && fora(alvo));
}

// The callbacks run later, when the player picks one, so they capture values and look the slot up
// again instead of keeping the stack pointer, which may be stale by then.
std::vector<CharacterPanel::Acao> CharacterPanel::_acoes_do_item(int64_t indice) {
    std::vector<Acao> acoes;
    Player* jogador = _player.get();
    const ItemStack* s = _inventory ? _inventory->slot_at(indice) : nullptr;
    if (!jogador || !s || s->empty()) {
        return acoes;
    }
    const std::shared_ptr<const ItemData> item = s->item;
    const int64_t q = s->quantity;
    const StatsComponent* stats = jogador->stats();
    const int64_t nivel = stats ? stats->level : 1;
    const auto* peca = dynamic_cast<const EquipmentData*>(item.get());
    // Compares the item object itself, not its id, and leaves the quantity out: a stack that
    // shrank still passes, a slot that was emptied or refilled with another object does not.
    const auto mesmo = [this, indice, item] {
        const ItemStack* agora = _inventory ? _inventory->slot_at(indice) : nullptr;
        return agora && !agora->empty() && agora->item == item;
    };
    // A piece that can_equip refuses gets no equip entry. Without stats the level counts as 1.
    if (peca && EquipmentComponent::can_equip(peca, jogador->character_class_data.get(), nivel)) {
        acoes.emplace_back("TEXT_EQUIP", [this, indice, mesmo] {
            if (mesmo()) {
                _equip_bag_item(indice);
            }
        });
    } else if (dynamic_cast<const ConsumableData*>(item.get())) {
        acoes.emplace_back("ITEM_ACTION_USE", [this, indice, mesmo] {
            Player* p = _player.get();
            if (p && mesmo()) {
                _avisar(p->pedidos()->usar_item(indice));
            }
        });
    }
    // Added for every filled slot and always last. The item and quantity seen now go along to
    // _pedir_quantidade.
    acoes.emplace_back(q > 1 ? "TEXT_DROP_97" : "TEXT_DROP", [this, indice, item, q] { _pedir_quantidade(indice, item, q); });
    return acoes;
}
