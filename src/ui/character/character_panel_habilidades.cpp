// The abilities page of the character window: the two slots the ability keys
// fire and the list of what the class offers. The player chooses an ability
// in the list and then a slot; the loadout itself tells a server.
#include "src/ui/character/character_panel.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/ability_data.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ability_card.hpp"
#include "src/ui/ability_slot.hpp"
#include "src/ui/pintura.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr double VAO_DAS_COLUNAS = 18.0;
constexpr double LARGURA_DA_ESQUERDA = 224.0;
constexpr engine::Vector2 TAMANHO_DO_SLOT = {224.0, 64.0};
constexpr double ICONE = 32.0;
constexpr double MARGEM_DO_SLOT = 8.0;
constexpr double MARGEM_DO_CARTAO = 6.0;
// A minimum, not a fixed height: a card whose summary wraps onto more lines grows past it.
constexpr double ALTURA_DO_CARTAO = 64.0;
constexpr double LARGURA_DO_RESUMO = 232.0;
constexpr engine::Vector2 TAMANHO_DO_DETALHE = {360.0, 40.0};
constexpr float OPACIDADE_DA_ESCOLHA = 0.16F;

// The icon ignores the mouse, so a click on it reaches the slot or the card underneath. A slot's
// icon starts with an empty path, and `_refresh_habilidades` gives it its texture.
std::unique_ptr<engine::TextureRect> icone(std::string caminho) {
    auto i = std::make_unique<engine::TextureRect>("Icone", std::move(caminho));
    i->set_expand(true);
    i->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    i->set_custom_minimum_size({ICONE, ICONE});
    i->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    i->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return i;
}

// Lets clicks through, like the icon. The text is translated automatically unless the caller turns
// that off, which those with composed text or ability names do.
std::unique_ptr<engine::Label> linha(const std::string& texto, int tamanho, engine::Color cor) {
    auto l = UiKit::label(texto, tamanho, cor, false);
    l->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return l;
}

}  // namespace

// Builds only the frame: the slots are blank and the list is empty until `_refresh_habilidades`
// fills them through the pointers stored here.
std::unique_ptr<engine::Control> CharacterPanel::_build_habilidades() {
    auto pagina = std::make_unique<engine::HBoxContainer>(ABA_HABILIDADES);
    pagina->add_theme_constant_override("separation", VAO_DAS_COLUNAS);

    auto esquerda = std::make_unique<engine::VBoxContainer>("Slots");
    esquerda->add_theme_constant_override("separation", 8.0);
    esquerda->set_custom_minimum_size({LARGURA_DA_ESQUERDA, 0.0});
    esquerda->add_child(UiKit::section("TEXT_EQUIPPED_ABILITIES"));
    for (int i = 0; i < LoadoutComponent::SLOTS; ++i) {
        esquerda->add_child(_build_slot_de_habilidade(i));
    }
    auto trocar = UiKit::action_button("TEXT_SWAP_SLOTS", [this] { _on_trocar_slots(); });
    trocar->set_name("TrocarSlots");
    trocar->set_tooltip_text("TEXT_SWAP_ABILITIES_BETWEEN_SLOTS_1_AND_2");
    esquerda->add_child(std::move(trocar));
    auto dica = UiKit::label("TEXT_EQUIP_TWO_A_STANCE_AND_A_SPELL_OR_TWO_SPELLS", 13, UiKit::DIM, false);
    dica->set_autowrap(true);
    dica->set_custom_minimum_size({LARGURA_DA_ESQUERDA, 0.0});
    esquerda->add_child(std::move(dica));
    pagina->add_child(std::move(esquerda));

    auto direita = std::make_unique<engine::VBoxContainer>("Cardapio");
    direita->add_theme_constant_override("separation", 6.0);
    direita->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    direita->add_child(UiKit::section("TEXT_CLASS_ABILITIES"));
    auto lista = std::make_unique<engine::VBoxContainer>("Lista");
    lista->add_theme_constant_override("separation", 6.0);
    // Kept so the refresh can add and remove cards. It also tells whether the page exists, since
    // the refresh returns at once while this is null.
    _cardapio = direita->add_child(std::move(lista));
    auto detalhe = UiKit::label("", 13, UiKit::DIM, false);
    // The text is put together and translated before it is set, so it must not be looked up as a
    // key.
    detalhe->set_auto_translate(false);
    detalhe->set_autowrap(true);
    detalhe->set_custom_minimum_size(TAMANHO_DO_DETALHE);
    _detalhe = direita->add_child(std::move(detalhe));
    pagina->add_child(std::move(direita));
    return pagina;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_slot_de_habilidade(int indice) {
    auto caixa = std::make_unique<AbilitySlot>();
    // Indices count from 0 and names from 1: index 0 is "Slot1". The messages and the key names
    // shown to the player count from 1 too.
    caixa->set_name("Slot" + std::to_string(indice + 1));
    caixa->set_custom_minimum_size(TAMANHO_DO_SLOT);
    caixa->add_theme_stylebox_override("panel", UiKit::panel_style());
    // The box takes the mouse and everything inside it ignores it, so a click on the icon or the
    // text still arrives at the box's `gui_input`.
    caixa->set_mouse_filter(engine::Control::MouseFilter::STOP);
    caixa->gui_input.connect([this, indice](const engine::InputEvent& e) { _on_slot_clicado(e, indice); }, this);
    auto margem = std::make_unique<engine::MarginContainer>();
    margem->set_margin_all(MARGEM_DO_SLOT);
    margem->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto fila = std::make_unique<engine::HBoxContainer>();
    fila->add_theme_constant_override("separation", 10.0);
    fila->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    const auto i = static_cast<std::size_t>(indice);
    // The parts of one slot are spread over parallel arrays under the same index, and the tree
    // owns them all.
    _slot_icones[i] = fila->add_child(icone(""));
    auto textos = std::make_unique<engine::VBoxContainer>();
    textos->add_theme_constant_override("separation", 1.0);
    textos->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    textos->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    _slot_keys[i] = textos->add_child(linha("", 12, UiKit::DIM));
    _slot_keys[i]->set_auto_translate(false);
    // This one keeps automatic translation because it starts as a key. The refresh turns it off
    // when an ability's name takes the key's place.
    _slot_titulos[i] = textos->add_child(linha("TEXT_EMPTY", 13, UiKit::DIM));
    _slot_estados[i] = textos->add_child(linha("", 13, UiKit::DIM));
    _slot_estados[i]->set_auto_translate(false);
    fila->add_child(std::move(textos));
    margem->add_child(std::move(fila));
    caixa->add_child(std::move(margem));
    // Taken before the return hands the box over. Moving the `unique_ptr` does not move the
    // object, so the pointer stays good for as long as the tree keeps the box.
    _slot_caixas[i] = caixa.get();
    return caixa;
}

std::unique_ptr<engine::Control> CharacterPanel::_build_linha_do_cardapio(const std::shared_ptr<const AbilityData>& ability,
                                                                          int slot) {
    // Compares the objects, not their ids: the choice is the very ability that this card was built
    // from.
    const bool escolhida = ability == _escolhida;
    auto cartao = std::make_unique<AbilityCard>();
    cartao->set_name("Cartao");
    cartao->ability = ability;
    cartao->set_custom_minimum_size({0.0, ALTURA_DO_CARTAO});
    cartao->set_tooltip_text(ability->display_name);
    engine::Color fundo = UiKit::PANEL;
    engine::Color borda = UiKit::BORDER;
    int largura = 1;
    // The choice outranks being equipped: an equipped ability that is also chosen gets the
    // choice's colours and the wider border, and its slot still shows in the mark on the right.
    if (escolhida) {
        fundo = UiKit::ESCOLHIDO;
        fundo.a = OPACIDADE_DA_ESCOLHA;
        borda = UiKit::ESCOLHIDO;
        largura = 2;
    } else if (slot >= 0) {
        borda = UiKit::GOLD;
    }
    // The same style goes on every state, so the theme's own look for hover, press or focus does
    // not hide the choice.
    for (const char* estado : {"normal", "hover", "pressed", "focus"}) {
        cartao->add_theme_stylebox_override(estado, UiKit::panel_style(fundo, borda, largura));
    }
    // The callback holds a `shared_ptr` of its own, so the ability lives at least as long as the
    // card's connection.
    cartao->pressed.connect([this, ability] { _on_habilidade_escolhida(ability); }, this);

    auto margem = std::make_unique<engine::MarginContainer>();
    margem->set_margin_all(MARGEM_DO_CARTAO);
    // The card is a button and does not lay out its children, so the margin has to stretch over it
    // by its anchors.
    margem->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    margem->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto fila = std::make_unique<engine::HBoxContainer>();
    fila->add_theme_constant_override("separation", 10.0);
    fila->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    fila->add_child(icone(ability->icon));
    auto textos = std::make_unique<engine::VBoxContainer>();
    textos->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    textos->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto nome = linha(ability->display_name, 13, escolhida ? UiKit::ESCOLHIDO : slot >= 0 ? UiKit::GOLD : UiKit::TEXT);
    nome->set_auto_translate(false);
    textos->add_child(std::move(nome));
    auto resumo = linha(_resumo_da_habilidade(ability.get()), 13, UiKit::DIM);
    resumo->set_auto_translate(false);
    resumo->set_autowrap(true);
    resumo->set_custom_minimum_size({LARGURA_DO_RESUMO, 0.0});
    textos->add_child(std::move(resumo));
    fila->add_child(std::move(textos));
    // A negative slot means not equipped and leaves the mark empty; slot 0 is shown as 1.
    auto marca = linha(slot >= 0 ? _texto("TEXT_SLOT_D", {slot + 1}) : std::string(), 10, UiKit::GOLD);
    marca->set_name("Marca");
    marca->set_auto_translate(false);
    fila->add_child(std::move(marca));
    margem->add_child(std::move(fila));
    // Kept for measuring once the contents are in place. A content that needs 80 makes the card 80
    // high, and one that needs 50 leaves it at 64.
    engine::MarginContainer* dentro = cartao->add_child(std::move(margem));
    // A button does not grow with its children: the card takes their height.
    cartao->set_custom_minimum_size({0.0, std::max(ALTURA_DO_CARTAO, dentro->get_combined_minimum_size().y)});
    return cartao;
}

// Sums up what decides the list's look: the abilities on offer, the choice and the slots. With a
// and b on offer, nothing chosen and b in the first slot, it reads "a|b|#-|b|-|". Cooldowns are
// left out, so they do not cause the cards to be rebuilt.
std::string CharacterPanel::_assinatura() const {
    const Player* p = _player.get();
    const LoadoutComponent* l = p ? p->loadout() : nullptr;
    std::string s;
    const auto marca = [&s](const AbilityData* a) { s += (a ? a->id : std::string("-")) + "|"; };
    if (!l) {
        return s;
    }
    for (const auto& a : l->disponiveis()) {
        marca(a.get());
    }
    s += "#";
    marca(_escolhida.get());
    for (int i = 0; i < LoadoutComponent::SLOTS; ++i) {
        marca(l->no_slot(i).get());
    }
    return s;
}

// Works in two parts. The cards are rebuilt only when the signature changes, while the slots are
// updated on every call, since their state and key names can change without it.
void CharacterPanel::_refresh_habilidades() {
    Player* p = _player.get();
    LoadoutComponent* l = p ? p->loadout() : nullptr;
    if (!_cardapio || !l) {
        return;
    }
    if (const std::string assinatura = _assinatura(); assinatura != _ability_signature) {
        _ability_signature = assinatura;
        for (engine::Control* c : _cardapio_linhas) {
            c->set_visible(false);  // out of the list's layout at once; freed at the end of the frame
            // Freed later and not on the spot, because this may be running inside the `pressed`
            // signal of one of these very cards, by way of `_on_habilidade_escolhida`.
            c->queue_free();
        }
        _cardapio_linhas.clear();
        // Counts the rebuilds of the list, not the refreshes.
        ++_listas_feitas;
        if (l->disponiveis().empty()) {
            auto nada = UiKit::label("TEXT_THIS_CLASS_HAS_NO_ABILITIES_YET", 11, UiKit::DIM, false);
            // The notice is stored with the cards, so the next rebuild removes it just as it
            // removes them.
            _cardapio_linhas.push_back(_cardapio->add_child(std::move(nada)));
        }
        for (const auto& a : l->disponiveis()) {
            // An empty entry gets no card, though the signature still marks it with "-".
            if (a) {
                _cardapio_linhas.push_back(_cardapio->add_child(_build_linha_do_cardapio(a, l->slot_de(a))));
            }
        }
    }
    const Settings* settings = Settings::de(*this);
    for (int i = 0; i < LoadoutComponent::SLOTS; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const LoadoutComponent::Peca a = l->no_slot(i);
        const std::string acao = "ability_slot_" + std::to_string(i + 1);
        // Read on every refresh, so a key changed on the settings page shows here without a
        // rebuild.
        const std::string tecla = settings ? settings->nome_do_atalho(settings->atalho_de(acao)) : std::string();
        _slot_keys[k]->set_text(_texto("TEXT_SLOT_D_S", {i + 1, tecla}));
        _slot_caixas[k]->ability = a;
        _slot_caixas[k]->set_tooltip_text(a ? a->display_name : "TEXT_EMPTY_SLOT_CHOOSE_AN_ABILITY_FROM_THE_LIST");
        Pintura::textura(*_slot_icones[k], a ? a->icon : std::string());
        // The state is written before the test below can skip the rest, which keeps a running
        // cooldown up to date.
        _slot_estados[k]->set_text(_estado_do_slot(a.get()));
        // Title and box change only with the slot or the choice, not with a cooldown.
        const int64_t aspecto = (a ? 1 : 0) + (_escolhida ? 2 : 0);
        // The number joins two facts: 1 for a filled slot and 2 for a pending choice, so a filled
        // slot with a choice pending gives 3. The default of -1 matches none of them, which makes
        // the first refresh paint. The title is compared as well because one ability replacing
        // another leaves the number unchanged.
        if (_slot_caixas[k]->get_meta(Pintura::ASPECTO, int64_t{-1}) == aspecto &&
            _slot_titulos[k]->get_text() == (a ? a->display_name : "TEXT_EMPTY")) {
            continue;
        }
        _slot_caixas[k]->set_meta(Pintura::ASPECTO, aspecto);
        // Switched before the text is set: the empty slot's title is a key to translate, and an
        // ability's name is shown as it is.
        _slot_titulos[k]->set_auto_translate(!a);
        _slot_titulos[k]->set_text(a ? a->display_name : "TEXT_EMPTY");
        _slot_titulos[k]->add_theme_color_override("font_color", a ? UiKit::GOLD : UiKit::DIM);
        // While a choice is pending, both filled and empty slots take its colour and a wider
        // border, showing where it can go.
        const engine::Color borda = _escolhida ? UiKit::ESCOLHIDO : a ? UiKit::GOLD : UiKit::BORDER;
        _slot_caixas[k]->add_theme_stylebox_override("panel",
                                                     UiKit::panel_style(UiKit::PANEL, borda, _escolhida ? 2 : 1));
    }
    if (_escolhida) {
        _detalhe->set_text(_texto("TEXT_S_S_CLICK_A_SLOT_ON_THE_LEFT_TO_EQUIP",
                                  {_escolhida->display_name, UiLocale::render(_escolhida->description)}));
    } else {
        _detalhe->set_text(UiLocale::text("TEXT_SELECT_AN_ABILITY_THEN_ITS_SLOT_CLICK_AN_EQUIPPED_SLOT_TO_CLEAR_IT"));
    }
}

// Clears the pointers to controls that are about to go. The signature must go with them: if it
// stayed, a rebuilt page with the same abilities would compare equal and its list would remain
// empty. The choice itself is kept.
void CharacterPanel::_esquecer_habilidades() {
    _slot_caixas.fill(nullptr);
    _slot_icones.fill(nullptr);
    _slot_keys.fill(nullptr);
    _slot_titulos.fill(nullptr);
    _slot_estados.fill(nullptr);
    _cardapio = nullptr;
    _cardapio_linhas.clear();
    _detalhe = nullptr;
    _ability_signature.clear();
}

// Null for an index outside the slots, and also while the page is not built.
engine::Control* CharacterPanel::caixa_do_slot(int indice) const {
    return indice >= 0 && indice < LoadoutComponent::SLOTS ? _slot_caixas[static_cast<std::size_t>(indice)] : nullptr;
}

engine::Label* CharacterPanel::linha_de_tecla(int indice) const {
    return indice >= 0 && indice < LoadoutComponent::SLOTS ? _slot_keys[static_cast<std::size_t>(indice)] : nullptr;
}

engine::Label* CharacterPanel::linha_de_estado(int indice) const {
    return indice >= 0 && indice < LoadoutComponent::SLOTS ? _slot_estados[static_cast<std::size_t>(indice)] : nullptr;
}

void CharacterPanel::_on_habilidade_escolhida(const std::shared_ptr<const AbilityData>& ability) {
    // Choosing the same ability again takes the choice back.
    _escolhida = ability == _escolhida ? nullptr : ability;
    _refresh_habilidades();
}

// What a click does depends on the choice. With none pending it empties the slot; with one pending
// it tries to equip it there. Either way the refresh at the end redraws the slots and, if the
// signature changed, the cards.
void CharacterPanel::_on_slot_clicado(const engine::InputEvent& event, int indice) {
    Player* p = _player.get();
    LoadoutComponent* l = p ? p->loadout() : nullptr;
    if (!UiKit::is_left_click(event) || !l) {
        return;
    }
    if (!_escolhida) {
        // The ability is held here across `esvaziar`, because the message still needs its name
        // after the slot is empty.
        if (const LoadoutComponent::Peca a = l->no_slot(indice)) {
            l->esvaziar(indice);
            _show_message(_texto("TEXT_S_REMOVED_FROM_SLOT_D", {a->display_name, indice + 1}));
        } else {
            _show_message("TEXT_CHOOSE_AN_ABILITY_FROM_THE_LIST_FIRST");
        }
    } else if (const std::string recusa = l->equipar(indice, _escolhida); !recusa.empty()) {
        // A refusal keeps the choice, so the player can try the other slot without going back to
        // the list.
        _show_message(recusa);
    } else {
        // The message reads the name from `_escolhida`, so it must come before the choice is
        // dropped.
        _show_message(_texto("TEXT_S_IN_SLOT_D", {_escolhida->display_name, indice + 1}));
        _escolhida = nullptr;
    }
    _refresh_habilidades();
}

void CharacterPanel::_on_trocar_slots() {
    Player* p = _player.get();
    LoadoutComponent* l = p ? p->loadout() : nullptr;
    if (!l) {
        return;
    }
    l->trocar_slots();
    _show_message("TEXT_SLOTS_SWAPPED");
    // The signature includes the order of the slots, so swapping two different abilities rebuilds
    // the cards and their slot marks follow.
    _refresh_habilidades();
}
