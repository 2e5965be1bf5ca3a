/*
 * Turns clicks on gold buttons and slot boxes into requests on the player's `pedidos()`, and
 * paints what the inventory and bank components hold. No move changes a balance or a slot here:
 * the components' signals, connected in `bind`, bring the new state back through `_redraw`. `bind`
 * has to succeed before `open` does anything, since it supplies the player, the bank and the
 * controls. The amount -1 stands for "all of it" from the button to the request.
 */
#include "src/ui/town/bank_panel.hpp"

#include <tuple>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr double VAO_DOS_SALDOS = 28.0;
constexpr double LEGENDA_DO_CARREGADO = 54.0;
constexpr double LEGENDA_DO_BANCO = 62.0;
constexpr double VAO_DOS_BOTOES = 5.0;
constexpr double ALTURA_DO_BOTAO = 24.0;
constexpr int FONTE_DO_BOTAO = 10;
constexpr double VAO_DAS_COLUNAS = 20.0;

}  // namespace

BankPanel::BankPanel() : TownPanel("BankPanel") {}

// The factory yields an unbound panel; whoever creates it still has to call `bind`.
void BankPanel::registrar_cena(engine::SceneRegistry& registry) {
    registry.register_scene(CENA, [] { return std::make_unique<BankPanel>(); });
}

void BankPanel::_enter_tree() {
    TownPanel::_enter_tree();
    if (Settings* settings = Settings::de(*this)) {
        settings->idioma_mudou.connect([this] { _redraw(); }, this);
    }
}

void BankPanel::bind(Player* player) {
    // A player without a bank or an inventory is refused before any field is written, so an
    // earlier binding stays as it was.
    if (!player || !player->bank() || !player->inventory()) {
        engine::Log::error(JOGADOR_INVALIDO);
        return;
    }
    _player = player;
    _bank = player->bank();
    // The controls must exist before the first `_redraw`, which gives up while `_built` is false
    // and otherwise writes straight to the labels.
    _build();
    // Closed, the panel waits: opening repaints it, so every loot and
    // purchase does not paint two grids nobody sees.
    const auto se_aberto = [this] {
        if (is_visible()) {
            _redraw();
        }
    };
    InventoryComponent* mochila = player->inventory();
    mochila->changed.connect(se_aberto, this);
    // The amount carried by the signal is ignored; `_redraw` reads both balances again from the
    // components.
    mochila->gold_changed.connect([se_aberto](int64_t) { se_aberto(); }, this);
    _bank->changed.connect(se_aberto, this);
    _bank->gold_changed.connect([se_aberto](int64_t) { se_aberto(); }, this);
    // This paint runs even while hidden, so the grids already have their full number of boxes
    // before the first opening.
    _redraw();
}

void BankPanel::open() {
    // The player is held weakly and may be gone by now; `_bank` is a plain pointer taken from that
    // player, so the player is tested with it.
    if (_player.get() && _bank) {
        _abrir();
    }
}

void BankPanel::_build() {
    // A second `bind` reuses the controls; building again would add another frame and append
    // duplicate boxes to the grids.
    if (_built) {
        return;
    }
    _built = true;
    engine::VBoxContainer& coluna = _montar(UiKit::title("UI_BANK"));

    auto saldos = std::make_unique<engine::HBoxContainer>("Saldos");
    saldos->add_theme_constant_override("separation", VAO_DOS_SALDOS);
    saldos->set_alignment(engine::BoxContainer::Alignment::CENTER);
    // The third element of each tuple is the address of the member that will point to that row's
    // number, which `_redraw` fills in. The pointer survives the later move of `linha`, because
    // only ownership moves, not the control.
    for (auto [rotulo, largura, destino] : {std::tuple{"TEXT_CARRIED", LEGENDA_DO_CARREGADO, &_carregado},
                                            std::tuple{"TEXT_BANK", LEGENDA_DO_BANCO, &_no_banco}}) {
        auto linha = UiKit::value_row(rotulo, UiKit::GOLD, largura);
        linha->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        *destino = dynamic_cast<engine::Label*>(linha->get_child(1));
        // The label shows a formatted amount rather than a text key, so automatic translation is
        // off.
        if (*destino) {
            (*destino)->set_auto_translate(false);
        }
        saldos->add_child(std::move(linha));
    }
    coluna.add_child(std::move(saldos));

    // The first pass builds the deposit row and the second the withdrawal row.
    for (bool depositar : {true, false}) {
        auto fila = std::make_unique<engine::HBoxContainer>(depositar ? "Depositos" : "Saques");
        fila->add_theme_constant_override("separation", VAO_DOS_BOTOES);
        fila->set_alignment(engine::BoxContainer::Alignment::CENTER);
        const char* por_quantia = depositar ? "BANK_DEPOSIT_AMOUNT" : "BANK_WITHDRAW_AMOUNT";
        const char* tudo = depositar ? "BANK_DEPOSIT_ALL" : "BANK_WITHDRAW_ALL";
        // Each button is stored at the same index as its amount in `AMOUNTS`; `botao_de_ouro`
        // relies on that match.
        for (std::size_t i = 0; i < AMOUNTS.size(); ++i) {
            const int64_t quantia = AMOUNTS[i];
            // The direction and the amount are captured by value, because the loop variables are
            // gone when the button is pressed.
            auto botao = UiKit::action_button("", [this, depositar, quantia] {
                if (depositar) {
                    _depositar_ouro(quantia);
                } else {
                    _sacar_ouro(quantia);
                }
            }, false, ALTURA_DO_BOTAO);
            botao->add_theme_font_size_override("font_size", FONTE_DO_BOTAO);
            // Only the -1 entry has a fixed caption. The others fill their amount into a shared
            // text, so 100 and 1000 use the same key with different arguments.
            if (quantia == -1) {
                UiLocale::bind(*botao, "text", tudo);
            } else {
                UiLocale::bind(*botao, "text", por_quantia, engine::Variant::array({quantia}), false, true);
            }
            (depositar ? _depositos : _saques)[i] = fila->add_child(std::move(botao));
        }
        coluna.add_child(std::move(fila));
    }
    coluna.add_child(UiKit::rule());

    auto grades = std::make_unique<engine::HBoxContainer>("Grades");
    grades->add_theme_constant_override("separation", VAO_DAS_COLUNAS);
    auto cofre = std::make_unique<engine::VBoxContainer>("Cofre");
    cofre->add_child(UiKit::section("TEXT_BANK_STORAGE_CLICK_TO_WITHDRAW"));
    // A click always sends the stack to the other side: vault boxes withdraw and, below, backpack
    // boxes deposit.
    cofre->add_child(_grade(_cofre, COLUNAS_COFRE, [this](int64_t i) { _sacar_item(i); }));
    grades->add_child(std::move(cofre));
    auto mochila = std::make_unique<engine::VBoxContainer>("Mochila");
    mochila->set_v_size_flags(engine::Control::SIZE_SHRINK_BEGIN);
    mochila->add_child(UiKit::section("TEXT_BACKPACK_CLICK_TO_DEPOSIT"));
    mochila->add_child(_grade(_mochila, COLUNAS_MOCHILA, [this](int64_t i) { _depositar_item(i); }));
    grades->add_child(std::move(mochila));
    coluna.add_child(std::move(grades));
    _rodape(coluna, "TEXT_ESC_TO_CLOSE_322");
}

void BankPanel::_redraw() {
    Player* p = _player.get();
    InventoryComponent* mochila = p ? p->inventory() : nullptr;
    // Signals and language changes can arrive before `bind` or after the player is gone, so each
    // piece is checked before painting.
    if (!_built || !mochila || !_bank) {
        return;
    }
    _carregado->set_text(UiKit::amount(mochila->gold));
    _no_banco->set_text(UiKit::amount(_bank->gold));
    _pintar(_mochila, *mochila, mochila->capacidade());
    _pintar(_cofre, *_bank, _bank->slot_count);
}

// --- the moves

void BankPanel::_depositar_ouro(int64_t quantia) {
    Player* p = _player.get();
    if (!p) {
        return;
    }
    // Taken before the request, which may empty the purse: with 750 carried and -1 asked, the
    // message says 750, where a later reading could give 0.
    const int64_t soma = quantia == -1 ? p->inventory()->gold : quantia;
    PedidosDoJogador& porta = *p->pedidos();
    const bool aqui = porta.age_aqui();
    // The request stands to the left of `&&` so that it is made in every role; with the operands
    // swapped, nothing would be sent where `age_aqui()` is false. A non-empty answer is a refusal.
    // Where the panel does not act here, neither message is shown.
    if (!porta.depositar_ouro(quantia).empty() && aqui) {
        _show_message("TEXT_NOT_ENOUGH_GOLD_314");
    } else if (aqui) {
        _show_message(UiLocale::text("TEXT_DEPOSITED_D_GOLD", engine::Variant::array({soma})), true);
    }
}

void BankPanel::_sacar_ouro(int64_t quantia) {
    Player* p = _player.get();
    if (!p || !_bank) {
        return;
    }
    // The mirror of the deposit: "all" is measured on the bank's side and before the request, so a
    // balance of 2500 is reported as 2500.
    const int64_t soma = quantia == -1 ? _bank->gold : quantia;
    PedidosDoJogador& porta = *p->pedidos();
    const bool aqui = porta.age_aqui();
    if (!porta.sacar_ouro(quantia).empty() && aqui) {
        _show_message("TEXT_INSUFFICIENT_BALANCE");
    } else if (aqui) {
        _show_message(UiLocale::text("TEXT_WITHDREW_D_GOLD", engine::Variant::array({soma})), true);
    }
}

void BankPanel::_depositar_item(int64_t indice) {
    Player* p = _player.get();
    const ItemStack* s = p ? p->inventory()->slot_at(indice) : nullptr;
    // A click on an empty box, or on an index with no slot behind it, ends here without a request
    // or a message.
    if (!s || s->empty()) {
        return;
    }
    PedidosDoJogador& porta = *p->pedidos();
    // Success has no message; the moved stack shows through the repaint connected in `bind`.
    if (!porta.depositar_item(indice).empty() && porta.age_aqui()) {
        _show_message("TEXT_BANK_STORAGE_IS_FULL");
    }
}

void BankPanel::_sacar_item(int64_t indice) {
    Player* p = _player.get();
    // The index counts vault slots here, so the stack is looked up in the bank and not in the
    // backpack.
    const ItemStack* s = p && _bank ? _bank->slot_at(indice) : nullptr;
    if (!s || s->empty()) {
        return;
    }
    PedidosDoJogador& porta = *p->pedidos();
    if (!porta.sacar_item(indice).empty() && porta.age_aqui()) {
        _show_message("TEXT_BACKPACK_FULL");
    }
}

// --- for tests

engine::Control* BankPanel::botao_de_ouro(bool depositar, int64_t quantia) const {
    // Matches the exact amount: 100 gives the first button, -1 the last, and 500 gives null.
    // Before the controls are built, a known amount gives null too.
    for (std::size_t i = 0; i < AMOUNTS.size(); ++i) {
        if (AMOUNTS[i] == quantia) {
            return (depositar ? _depositos : _saques)[i];
        }
    }
    return nullptr;
}

engine::Control* BankPanel::caixa_do_cofre(int64_t indice) const { return _caixa(_cofre, indice); }

engine::Control* BankPanel::caixa_da_mochila(int64_t indice) const { return _caixa(_mochila, indice); }
