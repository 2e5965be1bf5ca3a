// The status page of the character window: level, pools, speed, attack and
// defence, gold, experience and the four skills, as the components hold them.
#include "src/ui/character/character_panel.hpp"

#include <algorithm>
#include <string>

#include "engine/core/text_format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/ui/ui_kit.hpp"

namespace {

constexpr double VAO_DAS_COLUNAS = 24.0;
constexpr double VAO_DAS_LINHAS = 4.0;
constexpr double LEGENDA_ESQUERDA = 96.0;
constexpr double LEGENDA_DIREITA = 110.0;
constexpr int FONTE_DO_RESTANTE = 12;
constexpr double ALTURA_DA_BARRA_DE_PERICIA = 6.0;
constexpr int FONTE_DA_BARRA_DE_PERICIA = 9;

// The order of the skill rows. Building and refreshing both walk this list, so a skill added here
// gets its widgets and its values together.
constexpr SkillsComponent::Skill PERICIAS[] = {SkillsComponent::Skill::MELEE, SkillsComponent::Skill::DISTANCE,
                                               SkillsComponent::Skill::MAGIC, SkillsComponent::Skill::DEFENSE};

// Turns the enum's number into the tail of a key in _status. It does not use the label, so the
// keys stay the same in any language.
std::string numero_da(SkillsComponent::Skill s) { return std::to_string(static_cast<int>(s)); }

}  // namespace

// Looks up without adding the key, as operator[] would. The result is null for an unknown key and
// also for an entry that is no label, such as the bars.
engine::Label* CharacterPanel::valor_do_status(std::string_view chave) const {
    auto it = _status.find(chave);
    return it == _status.end() ? nullptr : dynamic_cast<engine::Label*>(it->second);
}

// Builds the widgets once, without values, and files those that change in _status; _refresh_status
// fills them in. The page owns the widgets and _status only points at them, so its entries are
// good only while the page lives.
std::unique_ptr<engine::Control> CharacterPanel::_build_status() {
    auto pagina = std::make_unique<engine::HBoxContainer>(ABA_STATUS);
    pagina->add_theme_constant_override("separation", VAO_DAS_COLUNAS);
    // Hands the column over to the page and returns the page's pointer to it. Both columns share
    // the width and keep to the top.
    const auto coluna = [&pagina] {
        auto c = std::make_unique<engine::VBoxContainer>();
        c->add_theme_constant_override("separation", VAO_DAS_LINHAS);
        c->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        c->set_v_size_flags(engine::Control::SIZE_SHRINK_BEGIN);
        return pagina->add_child(std::move(c));
    };
    const auto linha = [this](engine::VBoxContainer& em, const char* chave, const char* legenda, engine::Color cor,
                              double largura) {
        auto l = UiKit::value_row(legenda, cor, largura);
        // Child 1 of the row is the value, child 0 being left as the legend. The pointer is taken
        // before the row is moved away; the move changes the owner, not the address, so it stays
        // valid.
        auto* valor = dynamic_cast<engine::Label*>(l->get_child(1));
        if (valor) {
            // Values are finished text, not text keys, so the label must not try to translate
            // them.
            valor->set_auto_translate(false);
        }
        _status[chave] = valor;
        em.add_child(std::move(l));
    };

    engine::VBoxContainer& esquerda = *coluna();
    esquerda.add_child(UiKit::section("TEXT_CHARACTER"));
    linha(esquerda, "level", "TEXT_LEVEL", UiKit::TEXT, LEGENDA_ESQUERDA);
    linha(esquerda, "hp", "HP", UiKit::TEXT, LEGENDA_ESQUERDA);
    linha(esquerda, "mp", "MP", UiKit::TEXT, LEGENDA_ESQUERDA);
    linha(esquerda, "speed", "TEXT_SPEED", UiKit::TEXT, LEGENDA_ESQUERDA);
    esquerda.add_child(UiKit::section("TEXT_COMBAT"));
    linha(esquerda, "ataque", "TEXT_ATTACK", UiKit::OK, LEGENDA_ESQUERDA);
    linha(esquerda, "defesa", "TEXT_DEFENSE", UiKit::OK, LEGENDA_ESQUERDA);
    esquerda.add_child(UiKit::section("TEXT_GOLD"));
    linha(esquerda, "ouro", "TEXT_GOLD", UiKit::GOLD, LEGENDA_ESQUERDA);
    linha(esquerda, "banco", "TEXT_BANK", UiKit::GOLD, LEGENDA_ESQUERDA);

    engine::VBoxContainer& direita = *coluna();
    direita.add_child(UiKit::section("TEXT_PROGRESS"));
    linha(direita, "exp", "TEXT_EXPERIENCE", UiKit::GOLD, LEGENDA_DIREITA);
    auto barra = UiKit::skill_bar(0.0);
    barra->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Bars go into the same map as plain controls. They are reached through _status itself, since
    // valor_do_status returns labels only.
    _status["barra_exp"] = direita.add_child(std::move(barra));
    auto falta = UiKit::label("", FONTE_DO_RESTANTE, UiKit::DIM, false);
    falta->set_auto_translate(false);
    falta->set_horizontal_alignment(engine::Label::HAlign::RIGHT);
    falta->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    _status["falta_exp"] = direita.add_child(std::move(falta));
    direita.add_child(UiKit::section("TEXT_SKILLS"));
    for (SkillsComponent::Skill s : PERICIAS) {
        const std::string rotulo = SkillsComponent::label(s);
        auto l = UiKit::value_row(rotulo, UiKit::TEXT, LEGENDA_DIREITA);
        auto* valor = dynamic_cast<engine::Label*>(l->get_child(1));
        if (valor) {
            valor->set_auto_translate(false);
        }
        // This key and the one for the bar below must be spelled as in _refresh_status, or the row
        // would stay blank without any error.
        _status["skill_nivel_" + numero_da(s)] = valor;
        direita.add_child(std::move(l));
        auto fina = UiKit::bar(UiKit::GOLD, UiKit::SLOT, 0.0, ALTURA_DA_BARRA_DE_PERICIA, FONTE_DA_BARRA_DE_PERICIA);
        fina->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        _status["skill_barra_" + numero_da(s)] = direita.add_child(std::move(fina));
    }
    return pagina;
}

// Copies the present values into the labels and can be called at any time after the page is built;
// before that _status is empty and it returns. _equipment and _inventory must be set by then, as
// they are read directly.
void CharacterPanel::_refresh_status() {
    Player* p = _player.get();
    const StatsComponent* stats = p ? p->stats() : nullptr;
    if (!p || !stats || _status.empty()) {
        return;
    }
    // A key without a label is passed over, so one missing row does not stop the others.
    const auto escrever = [this](const char* chave, const std::string& texto) {
        if (engine::Label* l = valor_do_status(chave)) {
            l->set_text(texto);
        }
    };
    using engine::Variant;
    escrever("level", std::to_string(stats->level));
    escrever("hp", engine::format_printf("%d / %d", {Variant(stats->health), Variant(stats->max_health())}));
    escrever("mp", engine::format_printf("%d / %d", {Variant(stats->mana), Variant(stats->max_mana())}));
    escrever("speed", std::to_string(stats->speed()));
    const SkillsComponent* skills = p->skills();
    const CombatComponent* combate = p->combat();
    // Equipment plus the bonus of the skill that the combat component trains. With 12 from
    // equipment and 3 from the skill the label reads "+15"; without skills or combat component
    // only the 12 counts.
    const int64_t ataque = _equipment->attack_power() +
                           (skills && combate ? skills->bonus(combate->trained_skill) : 0);
    const int64_t defesa = _equipment->defense_power() + (skills ? skills->bonus(SkillsComponent::Skill::DEFENSE) : 0);
    escrever("ataque", "+" + std::to_string(ataque));
    escrever("defesa", "+" + std::to_string(defesa));
    escrever("ouro", UiKit::amount(_inventory->gold));
    const BankComponent* banco = p->bank();
    escrever("banco", UiKit::amount(banco ? banco->gold : 0));

    // At least 1, so the bar and the per cent never get a total of zero. With 250 of 1000 the
    // bar's text is "25%".
    const int64_t alvo = std::max<int64_t>(1, stats->experience_to_next());
    escrever("exp", UiKit::amount(stats->experience) + " / " + UiKit::amount(alvo));
    if (engine::Control* barra = _status["barra_exp"]) {
        UiKit::set_bar(*barra, stats->experience, alvo, "");
        UiKit::set_bar_text(*barra, std::to_string(por_cento(stats->experience, alvo)) + "%");
    }
    // Uses the raw need and not alvo: with a need of 0 and no experience this gives 0, where alvo
    // would leave 1. Experience above the need also gives 0, not a negative rest.
    const int64_t falta = std::max<int64_t>(0, stats->experience_to_next() - stats->experience);
    escrever("falta_exp", _texto("TEXT_S_REMAINING", {UiKit::amount(falta)}));
    for (SkillsComponent::Skill s : PERICIAS) {
        // Without a skills component the row reads level 1 with 0 of 1 points, so 0%.
        const int64_t nivel = skills ? skills->level(s) : 1;
        const int64_t pontos = skills ? skills->points(s) : 0;
        const int64_t precisa = std::max<int64_t>(1, skills ? skills->points_needed(s) : 1);
        escrever(("skill_nivel_" + numero_da(s)).c_str(),
                 std::to_string(nivel) + "  ·  " + std::to_string(por_cento(pontos, precisa)) + "%");
        // operator[] adds an empty entry when the key is unknown; the test for null then skips the
        // bar.
        if (engine::Control* barra = _status["skill_barra_" + numero_da(s)]) {
            UiKit::set_bar(*barra, pontos, precisa, "");
        }
    }
}
