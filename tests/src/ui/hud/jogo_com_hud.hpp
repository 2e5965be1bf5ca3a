#pragma once

#include <memory>

#include "engine/input/sdl_input.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/hud/hud.hpp"
#include "tests/src/main/partida.hpp"

namespace teste {

// A solo game with its HUD and a `Gui` over the tree's input at a screen
// size, on a hidden window when pictures are wanted.
struct JogoComHud {
    bool comecar(engine::Vector2i tela, bool janela = false) {
        if (janela && !p.abrir_janela(tela)) {
            return false;
        }
        gui = p.tree.get_root()->add_child(std::make_unique<engine::Gui>());
        if (janela) {
            engine::attach_sdl_platform(*gui, p.janela->renderer());
            // The key labels show the platform's key names, as in the program.
            Settings::Plataforma plataforma;
            plataforma.nome_da_tecla = engine::scancode_name;
            Settings::de(*p.tree.get_root())->iniciar(p.os, std::move(plataforma));
        }
        gui->set_viewport_size({static_cast<double>(tela.x), static_cast<double>(tela.y)});
        gui->attach(p.hub->router());
        main = p.comecar(Estrada::SOZINHO);
        jogador = main->jogador();
        hud = main->ui()->get_node_as<Hud>(Hud::NOME);
        p.passos(2);
        return jogador && hud;
    }
    // The class's stance in ability slot 1 and its first spell in slot 2;
    // the spell, or none when the class offers no stance or no spell.
    std::shared_ptr<const SpellData> postura_e_magia() {
        LoadoutComponent& lo = *jogador->loadout();
        std::shared_ptr<const AbilityData> postura;
        std::shared_ptr<const SpellData> magia;
        for (const auto& a : lo.disponiveis()) {
            if (a->e_alternavel() && !postura) {
                postura = a;
            } else if (auto s = std::dynamic_pointer_cast<const SpellData>(a); s && !magia) {
                magia = s;
            }
        }
        if (!postura || !magia) {
            return nullptr;
        }
        lo.esvaziar(0);
        lo.esvaziar(1);
        lo.equipar(0, postura);
        lo.equipar(1, magia);
        return magia;
    }

    Partida p;
    engine::Gui* gui = nullptr;
    Main* main = nullptr;
    Player* jogador = nullptr;
    Hud* hud = nullptr;
};

}  // namespace teste
