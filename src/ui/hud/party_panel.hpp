#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/ui/box_container.hpp"

namespace engine {
class Button;
class Label;
class PanelContainer;
struct InputEvent;
}  // namespace engine

// The HUD's window on the player's party: members with level and health,
// the leader's kick buttons, the leave button, and the popup answering an
// invitation. It draws the client's copy of the party's portrait and never
// changes what it shows on a press: it sends the request and waits for the
// next portrait. Only the bars move when nothing but health changed; any
// other change rebuilds the rows and re-tints the name plates of the
// members in view. It can be dragged by its title and minimised; its place
// and minimised state are kept in the settings as the window "party".
class PartyPanel final : public engine::BoxContainer {
public:
    static constexpr const char* JANELA = "party";
    static constexpr double LARGURA = 215.0;
    static constexpr double BOTAO = 24.0;
    static constexpr double EXPULSAR_LADO = 22.0;
    static constexpr double ALTURA_DA_VIDA = 9.0;
    static constexpr int FONTE = 11;
    static constexpr double SEGUNDOS_DO_CONVITE = 30.0;
    static constexpr engine::Color COR = engine::Color::rgba8(0x83, 0xe1, 0xd6);
    static constexpr engine::Vector2 POSICAO_PADRAO{12.0, 88.0};

    PartyPanel();

    void mostrar(const engine::Variant& retrato);
    void convidar(const engine::Variant& convite);
    void minimizar(bool sim);

    // The signature that decides between moving bars and a rebuild.
    static std::string assinatura(const engine::Variant& retrato, std::string_view lingua);

    bool minimizado() const { return _minimizado; }
    bool arrastando() const { return _arrastando; }
    double segundos_do_convite() const { return _segundos; }
    engine::PanelContainer* moldura() const { return _moldura; }
    engine::Label* titulo() const { return _titulo; }
    engine::Button* botao_minimizar() const { return _minimizar; }
    engine::VBoxContainer* membros() const { return _membros; }
    engine::PanelContainer* convite() const { return _convite; }
    engine::Control* barra_de(int64_t peer) const;

private:
    void _ready() override;
    void _process(double delta) override;
    void _reconstruir(const engine::Variant& retrato);
    void _atualizar_barras(const engine::Variant& retrato);
    void _tingir_placas(const engine::Variant& retrato);
    void _fechar_convite();
    void _pedir(engine::Variant pedido);
    void _on_titulo_gui_input(const engine::InputEvent& event);
    void _on_entrada(const engine::InputEvent& event);
    void _on_social(const engine::Variant& resposta);
    void _ajustar();
    void _prender();
    void _guardar();
    engine::Vector2 _tela() const;

    engine::PanelContainer* _moldura = nullptr;
    engine::Label* _titulo = nullptr;
    engine::Button* _minimizar = nullptr;
    engine::VBoxContainer* _membros = nullptr;
    engine::PanelContainer* _convite = nullptr;
    std::map<int64_t, engine::Control*> _barras;
    std::string _assinatura;
    engine::Variant _retrato = engine::Variant::object();
    double _segundos = 0.0;
    bool _minimizado = false;
    bool _arrastando = false;
    engine::Vector2 _desvio;
};
