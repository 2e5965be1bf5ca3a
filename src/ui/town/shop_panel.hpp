#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "src/ui/town/town_panel.hpp"

namespace engine {
class SceneRegistry;
}  // namespace engine
class ItemData;
class ShopData;

// A merchant's window: the stock with its prices beside the backpack, one
// unit bought per click on a stock row and one unit sold per click on a
// backpack slot. A purchase the purse or the backpack visibly cannot take is
// refused here in every role; the rest is the door's. While it shows, every
// notice of the game is echoed in its line, which is how a server's answer
// reaches it.
class ShopPanel final : public TownPanel {
public:
    static constexpr std::string_view CENA = "src/ui/town/shop_panel";
    static constexpr const char* JOGADOR_INVALIDO = "Loja: jogador invalido.";
    static constexpr int COLUMNS = 5;

    ShopPanel();

    static void registrar_cena(engine::SceneRegistry& registry);

    void bind(Player* player);
    void open(std::shared_ptr<const ShopData> shop);

    const ShopData* loja() const { return _shop.get(); }
    engine::Label* titulo() const { return _titulo; }
    engine::Label* saudacao() const { return _saudacao; }
    // One row per stock entry shown; each row's first child is its slot box
    // and its last the buy button.
    const std::vector<engine::Control*>& linhas() const { return _linhas; }
    engine::Control* caixa_da_mochila(int64_t indice) const { return _caixa(_mochila, indice); }

    void _comprar(const std::shared_ptr<const ItemData>& item);
    void _vender(int64_t indice);

private:
    void _enter_tree() override;
    void _redraw() override;
    void _ao_fechar() override;
    void _build();
    void _refazer_linhas();
    void _on_settings_idioma_mudou();
    void _textos_da_loja();

    std::shared_ptr<const ShopData> _shop;
    bool _built = false;
    Grade _mochila;
    engine::Label* _titulo = nullptr;
    engine::Label* _saudacao = nullptr;
    engine::Label* _ouro = nullptr;
    engine::VBoxContainer* _estoque = nullptr;
    std::vector<engine::Control*> _linhas;
};
