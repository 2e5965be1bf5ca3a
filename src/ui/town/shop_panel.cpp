/*
 * Shows one shop's stock beside the backpack and turns clicks into purchases and sales asked of
 * the player's `pedidos()`. `bind` builds the fixed controls once, and each `open` takes a shop,
 * rewrites its texts and remakes the stock rows. `_shop` is set from opening to closing, and
 * trading, relabelling and repainting all depend on it. Results come back in two ways: the answer
 * of the request goes to the message line, and the inventory's signals repaint the gold and the
 * grid.
 */
#include "src/ui/town/shop_panel.hpp"

#include <charconv>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/item_data.hpp"
#include "src/core/shop_data.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr int FONTE_DO_TITULO = 15;
constexpr int FONTE_DA_SAUDACAO = 11;
constexpr int FONTE_DA_LINHA = 11;
constexpr int FONTE_DO_OURO = 12;
constexpr double VAO_DAS_COLUNAS = 20.0;
constexpr double VAO_DO_ESTOQUE = 4.0;
constexpr double VAO_DA_LINHA = 6.0;
// The minimum size of the stock's scroll area; horizontal scrolling is disabled, so a longer stock
// scrolls vertically.
constexpr engine::Vector2 AREA_DO_ESTOQUE = {470.0, 300.0};
constexpr double LARGURA_DO_NOME = 130.0;
constexpr double LARGURA_DO_PRECO = 40.0;
constexpr double MOEDA_DA_LINHA = 11.0;
constexpr double ALTURA_DA_MENSAGEM = 34.0;

// A palette colour written as six hexadecimal digits; white when unreadable.
engine::Color cor_de(std::string_view hex) {
    unsigned v = 0;
    const auto [fim, erro] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // `from_chars` stops at the first bad digit without an error, so the end pointer is checked as
    // well: "12345g" is rejected there, and "fff" by its length.
    if (erro != std::errc() || fim != hex.data() + hex.size() || hex.size() != 6) {
        return {1, 1, 1, 1};
    }
    // Each cast keeps only the low eight bits: "ff8000" becomes 0xFF8000, and the shifts yield
    // 255, 128 and 0.
    return engine::Color::rgba8(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
}

std::string nome_de(const ItemData& item) { return UiLocale::resource_text(&item, "display_name", item.display_name); }

}  // namespace

ShopPanel::ShopPanel() : TownPanel("ShopPanel") {}

void ShopPanel::registrar_cena(engine::SceneRegistry& registry) {
    registry.register_scene(CENA, [] { return std::make_unique<ShopPanel>(); });
}

void ShopPanel::_enter_tree() {
    TownPanel::_enter_tree();
    if (Settings* settings = Settings::de(*this)) {
        settings->idioma_mudou.connect([this] { _on_settings_idioma_mudou(); }, this);
    }
    if (EventBus* bus = EventBus::de(*this)) {
        bus->aviso_pedido.connect(
            [this](const std::string& texto) {
                // A notice that arrives while the panel is hidden is dropped, so it is not waiting
                // in the line at the next opening.
                if (is_visible()) {
                    _show_message(texto);
                }
            },
            this);
    }
}

void ShopPanel::bind(Player* player) {
    if (!player || !player->inventory()) {
        engine::Log::error(JOGADOR_INVALIDO);
        return;
    }
    _player = player;
    _build();
    // Connected without a visibility test, unlike the bank's panel, because `_redraw` makes that
    // test itself.
    player->inventory()->changed.connect([this] { _redraw(); }, this);
    player->inventory()->gold_changed.connect([this](int64_t) { _redraw(); }, this);
}

void ShopPanel::open(std::shared_ptr<const ShopData> shop) {
    if (!shop || !_player.get()) {
        return;
    }
    // The shop comes first because the texts, the rows and the repaint inside `_abrir` all read
    // it. Showing the panel comes last, so it never appears with the previous shop's stock.
    _shop = std::move(shop);
    _textos_da_loja();
    _refazer_linhas();
    _abrir();
}

// Without a shop, `_comprar` and `_vender` return at once. The old rows stay in the hidden panel
// until the next `open` replaces them.
void ShopPanel::_ao_fechar() { _shop = nullptr; }

void ShopPanel::_on_settings_idioma_mudou() {
    // With no shop there is nothing to reword; the next `open` writes everything in the language
    // then in use.
    if (!_shop) {
        return;
    }
    _textos_da_loja();
    // Item names are stored in the rows as finished text with automatic translation off, so the
    // rows are made again.
    _refazer_linhas();
    _redraw();
}

// Needs both a shop and the built controls; its two callers make sure of the shop first.
void ShopPanel::_textos_da_loja() {
    _titulo->set_text(engine::utf8::to_upper(UiLocale::resource_text(_shop.get(), "display_name", _shop->display_name)));
    const std::string saudacao = UiLocale::resource_text(_shop.get(), "greeting", _shop->greeting);
    _saudacao->set_text(saudacao);
    // An empty greeting is hidden so that its line takes no room in the column.
    _saudacao->set_visible(!saudacao.empty());
}

void ShopPanel::_build() {
    if (_built) {
        return;
    }
    _built = true;
    auto titulo = UiKit::label("UI_SHOP", FONTE_DO_TITULO, UiKit::GOLD, true);
    titulo->set_name("Titulo");
    // The pointer is taken before the label is moved into the header. The generic caption given
    // above lasts until `open` writes the shop's own name.
    _titulo = titulo.get();
    engine::VBoxContainer& coluna = _montar(std::move(titulo));
    auto saudacao = UiKit::label("", FONTE_DA_SAUDACAO, UiKit::DIM, false);
    saudacao->set_name("Saudacao");
    saudacao->set_auto_translate(false);
    saudacao->set_autowrap(true);
    _saudacao = coluna.add_child(std::move(saudacao));
    coluna.add_child(UiKit::rule());

    auto corpo = std::make_unique<engine::HBoxContainer>("Corpo");
    corpo->add_theme_constant_override("separation", VAO_DAS_COLUNAS);
    auto venda = std::make_unique<engine::VBoxContainer>("Venda");
    venda->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    venda->add_child(UiKit::section("TEXT_FOR_SALE"));
    auto rolagem = std::make_unique<engine::ScrollContainer>("Estoque");
    rolagem->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    rolagem->set_custom_minimum_size(AREA_DO_ESTOQUE);
    auto estoque = std::make_unique<engine::VBoxContainer>();
    estoque->add_theme_constant_override("separation", VAO_DO_ESTOQUE);
    estoque->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    // Kept because the rows are added and replaced long after this container has been handed to
    // the scroll area.
    _estoque = rolagem->add_child(std::move(estoque));
    venda->add_child(std::move(rolagem));
    corpo->add_child(std::move(venda));

    auto mochila = std::make_unique<engine::VBoxContainer>("Mochila");
    mochila->set_v_size_flags(engine::Control::SIZE_SHRINK_BEGIN);
    mochila->add_child(UiKit::section("TEXT_YOUR_BACKPACK"));
    mochila->add_child(_grade(_mochila, COLUMNS, [this](int64_t i) { _vender(i); }));
    mochila->add_child(UiKit::rule());
    auto rodape = std::make_unique<engine::HBoxContainer>("Ouro");
    rodape->add_child(UiKit::coin());
    auto ouro = UiKit::label("", FONTE_DO_OURO, UiKit::GOLD, false);
    ouro->set_auto_translate(false);
    _ouro = rodape->add_child(std::move(ouro));
    mochila->add_child(std::move(rodape));
    corpo->add_child(std::move(mochila));
    coluna.add_child(std::move(corpo));
    // The message line keeps a minimum height, so a message that fits in it can come and go
    // without resizing the window.
    _rodape(coluna, "TEXT_CLICK_THE_SHOP_TO_BUY_YOUR_BACKPACK_TO_SELL_ESC_TO_CLOSE")
        .set_custom_minimum_size({0.0, ALTURA_DA_MENSAGEM});
}

void ShopPanel::_refazer_linhas() {
    for (engine::Control* l : _linhas) {
        l->set_visible(false);  // out of the layout at once; freed at the end of the frame
        l->queue_free();
    }
    // The old rows still exist until the end of the frame, but `linhas()` must no longer hand them
    // out.
    _linhas.clear();
    if (!_shop) {
        return;
    }
    for (const std::shared_ptr<const ItemData>& item : _shop->stock) {
        // Skipped entries leave no gap, so a row's index can differ from its stock index: with an
        // item, a null and another item, the second item is row 1. The handlers therefore capture
        // the item, not a position.
        if (!item) {
            continue;
        }
        auto linha = std::make_unique<engine::HBoxContainer>("Linha");
        linha->add_theme_constant_override("separation", VAO_DA_LINHA);
        std::unique_ptr<QuorimItemSlot> caixa = UiKit::slot_box();
        if (auto* icone = dynamic_cast<engine::TextureRect*>(caixa->get_child(0))) {
            icone->set_texture(item->icon);
        }
        UiKit::mark_slot(*caixa, true);
        // The captured shared pointer keeps the item alive for as long as the row can be clicked,
        // even after closing has released the shop.
        caixa->gui_input.connect(
            [this, item](const engine::InputEvent& e) {
                if (UiKit::is_left_click(e)) {
                    _comprar(item);
                }
            },
            this);
        linha->add_child(std::move(caixa));
        // Only equipment has a rarity to colour the name; other items take the ordinary text
        // colour.
        const auto* peca = dynamic_cast<const EquipmentData*>(item.get());
        auto nome = UiKit::label(nome_de(*item), FONTE_DA_LINHA,
                                 peca ? cor_de(EquipmentData::rarity_color(peca->rarity)) : UiKit::TEXT, false);
        nome->set_name("Nome");
        nome->set_auto_translate(false);
        nome->set_custom_minimum_size({LARGURA_DO_NOME, 0.0});
        nome->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        nome->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
        linha->add_child(std::move(nome));
        auto moeda = UiKit::coin(MOEDA_DA_LINHA);
        moeda->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
        linha->add_child(std::move(moeda));
        // The price shown is worked out when the row is made; `_comprar` asks the shop again at
        // the click.
        auto preco = UiKit::label(UiKit::amount(_shop->price_of(item.get())), FONTE_DA_LINHA, UiKit::GOLD, false);
        preco->set_name("Preco");
        preco->set_auto_translate(false);
        preco->set_horizontal_alignment(engine::Label::HAlign::RIGHT);
        preco->set_custom_minimum_size({LARGURA_DO_PRECO, 0.0});
        preco->set_v_size_flags(engine::Control::SIZE_SHRINK_CENTER);
        linha->add_child(std::move(preco));
        auto comprar = UiKit::tab_button("TEXT_BUY", false);
        comprar->set_name("Comprar");
        // The button and the slot box lead to the same purchase.
        comprar->pressed.connect([this, item] { _comprar(item); }, this);
        linha->add_child(std::move(comprar));
        _linhas.push_back(_estoque->add_child(std::move(linha)));
    }
}

void ShopPanel::_redraw() {
    Player* p = _player.get();
    InventoryComponent* mochila = p ? p->inventory() : nullptr;
    // Being hidden is not enough to skip the paint: `_abrir` repaints before showing the panel,
    // when it is still hidden but already has a shop. A closed panel has neither, so loot picked
    // up meanwhile costs nothing here.
    if (!_built || !mochila || (!is_visible() && !_shop)) {
        return;
    }
    _ouro->set_text(UiKit::amount(mochila->gold));
    _pintar(_mochila, *mochila, mochila->capacidade());
}

void ShopPanel::_comprar(const std::shared_ptr<const ItemData>& item) {
    Player* p = _player.get();
    InventoryComponent* mochila = p ? p->inventory() : nullptr;
    if (!_shop || !item || !mochila) {
        return;
    }
    const int64_t preco = _shop->price_of(item.get());
    // Gold equal to the price passes. With a price of 120 and 90 carried, the message asks for 30
    // more.
    if (mochila->gold < preco) {
        _show_message(UiLocale::text("TEXT_YOU_NEED_D_MORE_GOLD", engine::Variant::array({preco - mochila->gold})));
        return;
    }
    if (!mochila->has_space_for(item.get())) {
        _show_message("TEXT_BACKPACK_FULL");
        return;
    }
    PedidosDoJogador& porta = *p->pedidos();
    const std::string recusa = porta.comprar(_shop.get(), item);
    // A refusal is shown in the words of the answer. An empty answer where the panel does not act
    // here shows nothing, since the purchase is not yet known to have happened.
    if (!recusa.empty()) {
        _show_message(recusa);
    } else if (porta.age_aqui()) {
        _show_message(UiLocale::text("TEXT_BOUGHT_S_FOR_D", engine::Variant::array({nome_de(*item), preco})), true);
    }
}

void ShopPanel::_vender(int64_t indice) {
    Player* p = _player.get();
    const ItemStack* s = p ? p->inventory()->slot_at(indice) : nullptr;
    if (!_shop || !s || s->empty()) {
        return;
    }
    // Copied out of the slot because `s` points into the inventory, which the sale may change,
    // while the item's name is still needed for the message.
    const std::shared_ptr<const ItemData> item = s->item;
    const int64_t pagamento = _shop->payout_for(item.get());  // before the sale, which may empty the slot
    PedidosDoJogador& porta = *p->pedidos();
    const std::string recusa = porta.vender(_shop.get(), indice);
    if (!recusa.empty()) {
        // As in `_comprar`, the refusal text is shown in every role, but success is announced only
        // where `age_aqui()` holds.
        _show_message(recusa);
    } else if (porta.age_aqui()) {
        _show_message(UiLocale::text("TEXT_SOLD_S_FOR_D", engine::Variant::array({nome_de(*item), pagamento})), true);
    }
}
