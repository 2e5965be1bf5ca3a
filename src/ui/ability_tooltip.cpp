/*
 * Turns an ability's data into a finished tooltip card. The text side (`linhas`, `dica_de_uso`,
 * `tipo`) creates no controls and returns strings, many of them translation keys; `criar` then
 * stacks header, value rows, description and hint in one column. Keys go to labels that translate
 * themselves, while the name and description are resolved through `UiLocale` first and turn that
 * off. Nothing is kept between calls, so a card shows the data as it was when built.
 */
#include "src/ui/ability_tooltip.hpp"

#include <cmath>

#include "engine/core/text_format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/spell_data.hpp"
#include "src/core/stance_data.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

constexpr double ICONE = 32.0;
constexpr int MARGEM = 12;

// Whole parts are taken by cutting the fraction, also below zero.
int64_t inteiro(double v) {
    // NaN and infinity give 0, since converting them to an integer is undefined. 2.9 gives 2 and
    // -2.9 gives -2.
    return std::isfinite(v) ? static_cast<int64_t>(std::trunc(v)) : 0;
}

std::string por_cento(double v) {
    // The plus sign is fixed text, so callers pass only values above zero; 12.7 shows as +12%.
    return engine::format_printf("+%d%%", {Variant(inteiro(v))});
}

std::string preenchido(const char* chave, std::vector<Variant> args) {
    // The template is translated before it is filled, so the result is finished text and no longer
    // a key.
    return engine::format_printf(UiLocale::text(chave), args);
}

std::string sqm(int64_t v) {
    return engine::format_printf("%d SQM", {Variant(v)});
}

std::string segundos(double v) {
    return engine::format_printf("%ds", {Variant(inteiro(v))});
}

void linhas_da_postura(const StanceData& p, std::vector<AbilityTooltip::Linha>& saida) {
    // A bonus of zero or less gets no row. Duration and cooldown are added regardless, so a stance
    // has at least two rows.
    if (p.armor_bonus_percent > 0.0) {
        saida.push_back({"TEXT_ARMOR", por_cento(p.armor_bonus_percent)});
    }
    if (p.max_health_bonus_percent > 0.0) {
        saida.push_back({"TEXT_MAXIMUM_HEALTH", por_cento(p.max_health_bonus_percent)});
    }
    saida.push_back({"TEXT_DURATION", "TEXT_UNTIL_DEACTIVATED"});
    saida.push_back({"TEXT_COOLDOWN", "TEXT_NONE"});
}

void linhas_da_magia(const SpellData& m, std::vector<AbilityTooltip::Linha>& saida) {
    if (m.causa_dano()) {
        saida.push_back({"TEXT_DAMAGE", preenchido("TEXT_D_TO_D", {Variant(m.damage_min), Variant(m.damage_max)})});
    }
    if (m.taunts) {
        saida.push_back({"TEXT_TAUNTS_FOR", segundos(m.taunt_seconds)});
    }
    if (m.ticks > 1) {
        saida.push_back({"TEXT_HITS", preenchido("TEXT_D_SEQUENTIAL", {Variant(m.ticks)})});
    }
    if (m.mira_no_chao) {
        // The area is square, so one number fills both sides: 3.0 tiles reads as 3 by 3. Such a
        // spell shows its aim range in place of `radius_in_tiles`.
        const int64_t lado = inteiro(m.effect_size_in_tiles);
        saida.push_back({"TEXT_AREA", preenchido("TEXT_DX_D_TILES", {Variant(lado), Variant(lado)})});
        saida.push_back({"TEXT_AIM_RANGE", sqm(m.alcance_da_mira)});
    } else {
        saida.push_back({"TEXT_RANGE", sqm(m.radius_in_tiles)});
    }
    // A free spell shows the key for none; any other cost is printed as a plain number.
    saida.push_back({"Mana", m.mana_cost == 0 ? std::string("TEXT_NONE") : std::to_string(m.mana_cost)});
    saida.push_back({"TEXT_COOLDOWN", segundos(m.cooldown)});
}

std::unique_ptr<engine::HBoxContainer> cabecalho(const AbilityData& peca) {
    auto linha = std::make_unique<engine::HBoxContainer>("Header");
    linha->add_theme_constant_override("separation", 10);
    if (!peca.icon.empty()) {
        auto* icone = linha->add_child(std::make_unique<engine::TextureRect>("Icon", peca.icon));
        icone->set_expand(true);
        icone->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        icone->set_custom_minimum_size({ICONE, ICONE});
        icone->set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
        icone->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    }
    auto* textos = linha->add_child(std::make_unique<engine::VBoxContainer>("Names"));
    textos->add_theme_constant_override("separation", 1);
    textos->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    auto nome = UiKit::label(UiLocale::resource_text(&peca, "display_name", peca.display_name), 15, UiKit::GOLD, false);
    nome->set_auto_translate(false);  // already in the user's language
    nome->set_name("Name");
    textos->add_child(std::move(nome));
    // The kind is still a key, so its label keeps translating, unlike the name's.
    auto tipo = UiKit::label(AbilityTooltip::tipo(peca), 9, UiKit::DIM, false);
    tipo->set_name("Kind");
    textos->add_child(std::move(tipo));
    return linha;
}

}  // namespace

AbilityTooltip::AbilityTooltip() : engine::PanelContainer("AbilityTooltip") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_theme(UiKit::game_theme());
    engine::StyleBox estilo = UiKit::panel_style(UiKit::PANEL_DARK, UiKit::GOLD, 1.0, 10.0, UiKit::RADIUS_SLOT);
    estilo.set_content_margin_all(MARGEM);
    add_theme_stylebox_override("panel", estilo);
}

std::vector<AbilityTooltip::Linha> AbilityTooltip::linhas(const AbilityData& peca) {
    std::vector<Linha> saida;
    // The concrete class picks the rows. An ability that is neither a stance nor a spell leaves
    // the list empty, and `criar` then leaves out the rule as well.
    if (const auto* postura = dynamic_cast<const StanceData*>(&peca)) {
        linhas_da_postura(*postura, saida);
    } else if (const auto* magia = dynamic_cast<const SpellData*>(&peca)) {
        linhas_da_magia(*magia, saida);
    }
    return saida;
}

std::string AbilityTooltip::dica_de_uso(const AbilityData& peca) {
    if (peca.e_alternavel()) {
        return "TEXT_TOGGLE_STAYS_ACTIVE_UNTIL_SWITCHED_OFF";
    }
    const auto* magia = dynamic_cast<const SpellData*>(&peca);
    // A null `magia` fails the test and ends at the slot key hint, as does a spell that is not
    // aimed at the ground.
    return magia && magia->mira_no_chao ? "TEXT_PRESS_THE_KEY_THEN_CLICK_A_TILE" : "TEXT_USE_THE_SLOT_KEY";
}

std::string AbilityTooltip::tipo(const AbilityData& peca) {
    return peca.e_alternavel() ? "TEXT_STANCE_44" : "TEXT_SPELL";
}

std::unique_ptr<AbilityTooltip> AbilityTooltip::criar(const AbilityData* peca) {
    auto cartao = std::make_unique<AbilityTooltip>();
    if (!peca) {
        return cartao;
    }
    auto* coluna = cartao->add_child(std::make_unique<engine::VBoxContainer>("Column"));
    coluna->add_theme_constant_override("separation", 6);
    coluna->add_child(cabecalho(*peca));
    const std::vector<Linha> valores = linhas(*peca);
    if (!valores.empty()) {
        coluna->add_child(UiKit::rule(LARGURA));
        for (const Linha& l : valores) {
            auto linha = UiKit::value_row(l.rotulo, UiKit::TEXT, LARGURA_DO_ROTULO);
            linha->set_custom_minimum_size({LARGURA, 0.0});
            // The value label must be the second child of the row that `UiKit::value_row` makes;
            // another kind of control there would make this cast throw std::bad_cast.
            dynamic_cast<engine::Label&>(*linha->get_child(1)).set_text(l.valor);
            coluna->add_child(std::move(linha));
        }
    }
    const std::string descricao = UiLocale::resource_text(peca, "description", peca->description);
    if (!descricao.empty()) {
        coluna->add_child(UiKit::rule(LARGURA));
        auto texto = UiKit::label(descricao, 14, UiKit::DIM, false);
        texto->set_name("Description");
        texto->set_auto_translate(false);
        // A set width plus wrapping makes a long text grow downwards instead of widening the card.
        texto->set_custom_minimum_size({LARGURA, 0.0});
        texto->set_autowrap(true);
        coluna->add_child(std::move(texto));
    }
    auto dica = UiKit::label(dica_de_uso(*peca), 9, UiKit::DIM, false);
    dica->set_name("Hint");
    dica->set_custom_minimum_size({LARGURA, 0.0});
    dica->set_autowrap(true);  // a long hint in another language stays inside the card
    coluna->add_child(std::move(dica));
    return cartao;
}
