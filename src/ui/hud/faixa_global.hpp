#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/rich_log.hpp"

namespace engine {
class Label;
class PanelContainer;
}  // namespace engine

// The strip across the top of the HUD that shows the server-wide events: a
// player who became a black-skull killer (framed, the name and the skull
// highlighted, 7 s) and an owner's announcement (unframed red, its text
// exactly as typed, for its "duration"). One banner at a time: a new event
// replaces the one showing, with its own look and timing. Texts are plain
// runs; nothing in a name or an announcement is read as markup.
class FaixaGlobal final : public engine::Control {
public:
    static constexpr const char* NOME = "FaixaGlobal";
    static constexpr const char* CAVEIRA_NEGRA = "GLOBAL_EVENT_BLACK_SKULL";
    static constexpr const char* ANUNCIO = "GLOBAL_ANNOUNCEMENT";
    static constexpr double TOPO = 5.0;
    static constexpr double BASE = 90.0;
    static constexpr double DURACAO_PADRAO = 15.0;
    static constexpr double CAVEIRA_FICA = 7.0;
    static constexpr double CAVEIRA_SOME = 0.45;
    static constexpr double ANUNCIO_SOME = 0.25;
    static constexpr double LARGURA_DA_CAVEIRA = 500.0;
    static constexpr double LARGURA_DO_ANUNCIO = 700.0;
    static constexpr engine::Color COR_DO_NOME = engine::Color::rgba8(0xf4, 0xd0, 0x6f);
    static constexpr engine::Color COR_DA_CAVEIRA = engine::Color::rgba8(0xff, 0x85, 0x85);
    static constexpr engine::Color COR_DO_ANUNCIO = engine::Color::rgba8(0xff, 0x4d, 0x55);

    struct Destaque {
        std::string texto;
        engine::Color cor;
    };

    FaixaGlobal();

    // The sentence as runs: the first occurrence of each highlight in its
    // colour and bold, overlaps cut so the earlier one wins, the rest plain
    // in `comum`; highlights that do not occur are dropped.
    static std::vector<engine::RichLog::Run> compor(const std::string& frase, const std::vector<Destaque>& destaques,
                                                    engine::Color comum);
    // The banner's minimum width at a screen width, for a limit of 500 or 700.
    static double largura_minima(double limite, double largura_da_tela);

    // Shows the event; false for another "categoria". An announcement's
    // duration, in seconds, is written to `duracao`.
    bool mostrar(const engine::Variant& evento, double* duracao = nullptr);
    bool mostrando() const;
    bool e_anuncio() const { return _anuncio; }
    const engine::Label* titulo() const { return _titulo; }
    const engine::RichLog* mensagem() const { return _mensagem; }
    const engine::Label* texto_do_anuncio() const { return _texto; }
    engine::PanelContainer* faixa() const { return _faixa; }

    // Called when a banner's sequence ends and it hides.
    std::function<void()> ao_esconder;

private:
    void _ready() override;
    void _on_resized() override;
    void _tocar(double fica, double some);
    void _ajustar_largura();

    engine::PanelContainer* _faixa = nullptr;
    engine::Label* _titulo = nullptr;
    engine::RichLog* _mensagem = nullptr;
    engine::Label* _texto = nullptr;
    std::shared_ptr<engine::Tween> _tween;
    bool _anuncio = false;
};
