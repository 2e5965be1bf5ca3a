#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/world2d/area_2d.hpp"
#include "src/combat/pvp_combat.hpp"
#include "src/core/grid.hpp"

namespace engine {
class Label2D;
class SceneRegistry;
class Sprite2D;
}  // namespace engine

class ItemData;

// A pile of one item, or of coins, on a cell of the map. It lives LIFETIME
// seconds and blinks in its last WARNING_TIME; it may be reserved for a while
// to named players; coins are taken by standing on the pile's cell, other
// items by `collect` from the cell or a neighbour in sight. A heap of coins
// above GOLD_PACK_MAX keeps the rest in `_gold_extra` until the end of the
// frame it entered the world in, when it is split into piles of its own. On
// the dedicated server every change of the coins on the ground is a journal
// row, so the journal's balance of the ground always adds up. A replica (a
// client's copy) has no layers and never picks up, splits or journals.
class ItemDrop final : public engine::Area2D {
public:
    static constexpr std::string_view CENA = "src/world/items/item_drop";
    static constexpr std::string_view GRUPO = "world_drops";
    static constexpr double LIFETIME = 180.0;
    static constexpr double WARNING_TIME = 15.0;
    static constexpr double RECHECAGEM = 0.25;  // seconds between coin re-checks
    static constexpr int ANEIS_DA_DISPERSAO = 8;
    static constexpr int CONTORNO = 4;  // the quantity's outline, pixels
    // A commit answers true when the change may stand (the server's save).
    using Commit = std::function<bool()>;

    explicit ItemDrop(std::string_view name = "ItemDrop");

    static void registrar(engine::SceneRegistry& registro);
    // Makes a pile from the scene of `tree`'s registry; null when it does not make one.
    static std::unique_ptr<ItemDrop> fazer(const engine::SceneRegistry& registro, std::string_view cena = CENA);
    // Puts planned drops ("gold" for coins) on `mapa` around `celula`, reserved
    // to nobody: the ground under a PvP death.
    static void soltar(engine::Node& mapa, Grid::Celula celula, const std::vector<PvpCombat::Queda>& quedas);

    void setup(std::shared_ptr<const ItemData> dropped_item, int64_t amount);
    bool in_reach(engine::Node* body) const;
    bool collect(engine::Node* body, const Commit& commit = {});
    void protect(const std::vector<std::string>& owners, double seconds);
    bool can_collect(engine::Node* body, int64_t now = -1) const;
    static std::vector<Grid::Celula> scatter_cells(const engine::Node* map, Grid::Celula origin, int count);

    Grid::Celula celula() const;
    void colocar_em(Grid::Celula c);
    int64_t journaled() const { return _journaled; }
    const std::string& journal_id() const { return _journal_id; }
    double age() const { return _age; }
    void set_age(double idade) { _age = idade; }

    engine::Sprite2D* sprite = nullptr;
    engine::Label2D* label = nullptr;
    std::shared_ptr<const ItemData> item;
    int64_t quantity = 1;
    int64_t _gold_extra = 0;
    std::vector<std::string> loot_owners;
    int64_t protected_until = 0;  // monotonic ms; 0 never reserved
    bool replica = false;
    engine::ObjectId ignorar_coletor = 0;

private:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

    bool _moedas() const;
    int64_t _agora_ms() const;
    void _on_body_entered(engine::Node2D* body);
    void _on_body_exited(engine::Node2D* body);
    void _oferecer_moedas(engine::Node2D* body);
    void _agendar_divisao();
    void _dividir();
    void _journal(int64_t valor, std::string_view origin, std::string_view flow);
    void _atualizar_visual();

    double _age = 0.0;
    double _recheck = 0.0;
    bool _collecting = false;
    bool _divisao_agendada = false;
    std::string _journal_id;
    int64_t _journaled = 0;
};
