/*
 * Keeps a player's state in plain members, so tests can set up a situation and then read what the
 * server code did to it. Calls leave their trace in flags, counters and stored values, with no
 * real map, stats or inventory behind them. to_save and from_save carry just the kit mark, the
 * living flag and tem_coisas; class, name, cell, level and xp stay outside the record.
 */
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "src/entities/player/corpo_do_jogador.hpp"

// A player body reduced to what the server core asks of one.
class CorpoFalso final : public engine::Node, public CorpoDoJogador {
public:
    // The scene path tests register it under.
    static constexpr const char* CENA = "teste/jogador";

    CorpoFalso() : engine::Node("CorpoFalso") {}

    void preparar_no_servidor() override { no_servidor = true; }
    bool aplicar_classe(std::string_view id) override {
        if (id != "knight" && id != "mage") {
            return false;
        }
        _classe = id;
        return true;
    }
    std::string classe() const override { return _classe; }
    void definir_nome(const std::string& n) override { _nome = n; }
    std::string nome() const override { return _nome; }
    // Counts the calls and leaves the kit mark alone; marcar_kit_inicial sets that, so giving and
    // marking can be checked apart.
    void dar_kit_inicial() override { ++kits; }
    // One point of xp is enough to make this false; the kit mark plays no part.
    bool virgem() const override { return level_ == 1 && xp_ == 0 && !tem_coisas; }
    bool kit_inicial_recebido() const override { return _kit; }
    void marcar_kit_inicial() override { _kit = true; }
    // Spawn is {5, 5}, rebirth {1, 1} and a new body {0, 0}, so the cell shows which of them
    // placed it.
    void colocar_no_spawn() override { _casa = {5, 5}; }
    void colocar_perto(engine::Vector2i c) override { _casa = c; }
    void renascer() override {
        vivo = true;
        _casa = {1, 1};
        ++renascimentos;
    }
    std::string mapa() const override { return "src/world/maps/mundo/mundo"; }
    engine::Vector2i casa() const override { return _casa; }
    int64_t level() const override { return level_; }
    int64_t xp() const override { return xp_; }
    engine::Variant pericias() const override { return {{"espada", 3}}; }
    engine::Variant outfit() const override { return _outfit; }
    bool set_outfit(const engine::Variant& o) override {
        if (!o.is_object() || engine::read_text(o, "cor").empty()) {
            return false;
        }
        _outfit = o;
        return true;
    }
    void set_pvp_mode(int m) override { pvp_mode = m; }
    void esquecer_alvo_jogador() override {}
    void set_guild_tag(const std::string& tag) override { guild_tag = tag; }
    engine::Signal<>& morreu() override { return _morreu; }
    bool is_alive() const override { return vivo; }
    void cancelar_acoes() override {}
    engine::Variant to_save() const override {
        return {{"kit_inicial_recebido", _kit}, {"stats", {{"vivo", vivo}}}, {"tem_coisas", tem_coisas}};
    }
    bool from_save(const engine::Variant& r) override {
        // The refusal comes before any field is written, so the body keeps its state. to_save
        // never writes this key; a test has to add it.
        if (engine::read_bool(r, "ilegivel")) {
            return false;
        }
        _kit = engine::read_bool(r, "kit_inicial_recebido");
        // A record without this entry loads a living body.
        vivo = engine::read_bool(engine::read_dict(r, "stats"), "vivo", true);
        tem_coisas = engine::read_bool(r, "tem_coisas");
        return true;
    }

    void morrer() {
        // Cleared before the signal goes out, so listeners already see is_alive() as false.
        vivo = false;
        _morreu.emit();
    }
    void mover(engine::Vector2i c) { _casa = c; }

    bool no_servidor = false;
    bool vivo = true;
    bool tem_coisas = false;
    int kits = 0;
    int renascimentos = 0;
    int pvp_mode = 0;
    std::string guild_tag;
    int64_t level_ = 1;
    int64_t xp_ = 0;

private:
    std::string _classe;
    std::string _nome;
    bool _kit = false;
    engine::Vector2i _casa{0, 0};
    engine::Variant _outfit = engine::Variant::object();
    engine::Signal<> _morreu;
};
