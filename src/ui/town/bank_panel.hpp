#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "src/ui/town/town_panel.hpp"

namespace engine {
class SceneRegistry;
}  // namespace engine
class BankComponent;

// The banker's window: the carried and the banked gold, moved in fixed
// amounts, and the vault beside the backpack, a whole stack moved per click.
// Every move is asked of the player's door; the authority's answer shows in
// the panel's line, a server's reaches the HUD as a notice, and the panel
// redraws from the components whatever the role.
class BankPanel final : public TownPanel {
public:
    static constexpr std::string_view CENA = "src/ui/town/bank_panel";
    static constexpr const char* JOGADOR_INVALIDO = "Banco: jogador invalido.";
    static constexpr int COLUNAS_COFRE = 8;
    static constexpr int COLUNAS_MOCHILA = 5;
    static constexpr std::array<int64_t, 3> AMOUNTS = {100, 1000, -1};  // -1: all of it

    BankPanel();

    static void registrar_cena(engine::SceneRegistry& registry);

    void bind(Player* player);
    void open();

    // The controls as the player sees them, for tests: a gold button by row
    // and amount, a vault or backpack box by index.
    engine::Control* botao_de_ouro(bool depositar, int64_t quantia) const;
    engine::Control* caixa_do_cofre(int64_t indice) const;
    engine::Control* caixa_da_mochila(int64_t indice) const;
    int64_t caixas_do_cofre() const { return static_cast<int64_t>(_cofre.icones.size()); }
    engine::Label* carregado() const { return _carregado; }
    engine::Label* no_banco() const { return _no_banco; }

    void _depositar_ouro(int64_t quantia);
    void _sacar_ouro(int64_t quantia);
    void _depositar_item(int64_t indice);
    void _sacar_item(int64_t indice);

private:
    void _enter_tree() override;
    void _redraw() override;
    void _build();

    BankComponent* _bank = nullptr;
    bool _built = false;
    Grade _cofre;
    Grade _mochila;
    engine::Label* _carregado = nullptr;
    engine::Label* _no_banco = nullptr;
    std::array<engine::Control*, 3> _depositos{};
    std::array<engine::Control*, 3> _saques{};
};
