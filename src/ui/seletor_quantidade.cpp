/*
 * Asks for an amount between two bounds and hands the answer to a callback. `pedir` settles the
 * cases that leave no choice; otherwise it builds the dialog, adds it under the asking node and
 * focuses the number field. Entering the tree hooks the cancel action. Confirming and cancelling
 * share one closing flag, so the first of them wins and at most one answer is given. `_montar`
 * creates the field, so it must run before anything reads the amount.
 */
#include "src/ui/seletor_quantidade.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/spin_box.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/item_data.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

constexpr double ICONE = 48.0;
constexpr double MARGEM = 16.0;

// The key the manifest gives for the item's name, "" when it gives none.
std::string chave_do_nome(const ItemData& item) {
    // The path is manifest, "resources", then the item's resource path. A missing step gives an
    // empty string, which sends `nome_do_item` to the item's own text.
    const Variant* recursos = engine::field(UiLocale::manifest(), "resources");
    const Variant* deste = recursos ? engine::field(*recursos, item.resource_path()) : nullptr;
    return deste ? engine::read_text(*deste, "display_name") : std::string{};
}

std::unique_ptr<engine::Label> nome_do_item(const ItemData* item) {
    auto nome = UiKit::label({}, 14, UiKit::TEXT);
    nome->set_name("ItemName");
    nome->set_auto_translate(false);  // the binding or the resource text is already translated
    // Without an item the label stays in the column, empty.
    if (!item) {
        return nome;
    }
    if (const std::string chave = chave_do_nome(*item); !chave.empty()) {
        UiLocale::bind(*nome, "text", chave);
    } else {
        nome->set_text(UiLocale::resource_text(item, "display_name", item->display_name));
    }
    return nome;
}

std::unique_ptr<engine::HBoxContainer> fileira(std::string_view nome) {
    auto linha = std::make_unique<engine::HBoxContainer>(nome);
    linha->add_theme_constant_override("separation", UiKit::SPACE_SM);
    return linha;
}

void expandir(engine::Control& c) {
    c.set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
}

}  // namespace

void SeletorQuantidade::pedir(engine::Node& pai, const ItemData* item, int64_t maximo, int64_t inicial,
                              std::string verbo, Concluir concluir, int64_t minimo) {
    if (maximo < minimo) {
        return;
    }
    // The callback is still whole here, because it is moved into the dialog only after both early
    // returns. It may be empty, hence the test.
    if (maximo == minimo) {
        if (concluir) {
            concluir(minimo);
        }
        return;
    }
    auto dialogo = std::make_unique<SeletorQuantidade>(minimo, maximo, std::move(concluir));
    dialogo->_montar(item, inicial, verbo);
    // The parent takes ownership here and posto is the plain pointer left to work with. Focus is
    // asked for only now, once the field has its place under the parent.
    SeletorQuantidade* posto = pai.add_child(std::move(dialogo));
    // Typing replaces the number at once.
    engine::LineEdit& texto = posto->_campo->get_line_edit();
    texto.grab_focus();
    texto.select_all();
}

SeletorQuantidade::SeletorQuantidade(int64_t minimo, int64_t maximo, Concluir concluir)
    : engine::CanvasLayer(NOME, CAMADA), _minimo(minimo), _maximo(maximo), _concluir(std::move(concluir)) {
    add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
}

void SeletorQuantidade::_montar(const ItemData* item, int64_t inicial, const std::string& verbo) {
    engine::VBoxContainer* coluna = UiKit::centered_frame(*this, MARGEM, true, LARGURA);
    coluna->add_child(UiKit::label(verbo, 20, UiKit::GOLD))->set_name("Title");
    if (item && !item->icon.empty()) {
        auto* icone = coluna->add_child(std::make_unique<engine::TextureRect>("Icon", item->icon));
        icone->set_expand(true);
        icone->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        icone->set_custom_minimum_size({ICONE, ICONE});
        icone->set_h_size_flags(engine::Control::SIZE_SHRINK_CENTER);
        icone->set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
    }
    coluna->add_child(nome_do_item(item));
    auto* disponivel = coluna->add_child(UiKit::label({}, 12, UiKit::DIM));
    disponivel->set_name("Available");
    disponivel->set_auto_translate(false);
    disponivel->set_autowrap(true);
    UiLocale::bind(*disponivel, "text", "TEXT_AVAILABLE_D_CHOOSE_QUANTITY", Variant::array({_maximo}));

    _campo = coluna->add_child(std::make_unique<engine::SpinBox>("Quantity"));
    // The range goes in before the starting value, which is clamped as well: 50 asked for in a
    // range of 1 to 20 starts at 20.
    _campo->set_min(static_cast<double>(_minimo));
    _campo->set_max(static_cast<double>(_maximo));
    _campo->set_step(1.0);
    _campo->set_value(static_cast<double>(std::clamp(inicial, _minimo, _maximo)));
    _campo->set_custom_minimum_size({0.0, 30.0});

    // Whole-number half, lifted to the minimum: a range of 1 to 7 gives 3, while 5 to 7 gives
    // max(5, 3) = 5.
    const int64_t metade = std::max(_minimo, _maximo / 2);
    auto* atalhos = coluna->add_child(fileira("Shortcuts"));
    const std::pair<const char*, int64_t> valores[] = {{"1", 1}, {"TEXT_HALF", metade}, {"TEXT_ALL", _maximo}};
    for (const auto& [texto, valor] : valores) {
        // The field's range raises "1" to the minimum when that is higher.
        auto* b = atalhos->add_child(UiKit::action_button(texto, [this, v = valor] {
            // v is a copy, since the button outlives the array of shortcuts.
            _campo->set_value(static_cast<double>(v));
        }));
        expandir(*b);
    }
    auto* fim = coluna->add_child(fileira("Answer"));
    auto* cancelar_b = fim->add_child(UiKit::action_button("TEXT_CANCEL", [this] { cancelar(); }));
    cancelar_b->set_name("Cancel");
    expandir(*cancelar_b);
    auto* confirmar_b = fim->add_child(UiKit::action_button(verbo, [this] { confirmar(); }, true));
    confirmar_b->set_name("Confirm");
    expandir(*confirmar_b);
}

int64_t SeletorQuantidade::valor() const {
    // The field holds a double. Rounding to the nearest keeps 6.9999 from becoming 6, and the
    // clamp keeps the range whatever the field returns.
    return std::clamp<int64_t>(std::llround(_campo->get_value()), _minimo, _maximo);
}

void SeletorQuantidade::confirmar() {
    if (_fechando) {
        return;
    }
    // Text still being typed is turned into the field's value first, because `valor` reads the
    // value and not the text.
    _campo->apply_text();
    // Raised before the callback runs, so a callback that leads back to `confirmar` or `cancelar`
    // finds the dialog already closing and cannot cause a second answer.
    _fechando = true;
    const int64_t escolhido = valor();
    if (_concluir) {
        _concluir(escolhido);
    }
    queue_free();
}

void SeletorQuantidade::cancelar() {
    if (_fechando) {
        return;
    }
    // Blocks a later confirm for as long as the node waits to be freed.
    _fechando = true;
    queue_free();
}

void SeletorQuantidade::_enter_tree() {
    engine::InputHub* hub = engine::InputHub::of(*this);
    // `_ouvindo` keeps a second entry into the tree from connecting the handler twice.
    if (!hub || _ouvindo) {
        return;
    }
    // Seen before the windows' own handlers, so the window beneath stays
    // open. Only the hub's router calls it, and drops it with the dialog.
    _ouvindo = true;
    hub->router().connect(
        engine::InputRouter::Stage::INPUT,
        [this, hub](const engine::InputEvent& e) {
            // Only a fresh press of the cancel action counts. Releases, key repeats and presses
            // that come once the dialog is closing return here unmarked, so they go on to other
            // handlers.
            if (_fechando || !is_inside_tree() || !e.pressed || e.echo ||
                !hub->map().event_is_action(e, Acoes::UI_CANCEL)) {
                return;
            }
            hub->router().set_input_as_handled();
            cancelar();
        },
        this);
}
