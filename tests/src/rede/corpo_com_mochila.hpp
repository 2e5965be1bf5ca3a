/*
 * Stands in for a player where place, name, guild tag and gold matter, and answers most of the
 * rest of CorpoDoJogador with constants. The constructor hangs an InventoryComponent under the
 * node, and mochila() looks it up again at each use instead of keeping a pointer. Place lives in
 * the node's own position, which colocar_perto writes and casa reads back as a cell.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/grid.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/player/corpo_do_jogador.hpp"

// A player body that stands on a map and carries a backpack: its name, a
// fixed level, a record holding the backpack, and the guild tag the server
// gives it. Its record restores the backpack's gold.
class CorpoComMochila final : public engine::Node2D, public CorpoDoJogador {
public:
    static constexpr int64_t LEVEL = 30;

    explicit CorpoComMochila(const std::string& nome = "CorpoComMochila") : engine::Node2D(nome), _nome(nome) {
        add_child(std::make_unique<InventoryComponent>());
    }

    void preparar_no_servidor() override {}
    // Any id is accepted, yet classe() and the saved record keep saying knight.
    bool aplicar_classe(std::string_view) override { return true; }
    std::string classe() const override { return "knight"; }
    // Changes only what nome() gives; the node keeps the name it was built with.
    void definir_nome(const std::string& n) override { _nome = n; }
    std::string nome() const override { return _nome; }
    void dar_kit_inicial() override {}
    bool virgem() const override { return false; }
    bool kit_inicial_recebido() const override { return true; }
    void marcar_kit_inicial() override {}
    void colocar_no_spawn() override {}
    void colocar_perto(engine::Vector2i c) override { set_position(Grid::centro_de(c)); }
    void renascer() override {}
    std::string mapa() const override { return ""; }
    engine::Vector2i casa() const override { return Grid::celula_logica_de(this); }
    int64_t level() const override { return LEVEL; }
    int64_t xp() const override { return 0; }
    engine::Variant pericias() const override { return engine::Variant::object(); }
    engine::Variant outfit() const override { return engine::Variant::object(); }
    bool set_outfit(const engine::Variant&) override { return false; }
    void set_pvp_mode(int) override {}
    void esquecer_alvo_jogador() override {}
    void set_guild_tag(const std::string& tag) override { guild_tag = tag; }
    engine::Signal<>& morreu() override { return _morreu; }
    bool is_alive() const override { return true; }
    void cancelar_acoes() override {}
    engine::Variant to_save() const override {
        return {{"classe", "knight"}, {"inventario", mochila() ? mochila()->to_save() : engine::Variant::object()}};
    }
    bool from_save(const engine::Variant& registro) override {
        if (InventoryComponent* m = mochila()) {
            // add_gold is given a difference, so the gold already held is subtracted first: a
            // record with 50 over a backpack holding 20 adds 30. Nothing else in the record is
            // read, and a body with no backpack still reports success.
            m->add_gold(engine::read_int(engine::read_dict(registro, "inventario"), "gold") - m->gold);
        }
        return true;
    }
    InventoryComponent* mochila() const { return componente_de<InventoryComponent>(this); }

    // Starts as a text unlike an empty tag, so a test can tell a cleared tag from one never set.
    std::string guild_tag = "(never set)";

private:
    std::string _nome;
    engine::Signal<> _morreu;
};
